/*
 * Text checks and formats: e-mail validation, escaping characters for a query string, clock-time
 * strings and month-first dates, and validating and normalising typed times. FormatTime asks
 * IsTime to accept the text before splitting it, and both first map digits of any script to ASCII.
 */
#include "common/bFunctions.h"

#include "common/TypedText.h"

#include <QRegularExpression>
#include <QStringList>

namespace bFunctions {

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Right("00" & piece, 2): the last two characters of "00" and the piece.
QString lastTwo(const QString& piece)
{
    return (QStringLiteral("00") + piece).right(2);
}

} // namespace

bool ConvalidaEmail(const QString& address)
{
    // The local part takes every character an unquoted address may hold
    // (o'brien@, mario+news@, a/b@): refusing a valid address would leave a
    // recipient out of a mailing.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[A-Za-z0-9!#$%'*+/=?^_`{|}~-]+(?:\\.[A-Za-z0-9!#$%'*+/=?^_`{|}~-]+)*"
                       "@[A-Za-z0-9_-]+(?:\\.[A-Za-z0-9_-]+)*\\.[A-Za-z0-9_]{2,63}\\z"));
    QString text = address;
    text.remove(u'&');
    return pattern.match(text).hasMatch();
}

QString ReplaceSpecialChar(const QString& text)
{
    QString out = text;
    // "%" goes first, because done later it would re-escape the "%" of each escape added before
    // it; "a b=1" gives "a%20b%3D1".
    out.replace(QStringLiteral("%"), QStringLiteral("%25"));
    out.replace(QStringLiteral("="), QStringLiteral("%3D"));
    out.replace(QStringLiteral("&"), QStringLiteral("%26"));
    out.replace(QStringLiteral("#"), QStringLiteral("%23"));
    out.replace(QStringLiteral("+"), QStringLiteral("%2B"));
    out.replace(QStringLiteral(" "), QStringLiteral("%20"));
    return out;
}

QString MyTime()
{
    return MyTime(QTime::currentTime());
}

QString MyTime(const QTime& time)
{
    // Hours, minutes and seconds are joined by full stops, then hundredths follow a comma:
    // 14:05:09.347 gives "14.05.09,34", with the milliseconds cut, not rounded.
    return twoDigits(time.hour()) + u'.' + twoDigits(time.minute()) + u'.' + twoDigits(time.second()) + u',' +
           twoDigits(time.msec() / 10);
}

QString SetDateENG(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

bool IsTime(const QString& typed)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\s*(\\d{1,2})([:.])(\\d{1,2})(?:\\2(\\d{1,2}))?\\s*\\z"));
    // Digits of any script count by their value ("9:٣٠" is half past nine).
    const QString text = TypedText::asciiDigits(typed);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !(trimmed.at(0) >= u'0' && trimmed.at(0) <= u'9'))
        return false;
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(3).toInt();
    const int seconds = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    // The backreference makes the seconds use the minutes' separator, so "9:30.15" fails. "9.30"
    // passes with seconds 0, and "24:00" fails on the hour.
    return hours <= 23 && minutes <= 59 && seconds <= 59;
}

QString FormatTime(const QString& typed, bool fullStops)
{
    const QString text = TypedText::asciiDigits(typed);
    const QChar out = fullStops ? u'.' : u':';
    // The separator is "." whenever a full stop appears, else ":"; IsTime has already required a
    // single separator kind.
    const QChar in = text.contains(u'.') ? u'.' : u':';
    // Text that is not a time gives zeros in the chosen separator, not an empty string.
    if (!IsTime(text))
        return QStringLiteral("00") + out + QStringLiteral("00") + out + QStringLiteral("00");
    const QStringList pieces = text.split(in);
    if (pieces.size() < 2)
        return QString();
    const QString seconds = pieces.size() >= 3 ? lastTwo(pieces.at(2)) : QStringLiteral("00");
    // Each piece is padded or cut to its last two characters: "9.5" with fullStops false gives
    // "09:05:00".
    return lastTwo(pieces.at(0)) + out + lastTwo(pieces.at(1)) + out + seconds;
}

} // namespace bFunctions
