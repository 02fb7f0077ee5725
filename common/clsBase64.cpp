/*
 * Base64 conversion between files and text. encode wraps Qt's encoder and breaks its output into
 * lines. decode is a hand-written decoder that checks every character and the padding. The two
 * member functions add file reading and writing around them and pass errors through an optional
 * string, which is cleared on success.
 */
#include "common/clsBase64.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for characters outside the alphabet.
constexpr std::array<int, 128> makeTable()
{
    // Evaluated at compile time; the alphabet's 64 characters then receive 0 to 63 by position.
    std::array<int, 128> table{};
    for (int& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<int, 128> kTable = makeTable();

bool isSkipped(QChar c)
{
    // Line breaks and blanks between characters are ignored, so wrapped text decodes.
    return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t';
}

QString describe(QChar c)
{
    if (c.isPrint())
        return QStringLiteral("\"%1\"").arg(c);
    // Unprintable characters are named by code point, so the error message stays readable.
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

QString clsBase64::encode(const QByteArray& bytes)
{
    const QByteArray flat = bytes.toBase64();
    QString out;
    // Reserves room for the text and a CR LF per full line.
    out.reserve(flat.size() + (flat.size() / kLineLength) * 2);
    for (qsizetype i = 0; i < flat.size(); i += kLineLength) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        // Cuts the flat text into lines of kLineLength: 100 bytes give 136 characters, written as
        // 76, CR LF, then 60.
        out += QLatin1String(flat.constData() + i, std::min<qsizetype>(kLineLength, flat.size() - i));
    }
    return out;
}

std::optional<QByteArray> clsBase64::decode(const QString& text, QString* error)
{
    auto fail = [error](const QString& reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QByteArray out;
    out.reserve(text.size() * 3 / 4 + 3);
    quint32 group = 0;
    int inGroup = 0;
    int padding = 0;
    qsizetype significant = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isSkipped(c))
            continue;
        if (c == u'=') {
            ++padding;
            continue;
        }
        const int value = c.unicode() < 128 ? kTable[c.unicode()] : -1;
        // Positions in messages are 1-based and count skipped characters too.
        if (value < 0)
            return fail(QStringLiteral("Invalid Base64 character %1 at position %2").arg(describe(c)).arg(i + 1));
        // Once "=" has been seen, any further alphabet character is an error.
        if (padding > 0)
            return fail(QStringLiteral("Base64 padding \"=\" before position %1").arg(i + 1));
        ++significant;
        // Each character adds six bits; four characters make 24 bits, written as three bytes, high
        // byte first.
        group = (group << 6) | static_cast<quint32>(value);
        if (++inGroup == 4) {
            out.append(static_cast<char>((group >> 16) & 0xFF));
            out.append(static_cast<char>((group >> 8) & 0xFF));
            out.append(static_cast<char>(group & 0xFF));
            group = 0;
            inGroup = 0;
        }
    }
    // A single left-over character holds six bits, too few for a byte.
    if (inGroup == 1)
        return fail(QStringLiteral("Base64 text is cut short: one character left over"));
    // Padding may be left out, but when present it must bring the count to a multiple of four: two
    // left-over characters take "==", three take "=".
    if (padding > 2 || (padding > 0 && (significant + padding) % 4 != 0))
        return fail(QStringLiteral("Base64 padding does not match the text"));
    // Two left-over characters hold 12 bits: the top 8 make one byte and the low 4 are dropped.
    // Three hold 18 bits, giving two bytes and dropping 2.
    if (inGroup == 2) {
        out.append(static_cast<char>((group >> 4) & 0xFF));
    } else if (inGroup == 3) {
        out.append(static_cast<char>((group >> 10) & 0xFF));
        out.append(static_cast<char>((group >> 2) & 0xFF));
    }
    if (error)
        error->clear();
    return out;
}

QString clsBase64::ConvertiInBase64(const QString& FileDaConvertire, QString* error) const
{
    QFile file(FileDaConvertire);
    // A folder is refused before reading, with "is a folder" as the reason.
    if (QFileInfo(FileDaConvertire).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(FileDaConvertire, QFileInfo(FileDaConvertire).isDir()
                                                                        ? QStringLiteral("is a folder")
                                                                        : file.errorString());
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // readAll returns no error itself, so the device's error state is checked afterwards.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(FileDaConvertire, file.errorString());
        return QString();
    }
    if (error)
        error->clear();
    return encode(bytes);
}

bool clsBase64::ConvertiInFile(const QString& Base64, const QString& NuovoFile, QString* error) const
{
    QString reason;
    const std::optional<QByteArray> bytes = decode(Base64, &reason);
    // Decoding runs first, so bad text never creates or touches the target file.
    if (!bytes) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(NuovoFile, reason);
        return false;
    }
    QSaveFile file(NuovoFile);
    // A short write or a failed commit leaves any earlier file in place, because an uncommitted
    // QSaveFile is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(NuovoFile, file.errorString());
        return false;
    }
    if (error)
        error->clear();
    return true;
}
