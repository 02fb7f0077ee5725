#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The mailing reports' layouts, kept in "Report4.xml" (format described in
// docs/report-layouts.md). A file holds named reports; a report has numbered
// sections (0 detail, 1 report header, 2 report footer, 3 page header, 4 page
// footer), each with numbered fields.
namespace ReportLayout {

struct Field
{
    int index = 0;
    QString kind;        // "text", "value", "subreport", "picture", "page", "now"
    QString text;        // text of a "text" field; format of "page" ("%1", "%2") and "now"
    QString column;      // column of a "value" field
    QString caption;     // caption shown with a value
    QString format;      // "date", "time", "number", "count", "bytes", "yesno"
    QString yes, no;     // texts of a "yesno" value
    QString style;       // "title", "heading", "small" or empty
    double width = 1;    // share of the line of a detail value
    QString data;        // data of a "subreport": "mailing"
    QList<Field> fields; // fields of a "subreport"
};

struct Section
{
    int index = 0;
    QList<Field> fields;
    const Field* field(int index) const;
};

struct Report
{
    QString name;
    QString data; // "detail": one entry per detail row; "mailing": the mailing's row
    bool landscape = false;
    QMap<int, Section> sections;
    const Section* section(int index) const;
};

struct File
{
    QList<Report> reports;
    const Report* find(const QString& name) const;
};

// Reads a layouts file; false with *error (file, line, reason) when it
// cannot be read or is not a layouts file.
bool load(const QString& path, File* file, QString* error);

// "ITA", "ENG" and "ESP" name their layouts; other languages take the
// unsuffixed ones ("Report Analitico ").
QString layoutName(int kind, const QString& languageCode);

} // namespace ReportLayout
