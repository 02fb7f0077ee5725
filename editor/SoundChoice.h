#pragma once

#include <QString>

// The background sound dialog's values and the rules of its count field.
struct SoundChoice
{
    QString NomeFileAudio;
    bool Infinito = false;
    int NumRipetizioni = 0;

    // The leading number of a text (0 when it starts with none): "7x" is 7.
    static double leadingNumber(const QString& text);
    // The count field after it loses the focus: below 1 becomes "1".
    static QString boundedCount(const QString& text);
    // The count taken at OK: the leading number rounded half to even; false
    // when it lies outside the 16-bit range.
    static bool count(const QString& text, int* out);
};
