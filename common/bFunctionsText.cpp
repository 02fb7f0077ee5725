/*
 * Text and colour helpers: cutting an address out of the text around it, spotting a UTF-16
 * little-endian byte-order mark, turning colour values into BGR integers and blending two of them,
 * and reading the current language. ControlloLingua reads the first line of the current-language
 * file in the settings folder, and SiglaLingua derives a three-letter code from it. Both report
 * failures through an optional error string.
 */
#include "common/bFunctions.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QFile>

#include <array>
#include <cmath>

namespace bFunctions {

namespace {

// The characters that end an address on either side: angle brackets, quotes, separators, a blank
// and parentheses.
bool isAddressDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u'<':
    case u'>':
    case u'"':
    case u'\'':
    case u';':
    case u',':
    case u' ':
    case u'(':
    case u')':
        return true;
    default:
        return false;
    }
}

// Windows' standard system colours, by system-colour index, as RRGGBB.
constexpr std::array<qint32, 31> kSystemColours = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, -1,       0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

qint32 swapToBgr(qint32 rrggbb)
{
    const qint32 r = (rrggbb >> 16) & 0xFF;
    const qint32 g = (rrggbb >> 8) & 0xFF;
    const qint32 b = rrggbb & 0xFF;
    // Red moves to the low byte and blue to the high byte: 0x123456 becomes 0x563412.
    return r | (g << 8) | (b << 16);
}

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    // Only spaces are trimmed; tabs and other white space stay.
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString PulisciStringaSx(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (!isAddressDelimiter(text.at(i)))
            continue;
        // An apostrophe between two letters or digits belongs to the name
        // (o'brien@, d'angelo@); a quoting one does not ('mario@).
        if (text.at(i) == u'\'' && i > 0 && i + 1 < text.size() && text.at(i - 1).isLetterOrNumber() &&
            text.at(i + 1).isLetterOrNumber())
            continue;
        return text.mid(i + 1).toString();
    }
    return text.toString();
}

QString PulisciStringaDx(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isAddressDelimiter(text.at(i)))
            return text.left(i).toString();
    }
    return text.toString();
}

bool ControllaSeUnicode(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray head = file.read(2);
    if (head.size() < 2) {
        if (error)
            *error = QStringLiteral("%1: the file is shorter than two bytes").arg(path);
        return false;
    }
    // Two bytes were read, so the error is cleared even when they are not FF FE. Only that
    // byte-order mark, which starts UTF-16 little-endian text, gives true.
    if (error)
        error->clear();
    return head == QByteArray("\xFF\xFE", 2);
}

qint32 TranslateColor(quint32 oleColor, qint32 palette)
{
    Q_UNUSED(palette);
    // The top byte says how the low 24 bits are read. Kinds 0x00 and 0x02 keep them as they are,
    // 0x80 takes them as an index into kSystemColours, and any other kind gives -1.
    const quint32 kind = oleColor >> 24;
    if (kind == 0x00 || kind == 0x02) // plain or palette-relative RGB
        return static_cast<qint32>(oleColor & 0xFFFFFF);
    if (kind == 0x80) {
        const quint32 index = oleColor & 0xFFFFFF;
        // An index past the table, or an entry of -1, falls through to -1.
        if (index < kSystemColours.size() && kSystemColours[index] >= 0)
            return swapToBgr(kSystemColours[index]);
    }
    return -1;
}

qint32 BlendColor(quint32 first, quint32 second, qint32 weight)
{
    const qint32 a = TranslateColor(first);
    const qint32 b = TranslateColor(second);
    qint32 result = 0;
    for (int shift : {0, 8, 16}) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        // weight, over 0..255, is the share of the first colour. For channels 200 and 100 with
        // weight 128, (127*100 + 128*200)/255 = 150.2, which gives 150.
        const double mixed = (255.0 - weight) * cb / 255.0 + weight * ca / 255.0;
        // Halves go to the even neighbour, as the programs always rounded.
        result += static_cast<qint32>(std::nearbyint(mixed)) << shift;
    }
    return result;
}

QString CurrentLanguageFile()
{
    return platform::Paths::settingsFolder() + QStringLiteral("LANGz.lng");
}

QString ControlloLingua(QString* currLanguage, QString* error)
{
    const QString path = CurrentLanguageFile();
    const platform::TextReadResult read = platform::TextFile::read(path);
    if (!read.ok) {
        if (error)
            *error = read.error;
        return QString();
    }
    const QStringList lines = platform::TextFile::splitLines(read.text);
    if (lines.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: the file is empty").arg(path);
        return QString();
    }
    // Only the first line counts, with spaces trimmed at both ends.
    const QString name = trimBlanks(lines.constFirst());
    // currLanguage is written only when the file was read and holds a line.
    if (currLanguage)
        *currLanguage = name;
    if (error)
        error->clear();
    return name;
}

QString SiglaLingua(QString* currLanguage, QString* error)
{
    // "Italiano" gives "ITA"; a failed read gives the empty string.
    return ControlloLingua(currLanguage, error).left(3).toUpper();
}

} // namespace bFunctions
