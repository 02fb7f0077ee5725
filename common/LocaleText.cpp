#include "common/LocaleText.h"

#include <QLocale>
#include <QRegularExpression>

namespace LocaleText {

namespace {

// Qt's long time format carries the time-zone name ("t"); the time the logs
// show is the plain clock reading.
QString clockFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.remove(zone);
    format = format.trimmed();
    if (!format.contains(u's'))
        format = QStringLiteral("HH:mm:ss");
    return format;
}

} // namespace

QString generalDate(const QDateTime& moment)
{
    return shortDate(moment.date()) + u' ' + longTime(moment.time());
}

QString longTime(const QTime& time)
{
    return QLocale::system().toString(time, clockFormat());
}

QString shortDate(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace LocaleText
