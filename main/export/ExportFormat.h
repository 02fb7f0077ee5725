#pragma once

#include "main/export/RecipientFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>

// How recipient values are written into the export files.
class ExportFormat
{
public:
    // Without leading and trailing blanks (spaces only; tabs and other
    // characters are kept, as everything in an export is).
    static QStringView trimBlanks(QStringView text);
    static QByteArrayView trimBlanks(QByteArrayView utf8);

    // Appends one CSV field: the value in double quotes, inner double quotes
    // doubled, then the separator ";".
    static void appendCsvField(QString& out, QStringView value);
    static void appendCsvField(QByteArray& out, QByteArrayView utf8);

    // Stored date ("YYYY-MM-DD", optionally with " HH:MM:SS") as the date
    // alone, for the database export; other text is returned unchanged.
    static QString databaseDate(QStringView stored);

    // Dates and times in the user's regional format, for the CSV file: a date
    // alone as the short date, a time alone (or on the zero date 1899-12-30)
    // as the long time, both as short date, blank, long time. Text that is no
    // stored date or time is returned unchanged.
    class Regional
    {
    public:
        explicit Regional(const QLocale& locale);
        QString format(QStringView stored) const;
        QString longTimeFormat() const { return m_timeFormat; }

    private:
        QLocale m_locale;
        QString m_dateFormat;
        QString m_timeFormat;
    };
};
