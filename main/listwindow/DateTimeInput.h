#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Dates and times typed by the user, read once by the rules of the list
// window and stored as ISO text ("YYYY-MM-DD", "HH:MM:SS").
namespace DateTimeInput {

// Digits of any script count by their value ("15/06/２４" is 2024-06-15).

// A date in the order of the locale's short date format (day first, month
// first or year first), parts separated by "/", "-", "." or blanks; a
// four-digit first part is always the year; two-digit years 00-29 are
// 2000-2029, 30-99 1930-1999. ISO text is always accepted. Invalid when the
// text is no date.
QDate parseDate(const QString& text, const QLocale& locale = QLocale());

// A time typed as hours, minutes and optional seconds joined by ":" or ".";
// the text starts with a digit. Invalid when it is no time.
QTime parseTime(const QString& text);
bool IsTime(const QString& text);
// The typed time with two-digit minutes and seconds: "9:5" gives "9:05:00",
// joined by "." when dot is true; "00:00:00" (or "00.00.00") when no time.
QString FormatTime(const QString& text, bool dot);

QString isoDate(const QDate& d);
QString isoTime(const QTime& t);
// Stored ISO text shown in the locale's short date form / as H:MM:SS.
QString showDate(const QString& iso, const QLocale& locale = QLocale());
QString showTime(const QString& iso);

} // namespace DateTimeInput
