/*
 * Runs the search panel's commands over the rows a search found. count reads one scalar over the
 * search scope plus the fragment. The other three go through run, which executes one statement and
 * returns the number of rows it changed. Each command's own values are bound ahead of the
 * fragment's values.
 */
#include "main/listwindow/SearchCommands.h"

#include "main/listwindow/BulkWork.h"
#include "main/listwindow/ListWindowSql.h"
#include "platform/Database.h"

using platform::Database;

namespace SearchCommands {

namespace {

qint64 run(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    // The statement runs inside a BulkWork and a transaction. If exec throws, commit is never
    // reached and no count is returned.
    BulkWork bulk(db);
    platform::Transaction t(db);
    QSqlQuery q = Database::exec(db, sql, values);
    // The row count is taken from the query before the commit.
    const qint64 n = q.numRowsAffected();
    t.commit();
    return n;
}

} // namespace

qint64 count(const QSqlDatabase& db, const SqlFilter& filter)
{
    return Database::scalar(db, ListWindowSql::GridCount.arg(ListWindowSql::SearchScope + filter.sql), filter.values)
        .toLongLong();
}

qint64 setSelection(const QSqlDatabase& db, const SqlFilter& filter, bool selected)
{
    // The sel value is listed before the fragment's values, so the statement's own placeholder
    // must come before the fragment's placeholders.
    return run(db, ListWindowSql::SearchSetSel.arg(filter.sql), QVariantList{selected ? 1 : 0} + filter.values);
}

qint64 moveOne(const QSqlDatabase& db, qint64 id, qint64 target, const QString& rootName)
{
    return run(db, ListWindowSql::SearchMoveOne, {rootName, target, id});
}

qint64 moveFound(const QSqlDatabase& db, const SqlFilter& filter, qint64 target, bool onlySelected,
                 const QString& rootName)
{
    // OnlySelected is put in front of the fragment only when asked; otherwise the fragment alone
    // restricts the rows.
    const QString where = (onlySelected ? ListWindowSql::OnlySelected : QString()) + filter.sql;
    return run(db, ListWindowSql::SearchMove.arg(where), QVariantList{rootName, target} + filter.values);
}

} // namespace SearchCommands
