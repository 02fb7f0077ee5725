/*
 * Formats recipient values for the export files: trims spaces, writes quoted CSV fields ending in
 * ";", and rewrites stored date and time text. Both date functions go through parseStored, which
 * accepts a date, a time, or a date joined to a time by a blank or T; anything else passes through
 * unchanged. Regional builds its date and time formats once in its constructor, and format() picks
 * one by which parts parsed.
 */
#include "main/export/ExportFormat.h"

#include <QDate>
#include <QTime>

namespace {

// Jet's day zero: a time of day alone is stored on it.
const QDate kZeroDate(1899, 12, 30);

// Digits at s[from, from + n) as a number; -1 when any is no digit.
int digits(QStringView s, qsizetype from, qsizetype n)
{
    // Builds the value digit by digit; "12:3x" read from 3 with n 2 gives -1.
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "YYYY-MM-DD"
bool parseDate(QStringView s, QDate* date)
{
    // Checks fixed positions only. QDate then rejects an impossible month or day, so the result
    // also tells whether the date exists.
    if (s.size() != 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return false;
    const int y = digits(s, 0, 4);
    const int m = digits(s, 5, 2);
    const int d = digits(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return false;
    *date = QDate(y, m, d);
    return date->isValid();
}

// "HH:MM" or "HH:MM:SS"
bool parseTime(QStringView s, QTime* time)
{
    if ((s.size() != 5 && s.size() != 8) || s.at(2) != u':' || (s.size() == 8 && s.at(5) != u':'))
        return false;
    const int h = digits(s, 0, 2);
    const int m = digits(s, 3, 2);
    const int sec = s.size() == 8 ? digits(s, 6, 2) : 0;
    if (h < 0 || m < 0 || sec < 0)
        return false;
    *time = QTime(h, m, sec);
    return time->isValid();
}

// Splits a stored value into its date and time parts; false when it is neither.
bool parseStored(QStringView s, QDate* date, QTime* time)
{
    *date = QDate();
    *time = QTime();
    // Tries a date alone, then a time alone, then a date in positions 0 to 9 followed by a time
    // after position 10. "10:30" parses as a time with no date.
    if (parseDate(s, date))
        return true;
    if (parseTime(s, time))
        return true;
    if (s.size() > 11 && (s.at(10) == u' ' || s.at(10) == u'T'))
        return parseDate(s.left(10), date) && parseTime(s.mid(11), time);
    return false;
}

} // namespace

QStringView ExportFormat::trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b) == u' ')
        ++b;
    while (e > b && text.at(e - 1) == u' ')
        --e;
    return text.mid(b, e - b);
}

QByteArrayView ExportFormat::trimBlanks(QByteArrayView utf8)
{
    qsizetype b = 0;
    qsizetype e = utf8.size();
    while (b < e && utf8.at(b) == ' ')
        ++b;
    while (e > b && utf8.at(e - 1) == ' ')
        --e;
    return utf8.sliced(b, e - b);
}

// Copies each stretch up to and including a quote, then adds a second quote: a"b becomes "a""b";.
void ExportFormat::appendCsvField(QByteArray& out, QByteArrayView utf8)
{
    out.append('"');
    qsizetype from = 0;
    for (;;) {
        const qsizetype q = utf8.indexOf('"', from);
        if (q < 0)
            break;
        out.append(utf8.sliced(from, q + 1 - from));
        out.append('"');
        from = q + 1;
    }
    out.append(utf8.sliced(from));
    out.append("\";", 2);
}

void ExportFormat::appendCsvField(QString& out, QStringView value)
{
    out.append(u'"');
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'"') {
            out.append(value.mid(from, i + 1 - from));
            out.append(u'"');
            from = i + 1;
        }
    }
    out.append(value.mid(from));
    out.append(u'"');
    out.append(u';');
}

QString ExportFormat::databaseDate(QStringView stored)
{
    QDate date;
    QTime time;
    // A time alone has no valid date, so it comes back as stored.
    if (parseStored(stored, &date, &time) && date.isValid())
        return date.toString(Qt::ISODate);
    return stored.toString();
}

ExportFormat::Regional::Regional(const QLocale& locale)
    : m_locale(locale), m_dateFormat(locale.dateFormat(QLocale::ShortFormat))
{
    // The long time without the time-zone name: the values are times of day.
    const QString f = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // Drops every t outside quoted text: "HH:mm:ss t" becomes "HH:mm:ss" after trimming. The quote
    // marks themselves are kept.
    for (QChar c : f) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out.append(c);
    }
    m_timeFormat = out.trimmed();
}

QString ExportFormat::Regional::format(QStringView stored) const
{
    QDate date;
    QTime time;
    if (!parseStored(stored, &date, &time))
        return stored.toString();
    if (!time.isValid())
        return m_locale.toString(date, m_dateFormat);
    // A time stored on kZeroDate shows as the time alone.
    if (!date.isValid() || date == kZeroDate)
        return m_locale.toString(time, m_timeFormat);
    return m_locale.toString(date, m_dateFormat) + u' ' + m_locale.toString(time, m_timeFormat);
}
