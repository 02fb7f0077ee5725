/*
 * Converts between colour texts and colour numbers that keep red in the low byte, green in the
 * middle byte and blue in the high byte. HTMLtoRGB tries three readings in order and the first
 * that matches wins: the rgb()/rgba() form, then a colour name, then a hexadecimal reading.
 * fromTriple and fromRgb cap each channel to 0–255, so a channel never spills into a neighbouring
 * byte. RGBtoHTML and toTriple work the other way, picking the three bytes back out of the number.
 */
#include "editor/ColourCodes.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// The colour names of HTML and CSS with their values.
const QHash<QString, int>& namedColours()
{
    // Built once, on the first call, from a space-separated list of alternating name and six-digit
    // value words.
    static const QHash<QString, int> table = [] {
        static const char* const names =
            "aliceblue f0f8ff antiquewhite faebd7 aqua 00ffff aquamarine 7fffd4 azure f0ffff beige f5f5dc "
            "bisque ffe4c4 black 000000 blanchedalmond ffebcd blue 0000ff blueviolet 8a2be2 brown a52a2a "
            "burlywood deb887 cadetblue 5f9ea0 chartreuse 7fff00 chocolate d2691e coral ff7f50 "
            "cornflowerblue 6495ed cornsilk fff8dc crimson dc143c cyan 00ffff darkblue 00008b darkcyan 008b8b "
            "darkgoldenrod b8860b darkgray a9a9a9 darkgrey a9a9a9 darkgreen 006400 darkkhaki bdb76b "
            "darkmagenta 8b008b darkolivegreen 556b2f darkorange ff8c00 darkorchid 9932cc darkred 8b0000 "
            "darksalmon e9967a darkseagreen 8fbc8f darkslateblue 483d8b darkslategray 2f4f4f "
            "darkslategrey 2f4f4f darkturquoise 00ced1 darkviolet 9400d3 deeppink ff1493 deepskyblue 00bfff "
            "dimgray 696969 dimgrey 696969 dodgerblue 1e90ff firebrick b22222 floralwhite fffaf0 "
            "forestgreen 228b22 fuchsia ff00ff gainsboro dcdcdc ghostwhite f8f8ff gold ffd700 "
            "goldenrod daa520 gray 808080 grey 808080 green 008000 greenyellow adff2f honeydew f0fff0 "
            "hotpink ff69b4 indianred cd5c5c indigo 4b0082 ivory fffff0 khaki f0e68c lavender e6e6fa "
            "lavenderblush fff0f5 lawngreen 7cfc00 lemonchiffon fffacd lightblue add8e6 lightcoral f08080 "
            "lightcyan e0ffff lightgoldenrodyellow fafad2 lightgray d3d3d3 lightgrey d3d3d3 "
            "lightgreen 90ee90 lightpink ffb6c1 lightsalmon ffa07a lightseagreen 20b2aa lightskyblue 87cefa "
            "lightslategray 778899 lightslategrey 778899 lightsteelblue b0c4de lightyellow ffffe0 "
            "lime 00ff00 limegreen 32cd32 linen faf0e6 magenta ff00ff maroon 800000 "
            "mediumaquamarine 66cdaa mediumblue 0000cd mediumorchid ba55d3 mediumpurple 9370db "
            "mediumseagreen 3cb371 mediumslateblue 7b68ee mediumspringgreen 00fa9a mediumturquoise 48d1cc "
            "mediumvioletred c71585 midnightblue 191970 mintcream f5fffa mistyrose ffe4e1 moccasin ffe4b5 "
            "navajowhite ffdead navy 000080 oldlace fdf5e6 olive 808000 olivedrab 6b8e23 orange ffa500 "
            "orangered ff4500 orchid da70d6 palegoldenrod eee8aa palegreen 98fb98 paleturquoise afeeee "
            "palevioletred db7093 papayawhip ffefd5 peachpuff ffdab9 peru cd853f pink ffc0cb plum dda0dd "
            "powderblue b0e0e6 purple 800080 rebeccapurple 663399 red ff0000 rosybrown bc8f8f "
            "royalblue 4169e1 saddlebrown 8b4513 salmon fa8072 sandybrown f4a460 seagreen 2e8b57 "
            "seashell fff5ee sienna a0522d silver c0c0c0 skyblue 87ceeb slateblue 6a5acd slategray 708090 "
            "slategrey 708090 snow fffafa springgreen 00ff7f steelblue 4682b4 tan d2b48c teal 008080 "
            "thistle d8bfd8 tomato ff6347 turquoise 40e0d0 violet ee82ee wheat f5deb3 white ffffff "
            "whitesmoke f5f5f5 yellow ffff00 yellowgreen 9acd32";
        QHash<QString, int> t;
        const QStringList parts = QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            const uint rgb = parts.at(i + 1).toUInt(nullptr, 16);
            // The value words give red first; swapping the outer bytes stores them in the number's
            // order, so 0x123456 becomes 0x563412.
            t.insert(parts.at(i), int(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16)));
        }
        return t;
    }();
    return table;
}

int fromRgb(int r, int g, int b)
{
    // Each channel is capped before shifting, so fromRgb(300, -4, 16) gives 0xFF | 0x00 << 8 |
    // 0x10 << 16 = 0x1000FF.
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

bool isHex(const QString& s)
{
    if (s.isEmpty())
        return false;
    // Only upper-case digits pass, so the caller upper-cases the text first.
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

} // namespace

namespace ColourCodes {

int HTMLtoRGB(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    // Names and the rgb() form are matched case-insensitively through this lower-case copy. The
    // hexadecimal reading works from the trimmed original so it can still see the leading '#'.
    const QString lower = t.toLower();
    // "rgb(r, g, b)" and "rgba(r, g, b, a)": what the design view reports.
    static const QRegularExpression rgb(QStringLiteral(
        R"(^rgba?\(\s*(\d+(?:\.\d+)?)\s*[, ]\s*(\d+(?:\.\d+)?)\s*[, ]\s*(\d+(?:\.\d+)?)\s*(?:[,/]\s*[\d.]+%?\s*)?\)$)"));
    // Alpha is matched but ignored, and fractional channels are rounded: "rgb(12.6, 0, 300)" gives
    // 13 red, 0 green and 255 blue.
    if (const QRegularExpressionMatch m = rgb.match(lower); m.hasMatch()) {
        if (ok)
            *ok = true;
        return fromRgb(int(std::lround(m.captured(1).toDouble())), int(std::lround(m.captured(2).toDouble())),
                       int(std::lround(m.captured(3).toDouble())));
    }
    if (const auto it = namedColours().constFind(lower); it != namedColours().constEnd()) {
        if (ok)
            *ok = true;
        return *it;
    }
    QString hex = t;
    // Every '#' is removed, not just the first, so "##ff0000" reads as FF0000.
    hex.remove(u'#');
    hex = hex.toUpper();
    if (!isHex(hex))
        return 0;
    // Only "#abc" with its hash is doubled, to "AABBCC"; a bare three-digit text takes the loose
    // reading below.
    if (hex.size() == 3 && t.startsWith(u'#')) {
        // Short form: each digit stands for itself twice.
        hex = QString(hex.at(0)) + hex.at(0) + hex.at(1) + hex.at(1) + hex.at(2) + hex.at(2);
    }
    // Red, green and blue pieces as the older loose forms were read.
    const QString red = hex.left(2);
    // The pieces are cut from fixed places whatever the length. For "#1234567", red is "12", green
    // is "34" and blue is the last two digits, "67", so the extra digit in the middle is dropped.
    const QString green = hex.mid(2, 2);
    // A single digit serves as both red and blue, with green left empty.
    const QString blue = hex.size() >= 2 ? hex.right(2) : hex;
    bool read = false;
    // The pieces are joined blue first, so the hexadecimal number comes out with red in the low
    // byte.
    const qlonglong value = (blue + green + red).toLongLong(&read, 16);
    if (!read)
        return 0;
    if (ok)
        *ok = true;
    return int(value & 0xFFFFFF);
}

QString RGBtoHTML(int colour)
{
    const uint v = uint(colour) & 0xFFFFFFu;
    const QString six = QStringLiteral("%1").arg(v, 6, 16, QLatin1Char('0')).toUpper();
    // The formatted digits run blue, green, red; reversing the pairs puts red first, so 0x0000FF
    // ("0000FF") becomes "#FF0000".
    return u'#' + six.mid(4, 2) + six.mid(2, 2) + six.mid(0, 2);
}

bool fromTriple(const QString& text, int* colour, QString* error)
{
    // Parts past the third are ignored.
    const QStringList parts = text.split(u';');
    if (parts.size() < 3) {
        if (error)
            *error = QStringLiteral("A colour needs red, green and blue: \"%1\"").arg(text);
        return false;
    }
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([+-]?\d+(?:\.\d*)?))"));
    int c[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch m = leading.match(parts.at(i));
        // A part with no leading number counts as 0, and a number followed by text keeps its
        // number: " 40px" gives 40.
        c[i] = m.hasMatch() ? int(std::lround(m.captured(1).toDouble())) : 0;
    }
    if (colour)
        *colour = fromRgb(c[0], c[1], c[2]);
    return true;
}

QString toTriple(int colour)
{
    // Each channel is one byte of the number: 0x563412 gives "18;52;86".
    return QStringLiteral("%1;%2;%3").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

} // namespace ColourCodes
