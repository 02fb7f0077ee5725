#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One tabular source of a mapped import, read row by row on the import's
// thread: a text or CSV file, an Excel sheet, an Access table or an ODBC
// table. Values come as text: a missing value (NULL, empty cell) is the empty
// text; numbers and dates in their plain text form.
class RowSource
{
public:
    virtual ~RowSource() = default;

    virtual bool open(QString* error) = 0;
    // The source's columns in order: names of a table's or sheet's columns,
    // the fields of a text file's first line.
    virtual QStringList columns() const = 0;

    enum class Next {
        Row,    // *values holds the row
        End,    // no more rows
        BadRow, // the row could not be read (it is counted, the import goes on)
        Error,  // the source failed; error() says why
    };
    virtual Next next(QStringList* values) = 0;
    // The number the user knows the last row by: its line in a text file,
    // its row in a sheet, its position in a table.
    virtual qint64 rowNumber() const = 0;
    // Whether values follow the text-file rule (quotes removed) rather than
    // the database rule.
    virtual bool textRule() const = 0;

    // Progress in the source's own unit (bytes or rows); total 0 = unknown.
    virtual qint64 progressTotal() const = 0;
    virtual qint64 progressDone() const = 0;
    virtual QString error() const = 0;
};

// What identifies a source, so the import's thread can open it itself.
struct SourceChoice
{
    enum class Kind { None, Text, Excel, Access, Odbc };
    Kind kind = Kind::None;
    QString path;       // text, Excel and Access files
    QString separator;  // text files (";" for CSV)
    QString table;      // sheet, table or view name
    QString connection; // ODBC connection text

    std::unique_ptr<RowSource> create() const;
};
