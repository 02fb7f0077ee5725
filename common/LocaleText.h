#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

// Dates and times as the user's regional settings write them by default, for
// the texts the programs put into their logs.
namespace LocaleText {

// The general date form: the short date, a blank and the long time.
QString generalDate(const QDateTime& moment);
// The long time form (hours, minutes and seconds), without a time-zone name.
QString longTime(const QTime& time);
// The short date form.
QString shortDate(const QDate& date);

} // namespace LocaleText
