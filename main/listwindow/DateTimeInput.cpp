/*
 * Reads dates and times typed by users, turns them into ISO strings, and turns ISO strings back
 * into display text. parseDate and parseTime do the strict reading and return an invalid value for
 * anything they reject. The format and show functions build on them.
 */
#include "main/listwindow/DateTimeInput.h"

#include "common/TypedText.h"

#include <QRegularExpression>

namespace DateTimeInput {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Two-digit years pivot at 30: "29" gives 2029 and "30" gives 1930. Longer parts are taken as they
// are.
int fullYear(const QString& part)
{
    const int y = part.toInt();
    if (part.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// Positions of day, month and year in the locale's short date format.
void localeOrder(const QLocale& locale, int* d, int* m, int* y)
{
    // Each position is the count of the other two letters that come before it: for "dd/MM/yy" this
    // gives d=0, m=1, y=2, and for "M/d/yy" m=0, d=1, y=2. A format lacking any letter falls back
    // to day, month, year.
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype pd = f.indexOf(QLatin1Char('d'));
    const qsizetype pm = f.indexOf(QLatin1Char('M'));
    const qsizetype py = f.indexOf(QLatin1Char('y'));
    if (pd < 0 || pm < 0 || py < 0) {
        *d = 0;
        *m = 1;
        *y = 2;
        return;
    }
    *d = (pd > pm) + (pd > py);
    *m = (pm > pd) + (pm > py);
    *y = (py > pd) + (py > pm);
}

} // namespace

QDate parseDate(const QString& text, const QLocale& locale)
{
    // Digits of any script count by their value ("15/06/２４" is 2024).
    const QString t = TypedText::asciiDigits(text).trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression sep(QStringLiteral("[/\\-. ]+"));
    const QStringList parts = t.split(sep, Qt::SkipEmptyParts);
    // Exactly three parts of up to four digits each are needed; separators may be mixed and
    // repeated.
    if (parts.size() != 3)
        return {};
    for (const QString& p : parts) {
        for (QChar c : p) {
            if (!isAsciiDigit(c))
                return {};
        }
        if (p.size() > 4)
            return {};
    }
    // A four-digit first part means year first whatever the locale, so "2024-06-15" is read as
    // year, month, day.
    if (parts.at(0).size() == 4)
        return QDate(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
    int d = 0;
    int m = 1;
    int y = 2;
    localeOrder(locale, &d, &m, &y);
    // A three-digit year, or a day or month over two digits, is rejected; QDate itself rejects
    // impossible days such as 31/02.
    if (parts.at(y).size() == 3 || (parts.at(d).size() > 2) || parts.at(m).size() > 2)
        return {};
    return QDate(fullYear(parts.at(y)), parts.at(m).toInt(), parts.at(d).toInt());
}

QTime parseTime(const QString& text)
{
    const QString t = TypedText::asciiDigits(text).trimmed();
    if (t.isEmpty() || !isAsciiDigit(t.at(0)))
        return {};
    // The separator is a dot if any dot appears, otherwise a colon. Both "9.05" and "9:05:30" are
    // read, and seconds default to 0.
    const QChar s = t.contains(QLatin1Char('.')) ? QLatin1Char('.') : QLatin1Char(':');
    const QStringList parts = t.split(s);
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        if (p.isEmpty() || p.size() > 2)
            return {};
        for (QChar c : p) {
            if (!isAsciiDigit(c))
                return {};
        }
        v[i] = p.toInt();
    }
    const QTime tm(v[0], v[1], v[2]);
    return tm.isValid() ? tm : QTime();
}

bool IsTime(const QString& text)
{
    return parseTime(text).isValid();
}

QString FormatTime(const QString& text, bool dot)
{
    const QString s = dot ? QStringLiteral(".") : QStringLiteral(":");
    const QTime t = parseTime(text);
    if (!t.isValid())
        return QStringLiteral("00") + s + QStringLiteral("00") + s + QStringLiteral("00");
    // The hour is not padded, so "9:5" gives "9:05:00".
    return QString::number(t.hour()) + s + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')) + s +
           QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString isoDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString isoTime(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString showDate(const QString& iso, const QLocale& locale)
{
    const QDate d = QDate::fromString(iso, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return iso;
    QString f = locale.dateFormat(QLocale::ShortFormat);
    // A short format with a two-digit year is widened, so "dd/MM/yy" shows 15/06/2024.
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return locale.toString(d, f);
}

QString showTime(const QString& iso)
{
    const QTime t = QTime::fromString(iso, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return iso;
    return FormatTime(iso, false);
}

} // namespace DateTimeInput
