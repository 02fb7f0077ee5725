#pragma once

#include <QLocale>
#include <QSqlDatabase>
#include <QString>

// Export of a mailing's detail rows: every row in CN03_ID order with its 18
// columns, separated by ";" and quoted as RFC 4180 says (a value holding ";",
// a double quote or a line break is quoted, inner quotes doubled), lines
// ended by CR LF, no header line, UTF-16LE with byte-order mark. The file is
// written beside the target and takes its place only when complete.
namespace DetailExport {

struct Result
{
    bool ok = false;
    qint64 rows = 0;
    QString error; // why the file could not be written
};

Result write(const QSqlDatabase& detail, const QString& path, const QLocale& locale = QLocale());

// One field as written (quoted when it must be).
QString field(const QString& value);

} // namespace DetailExport
