#pragma once

#include "common/CodecError.h"

#include <QByteArray>
#include <QString>

// Percent-encoding of texts for web addresses. Texts travel as their
// Windows-1252 ("ANSI") bytes: a character that code page lacks becomes "?".
// Every byte except the letters, digits and "-", "_", ".", "~" is written as
// "%" and two capital hexadecimal digits, so the result can stand as a query
// value and decodes to exactly what was encoded.
class clsURLutility
{
public:
    // Throws CodecError (kErrTooLong, "URLUtility.URLEncode", "URL
    // parameter too long") for texts over kMaxEncodeLength characters. With
    // SpacePlus a blank becomes "+" (a "+" is always "%2B").
    QString URLEncode(const QString& text, bool SpacePlus = false) const;
    // With PlusSpace every "+" of the input becomes a blank first; "%2B"
    // still gives "+". A "%" without two hexadecimal digits stays as it is.
    QString URLDecode(const QString& text, bool PlusSpace = false) const;

    // The same on bytes, without the length limit.
    static QString encodeBytes(const QByteArray& bytes, bool spacePlus = false);
    static QByteArray decodeToBytes(const QString& text, bool plusSpace = false);

    static constexpr qint32 kErrTooLong = static_cast<qint32>(0x8004D700u);
    static constexpr qsizetype kMaxEncodeLength = 2048;
};
