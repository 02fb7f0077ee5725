/*
 * Percent-encodes and decodes texts through their Windows-1252 bytes. URLEncode enforces the
 * length limit and hands the bytes to encodeBytes; URLDecode runs decodeToBytes and turns the
 * resulting bytes back into text, so the two byte routines hold all the escaping rules.
 */
#include "common/clsURLutility.h"

#include "platform/TextFile.h"

namespace {

bool isUnreserved(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
           b == '.' || b == '~';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QString clsURLutility::encodeBytes(const QByteArray& bytes, bool spacePlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (isUnreserved(b)) {
            out += QLatin1Char(c);
        } else if (spacePlus && b == ' ') {
            out += u'+';
        } else {
            out += u'%';
            // High nibble, then low nibble: byte 0xE9 gives 14 and 9, written "%E9".
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray clsURLutility::decodeToBytes(const QString& text, bool plusSpace)
{
    // Escapes and plain characters are gathered into one byte string, so a decoded byte above 127
    // is read back as its code-page character.
    const QByteArray in = platform::TextFile::encodeWindows1252(text);
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // Two hexadecimal digits must follow, so "%4" at the end or "%G1" is copied unchanged. A
        // "%2B" yields '+' here, and that '+' is never turned into a blank.
        if (c == '%' && i + 2 < in.size() && hexValue(in.at(i + 1)) >= 0 && hexValue(in.at(i + 2)) >= 0) {
            out.append(static_cast<char>(hexValue(in.at(i + 1)) * 16 + hexValue(in.at(i + 2))));
            i += 2;
        } else if (plusSpace && c == '+') {
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    return out;
}

QString clsURLutility::URLEncode(const QString& text, bool SpacePlus) const
{
    if (text.size() > kMaxEncodeLength)
        throw CodecError(kErrTooLong, QStringLiteral("URLUtility.URLEncode"), QStringLiteral("URL parameter too long"));
    return encodeBytes(platform::TextFile::encodeWindows1252(text), SpacePlus);
}

QString clsURLutility::URLDecode(const QString& text, bool PlusSpace) const
{
    return platform::TextFile::decodeWindows1252(decodeToBytes(text, PlusSpace));
}
