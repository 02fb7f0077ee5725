#pragma once

#include <QLocale>
#include <QSqlDatabase>
#include <QString>

// The block list's two commands of the groups pane: its export to a CSV file
// and the cleaning of the groups from blocked addresses.
namespace BlockList {

struct ExportResult
{
    bool ok = false;    // the file was written (or there was nothing to write)
    qint64 rows = 0;    // lines written
    bool empty = false; // no block-list row: no file was made
    QString error;      // why the export failed
};

// One line per block-list row: the 28 recipient fields, each in double
// quotes (inner quotes doubled) followed by ";", lines ended by CR LF, in
// UTF-16LE with byte-order mark like the recipient exports, so that every
// address and name is written as stored. Values are trimmed; dates and times
// in the locale's form. An empty block list writes no file. The file is
// replaced only when the whole text is ready.
ExportResult exportCsv(const QSqlDatabase& db, const QString& path, const QLocale& locale = QLocale());

// Moves every row of the root list and the groups whose address stands in
// the block list into the recycle bin (addresses compared without letter
// case, exactly as stored otherwise). Returns the rows moved. Throws
// platform::DatabaseError; nothing moves then.
qint64 clean(const QSqlDatabase& db);

} // namespace BlockList
