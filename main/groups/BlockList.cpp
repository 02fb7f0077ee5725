/*
 * Exports the block-list rows as CSV and removes blocked addresses from the folders. The CSV text
 * is built completely in memory and written with one call. The cleaning runs in one transaction.
 * exportCsv reports every failure in its result, while clean lets database errors propagate to the
 * caller.
 */
#include "main/groups/BlockList.h"

#include "main/export/ExportFormat.h"
#include "main/groups/GroupsSql.h"
#include "main/listwindow/BulkWork.h"
#include "platform/Database.h"
#include "platform/TextFile.h"

#include <QSqlQuery>

using platform::Database;

namespace BlockList {

ExportResult exportCsv(const QSqlDatabase& db, const QString& path, const QLocale& locale)
{
    ExportResult result;
    // A blank path fails before any query runs.
    if (path.trimmed().isEmpty()) {
        result.error = QStringLiteral("No file name was given.");
        return result;
    }
    QString text;
    try {
        const ExportFormat::Regional regional(locale);
        QSqlQuery q = Database::exec(db, GroupsSql::BlockListRows);
        // The 28 fields come first; sel closes the list and is not written.
        constexpr int Fields = 28;
        while (q.next()) {
            for (int i = 0; i < Fields; ++i) {
                const QVariant v = q.value(i);
                // Null and blank values become empty fields. Non-empty values of fields 22 to 27
                // are also passed through the locale's format.
                QString value = v.isNull() ? QString() : ExportFormat::trimBlanks(v.toString()).toString();
                if (i >= 22 && !value.isEmpty())
                    value = regional.format(value);
                ExportFormat::appendCsvField(text, value);
            }
            text += QStringLiteral("\r\n");
            ++result.rows;
        }
    } catch (const platform::DatabaseError& e) {
        result.error = e.text();
        return result;
    }
    // With no rows the result is a success marked empty, and no file is written, so any file
    // already at the path stays as it is.
    if (result.rows == 0) {
        result.ok = true;
        result.empty = true;
        return result;
    }
    QString error;
    if (!platform::TextFile::writeUtf16(path, text, &error)) {
        result.error = error;
        return result;
    }
    result.ok = true;
    return result;
}

qint64 clean(const QSqlDatabase& db)
{
    const BulkWork bulk(db);
    // Both statements share one transaction, so the returned count covers both, and a failure in
    // the second leaves the first unapplied.
    platform::Transaction transaction(db);
    qint64 moved = Database::exec(db, GroupsSql::CleanBlockList).numRowsAffected();
    moved += Database::exec(db, GroupsSql::CleanBlockListFolded).numRowsAffected();
    transaction.commit();
    return moved;
}

} // namespace BlockList
