#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whole files as Base64 text and back: the RFC 4648 alphabet with "="
// padding, lines of 76 characters joined by CR LF (no line break after the
// last line). The form in which message files carry their embedded files.
class clsBase64
{
public:
    // The encoded text of the file. An empty file gives the empty text and
    // clears *error; a file that cannot be read gives the empty text and
    // says why in *error.
    QString ConvertiInBase64(const QString& FileDaConvertire, QString* error = nullptr) const;
    // Decodes the text and writes the bytes as the file (an existing file is
    // replaced as a whole, never mixed). Line breaks and blanks are skipped;
    // any other character outside the alphabet, "=" anywhere but at the end,
    // or a truncated last group is an error and no file is written. Text with
    // nothing to decode writes an empty file.
    bool ConvertiInFile(const QString& Base64, const QString& NuovoFile, QString* error = nullptr) const;

    static QString encode(const QByteArray& bytes);
    static std::optional<QByteArray> decode(const QString& text, QString* error = nullptr);

    static constexpr int kLineLength = 76;
};
