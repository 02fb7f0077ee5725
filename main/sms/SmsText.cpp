/*
 * Shared SMS helpers for counting parts, listing merge fields, flattening accents, and normalising
 * and checking mobile numbers.
 */
#include "main/sms/SmsText.h"

namespace SmsText {

int parts(qsizetype length)
{
    // Above one part the bounds rise by 153 each: 306, 459, 612, 765.
    if (length <= 160)
        return 1;
    if (length <= 306)
        return 2;
    if (length <= 459)
        return 3;
    if (length <= 612)
        return 4;
    if (length <= MaxLength)
        return 5;
    return 0;
}

const QStringList& fieldNames()
{
    // Built once on the first call and returned by reference. Order matters, since a field's index
    // is both its column offset in the recipient query and its number in merge templates: 13 named
    // fields, campo1..9 at 13..21, data1..3 at 22..24, ora1..3 at 25..27.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("rgs"),    QStringLiteral("piva"), QStringLiteral("cog"), QStringLiteral("nom"),
                      QStringLiteral("codfis"), QStringLiteral("ind"),  QStringLiteral("cap"), QStringLiteral("loc"),
                      QStringLiteral("prov"),   QStringLiteral("tel"),  QStringLiteral("fax"), QStringLiteral("cell"),
                      QStringLiteral("email")};
        for (int i = 1; i <= 9; ++i)
            n << QStringLiteral("campo%1").arg(i);
        for (int i = 1; i <= 3; ++i)
            n << QStringLiteral("data%1").arg(i);
        for (int i = 1; i <= 3; ++i)
            n << QStringLiteral("ora%1").arg(i);
        return n;
    }();
    return names;
}

QString tag(const QString& field)
{
    return QStringLiteral(":::") + field + QStringLiteral(":::");
}

QString plainVowels(const QString& text)
{
    // Works on a copy and maps code points one for one, so the length, and with it the part count,
    // never changes.
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x00E0: // à
        case 0x00E1: // á
            c = u'a';
            break;
        case 0x00E8: // è
        case 0x00E9: // é
            c = u'e';
            break;
        case 0x00EC: // ì
        case 0x00ED: // í
            c = u'i';
            break;
        case 0x00F2: // ò
        case 0x00F3: // ó
            c = u'o';
            break;
        case 0x00F9: // ù
        case 0x00FA: // ú
            c = u'u';
            break;
        default:
            break;
        }
    }
    return out;
}

QString normalised(const QString& cell)
{
    static const QString removed = QStringLiteral(" /\\-()*#_@|!");
    QString kept;
    kept.reserve(cell.size());
    // A "+" later in the number, or any character that is neither listed nor a digit, such as ".",
    // is dropped by the digit filter below instead.
    for (const QChar c : cell.trimmed())
        if (!removed.contains(c))
            kept += c;
    QString out;
    qsizetype from = 0;
    if (kept.startsWith(u'+')) {
        out += u'+';
        from = 1;
    }
    for (qsizetype i = from; i < kept.size(); ++i)
        if (kept[i] >= u'0' && kept[i] <= u'9')
            out += kept[i];
    return out;
}

bool isMobile(const QString& number)
{
    return !gatewayDigits(number).isEmpty();
}

// Example: "+39333" and "0039333" both give "39333". "3331234567" gives an empty string, as does
// "+" alone, and isMobile then rejects them.
QString gatewayDigits(const QString& number)
{
    QString digits;
    if (number.startsWith(u'+'))
        digits = number.mid(1);
    else if (number.startsWith(QStringLiteral("00")))
        digits = number.mid(2);
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return {};
    return digits;
}

} // namespace SmsText
