/*
 * Counts recipients of the list database with one query per call: a folder's total and selected
 * rows, the totals of every folder 0 and up, or all folders grouped. Failures propagate as
 * DatabaseError, except ConteggiaDestinatatiGruppo, which returns empty text.
 */
#include "main/listwindow/RecipientCounters.h"

#include "main/listwindow/FolderKey.h"
#include "main/listwindow/ListWindowSql.h"
#include "platform/Database.h"

namespace RecipientCounters {

namespace {

// A query with no row leaves both counts at zero; coalesce in the SQL keeps the selected sum from
// being NULL.
Counts readCounts(QSqlQuery q)
{
    Counts c;
    if (q.next()) {
        c.total = q.value(0).toLongLong();
        c.selected = q.value(1).toLongLong();
    }
    return c;
}

qint64 folderTotal(const QSqlDatabase& db, qint64 folder)
{
    return platform::Database::scalar(db, ListWindowSql::FolderTotal, {folder}).toLongLong();
}

} // namespace

Counts statusTotals(const QSqlDatabase& db)
{
    return readCounts(platform::Database::exec(db, ListWindowSql::StatusTotals));
}

Counts folderCounts(const QSqlDatabase& db, qint64 folder)
{
    return readCounts(platform::Database::exec(db, ListWindowSql::FolderCounts, {folder}));
}

QHash<qint64, Counts> allFolderCounts(const QSqlDatabase& db)
{
    QHash<qint64, Counts> out;
    QSqlQuery q = platform::Database::exec(db, ListWindowSql::AllFolderCounts);
    // A folder without rows produces no group and so has no entry; callers get a missing key, not
    // zeros.
    while (q.next())
        out.insert(q.value(0).toLongLong(), Counts{q.value(1).toLongLong(), q.value(2).toLongLong()});
    return out;
}

QString ConteggiaDestinatatiGruppo(const QSqlDatabase& db, qint64 folder)
{
    try {
        const Counts c = folderCounts(db, folder);
        // E.g. 120 rows with 15 selected give "120|15".
        return QStringLiteral("%1|%2").arg(c.total).arg(c.selected);
    } catch (const platform::DatabaseError&) {
        return {};
    }
}

qint64 TotalCestino(const QSqlDatabase& db)
{
    return folderTotal(db, FolderKey::Bin);
}

qint64 TotalBlockList(const QSqlDatabase& db)
{
    return folderTotal(db, FolderKey::BlockList);
}

qint64 TotalSubscribe(const QSqlDatabase& db)
{
    return folderTotal(db, FolderKey::Subscriptions);
}

QString formatCount(qint64 n, const QLocale& locale)
{
    // The locale's own grouping, e.g. 1234567 shows as "1,234,567" in English and "1.234.567" in
    // Italian.
    return locale.toString(n);
}

} // namespace RecipientCounters
