/*
 * Runs the recipient grid's commands as SQL on the list database. Each command sits in a
 * Transaction that is committed only after all of its statements succeed. Single-row moves go
 * through runCounted. Folder-wide moves, deletions and selection changes first read the folder's
 * counts with FolderCounts and pass a row count to BulkWork. undo reads a row's origin and, when
 * needed, creates a group through the caller's GroupCreator before moving the row back.
 */
#include "main/listwindow/GridCommands.h"

#include "main/listwindow/BulkWork.h"
#include "main/listwindow/FolderKey.h"
#include "main/listwindow/ListWindowSql.h"
#include "platform/Database.h"

using platform::Database;
using platform::Transaction;

namespace GridCommands {

namespace {

qint64 affected(QSqlQuery& q)
{
    return q.numRowsAffected();
}

qint64 runCounted(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    BulkWork bulk(db);
    Transaction t(db);
    QSqlQuery q = Database::exec(db, sql, values);
    const qint64 n = affected(q);
    t.commit();
    return n;
}

// A move or deletion of the rows of a folder (all, or its selected ones):
// counted first, so that one of most of the list makes its indexes again.
qint64 runFolderChange(const QSqlDatabase& db, const QString& sql, const QVariantList& values, qint64 folder,
                       bool selectedOnly, BulkWork::Indexes indexes)
{
    BulkWork bulk(db);
    Transaction t(db);
    QSqlQuery c = Database::exec(db, ListWindowSql::FolderCounts, {folder});
    // Column 0 of FolderCounts is read as the folder's rows and column 1 as its selected rows;
    // with no result row, nothing runs and 0 is returned.
    const qint64 rows = c.next() ? c.value(selectedOnly ? 1 : 0).toLongLong() : 0;
    // The count query is released before bulk.run issues further statements on the same
    // connection.
    c.finish();
    const qint64 n = rows > 0 ? bulk.run(sql, values, rows, indexes) : 0;
    t.commit();
    return n;
}

} // namespace

qint64 insertGroup(const QSqlDatabase& db, const QString& name, qint64 parent)
{
    // Names are cut to their first 50 characters.
    QSqlQuery q = Database::exec(db, ListWindowSql::InsertGroup, {name.left(50), parent});
    return q.lastInsertId().toLongLong();
}

qint64 newRecipient(const QSqlDatabase& db, qint64 folder)
{
    Transaction t(db);
    QSqlQuery q = Database::exec(db, ListWindowSql::InsertNew, {folder, PlaceholderEmail});
    const qint64 id = q.lastInsertId().toLongLong();
    t.commit();
    return id;
}

qint64 duplicate(const QSqlDatabase& db, qint64 id)
{
    Transaction t(db);
    QSqlQuery q = Database::exec(db, ListWindowSql::Duplicate, {id});
    // Any count other than 1 means the id matched no row; throwing before commit leaves the
    // transaction uncommitted.
    if (q.numRowsAffected() != 1)
        throw platform::DatabaseError(Database::fileOf(db), ListWindowSql::Duplicate,
                                      QStringLiteral("recipient %1 does not exist").arg(id));
    const qint64 newId = q.lastInsertId().toLongLong();
    t.commit();
    return newId;
}

void deleteOne(const QSqlDatabase& db, qint64 folder, const QString& folderName, qint64 id)
{
    // In the bin the row is deleted; anywhere else it moves to the bin, with the folder id and
    // name passed along for its origin.
    if (folder == FolderKey::Bin)
        runCounted(db, ListWindowSql::DeleteOneForGood, {id});
    else
        runCounted(db, ListWindowSql::MoveOne, {FolderKey::Bin, folder, folderName, id, folder});
}

void blockOne(const QSqlDatabase& db, qint64 folder, const QString& folderName, qint64 id)
{
    runCounted(db, ListWindowSql::MoveOne, {FolderKey::BlockList, folder, folderName, id, folder});
}

qint64 undo(const QSqlDatabase& db, qint64 id, const GroupCreator& createGroup)
{
    // Without a creator, the group row is inserted directly on the same db, which is captured by
    // reference.
    const GroupCreator create =
        createGroup ? createGroup : [&db](const QString& name, qint64 parent) { return insertGroup(db, name, parent); };
    Transaction t(db);
    QSqlQuery r = Database::exec(db, ListWindowSql::ReadOrigin, {id});
    if (!r.next())
        throw platform::DatabaseError(Database::fileOf(db), ListWindowSql::ReadOrigin,
                                      QStringLiteral("recipient %1 does not exist").arg(id));
    const QVariant origin = r.value(0);
    r.finish();
    qint64 g = 0;
    // A null origin sends the row to one new "Restored Group" under the root, and AdoptOriginless
    // is given that group's id and name.
    if (origin.isNull()) {
        g = create(RestoredGroup, 0);
        Database::exec(db, ListWindowSql::AdoptOriginless, {g, RestoredGroup});
    } else {
        g = origin.toLongLong();
    }
    // The block list, subscriptions and 0 count as existing without a lookup. Any other origin
    // that GroupExists finds no value for gets a new group: origin 17 gives "Restored Group 17",
    // and ReassignOrigin moves the origin 17 references to it.
    if (g != FolderKey::BlockList && g != FolderKey::Subscriptions && g != 0 &&
        !Database::scalar(db, ListWindowSql::GroupExists, {g}).isValid()) {
        const QString name = RestoredGroup + QLatin1Char(' ') + QString::number(g);
        const qint64 h = create(name, 0);
        Database::exec(db, ListWindowSql::ReassignOrigin, {h, name, g});
        g = h;
    }
    Database::exec(db, ListWindowSql::MoveBack, {g, id});
    t.commit();
    return g;
}

qint64 setSelection(const QSqlDatabase& db, qint64 folder, bool selected)
{
    const int v = selected ? 1 : 0;
    BulkWork bulk(db);
    Transaction t(db);
    QSqlQuery c = Database::exec(db, ListWindowSql::FolderCounts, {folder});
    // Rows to change: when selecting, all minus those already selected (100 rows with 30 selected
    // gives 70); when clearing, the selected count.
    const qint64 rows =
        c.next() ? (selected ? c.value(0).toLongLong() - c.value(1).toLongLong() : c.value(1).toLongLong()) : 0;
    c.finish();
    // The values follow SetSelFolder's placeholders (value, folder, value), and SetSelFolderWalk
    // goes to BulkWork as the second statement.
    const qint64 n = bulk.run(ListWindowSql::SetSelFolder, {v, folder, v}, rows, BulkWork::Indexes::Selection,
                              ListWindowSql::SetSelFolderWalk);
    t.commit();
    return n;
}

qint64 emptyFolder(const QSqlDatabase& db, qint64 folder, const QString& folderName)
{
    if (folder == FolderKey::Bin)
        return runFolderChange(db, ListWindowSql::EmptyBin, {}, folder, false, BulkWork::Indexes::All);
    return runFolderChange(db, ListWindowSql::MoveFolder, {FolderKey::Bin, folder, folderName, folder}, folder, false,
                           BulkWork::Indexes::Folder);
}

qint64 deleteSelected(const QSqlDatabase& db, qint64 folder, const QString& folderName)
{
    if (folder == FolderKey::Bin)
        return runFolderChange(db, ListWindowSql::EmptyBinSelected, {}, folder, true, BulkWork::Indexes::All);
    return runFolderChange(db, ListWindowSql::MoveFolderSelected, {FolderKey::Bin, folder, folderName, folder}, folder,
                           true, BulkWork::Indexes::Folder);
}

qint64 blockSelected(const QSqlDatabase& db, qint64 folder, const QString& folderName)
{
    return runFolderChange(db, ListWindowSql::MoveFolderSelected, {FolderKey::BlockList, folder, folderName, folder},
                           folder, true, BulkWork::Indexes::Folder);
}

} // namespace GridCommands
