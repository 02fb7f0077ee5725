/*
 * Carries out confirmed user actions named by string keys: deleting a group, emptying the trash or
 * a folder, deleting or blocking selected recipients, acting on search results, and deleting
 * mailing history. run checks the key, reads the selected node, the root folder name and the found
 * ids from the views, calls one database routine, then refreshes the views that show the change.
 * Each database routine first requires an open connection, then works inside a Transaction or
 * through GridCommands and BulkWork. Mailing deletion removes the rows first and the detail
 * database files afterwards, and returns the paths it could not remove. ApriMailing only sets a
 * flag on the context.
 */
#include "main/frame/ConfirmedActions.h"
#include "main/listwindow/GridCommands.h"

#include "main/frame/ConfirmedActionsSql.h"
#include "main/frame/PostmireContext.h"
#include "main/listwindow/BulkWork.h"
#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <sqlite3.h>

using platform::Database;
using platform::DatabaseError;
using platform::Transaction;

const QString ConfirmedActions::ApriMailing = QStringLiteral("ApriMailing");
const QString ConfirmedActions::CancellaGruppo = QStringLiteral("CancellaGruppo");
const QString ConfirmedActions::GRUPPI_SvuotaCestino = QStringLiteral("GRUPPI_SvuotaCestino");
const QString ConfirmedActions::GRIGLIA_SvuotaCartella = QStringLiteral("GRIGLIA_SvuotaCartella");
const QString ConfirmedActions::GRIGLIA_CancellaSelezionati = QStringLiteral("GRIGLIA_CancellaSelezionati");
const QString ConfirmedActions::GRIGLIA_MoveToBlockListSelezionati =
    QStringLiteral("GRIGLIA_MoveToBlockListSelezionati");
const QString ConfirmedActions::HISTORY_DelAll = QStringLiteral("HISTORY_DelAll");
const QString ConfirmedActions::HISTORY_DelRiga = QStringLiteral("HISTORY_DelRiga");
const QString ConfirmedActions::SEARCH_CancellaSelezionati = QStringLiteral("SEARCH_CancellaSelezionati");
const QString ConfirmedActions::SEARCH_SvuotaCartella = QStringLiteral("SEARCH_SvuotaCartella");
const QString ConfirmedActions::SEARCH_MoveToBlockListSelezionati = QStringLiteral("SEARCH_MoveToBlockListSelezionati");

namespace {

// Every SQLite failure is thrown as a DatabaseError that carries the connection's file, the
// failing statement and SQLite's message.
void fail(const QSqlDatabase& db, const QString& statement, const QString& message)
{
    throw DatabaseError(Database::fileOf(db), statement, message);
}

void requireOpen(const QSqlDatabase& db, const char* name)
{
    // A connection that is missing or closed throws with no file and no statement, only a message
    // naming the connection.
    if (!db.isValid() || !db.isOpen())
        throw DatabaseError(QString(), QString(), QStringLiteral("%1 is not open").arg(QLatin1String(name)));
}

// Loads the found ids into the temporary table through SQLite directly: a
// search may find a million rows.
void loadFoundIds(const QSqlDatabase& db, const QList<qint64>& ids)
{
    // The temporary table is created and then emptied before loading, so ids left over from an
    // earlier call are never acted on.
    Database::exec(db, ConfirmedActionsSql::CreateFoundIds);
    Database::exec(db, ConfirmedActionsSql::ClearFoundIds);
    sqlite3* handle = Database::handle(db);
    sqlite3_stmt* stmt = nullptr;
    // One prepared statement is reused for every id: bind, step, reset.
    if (sqlite3_prepare_v2(handle, ConfirmedActionsSql::InsertFoundId, -1, &stmt, nullptr) != SQLITE_OK)
        fail(db, QString::fromLatin1(ConfirmedActionsSql::InsertFoundId), QString::fromUtf8(sqlite3_errmsg(handle)));
    for (qint64 id : ids) {
        sqlite3_bind_int64(stmt, 1, id);
        // The message is read before the statement is finalized, then thrown; ids after the
        // failing one are not inserted.
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_finalize(stmt);
            fail(db, QString::fromLatin1(ConfirmedActionsSql::InsertFoundId), message);
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// Removes a detail database with its journal files; a connection still open
// on it is closed first.
bool removeDetailDatabase(const QString& path)
{
    // A detail connection open on this very file is closed first, because it would hold the file
    // open; absolute paths are compared so relative and absolute spellings of the same file match.
    const QString detail = QString::fromLatin1(PostmireContext::CONN_HISTORYDETAIL);
    if (QSqlDatabase::contains(detail)) {
        const QString open = QSqlDatabase::database(detail, false).databaseName();
        if (!open.isEmpty() && QFileInfo(open).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
            Database::close(detail);
    }
    bool removed = true;
    // The database and its -wal and -shm files are removed; a file that does not exist counts as
    // removed.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString file = path + suffix;
        // Only a failure on the main file makes the result false; a journal file that cannot be
        // removed is ignored.
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = suffix.isEmpty() ? false : removed;
    }
    return removed;
}

} // namespace

// Keys map to numbers: C0 gives -1, B0 gives -2, S0 gives -3, and "K42" gives 42, which is valid.
// "Kabc", "K-1" and "X5" come back invalid with number 0. With no node, a default Folder is
// returned.
ConfirmedActions::Folder ConfirmedActions::folderOf(const std::optional<GroupViews::Node>& node)
{
    Folder folder;
    if (!node)
        return folder;
    folder.key = node->key;
    folder.name = node->name;
    if (folder.key == QLatin1String("C0")) {
        folder.number = -1;
    } else if (folder.key == QLatin1String("B0")) {
        folder.number = -2;
    } else if (folder.key == QLatin1String("S0")) {
        folder.number = -3;
    } else {
        bool ok = false;
        folder.number = folder.key.mid(1).toLongLong(&ok);
        // Only "K<id>" and "T0" name folders; anything else acts on nothing.
        if (!ok || folder.number < 0 || folder.key.isEmpty() ||
            (folder.key.front() != QLatin1Char('K') && !folder.isSearch()))
            return Folder{folder.key, folder.name, 0, false};
    }
    folder.valid = true;
    return folder;
}

bool ConfirmedActions::isKnownKey(const QString& key)
{
    // The key is compared with all eleven action names; any other key makes run return an outcome
    // whose ran flag is false.
    for (const QString* known :
         {&ApriMailing, &CancellaGruppo, &GRUPPI_SvuotaCestino, &GRIGLIA_SvuotaCartella, &GRIGLIA_CancellaSelezionati,
          &GRIGLIA_MoveToBlockListSelezionati, &HISTORY_DelAll, &HISTORY_DelRiga, &SEARCH_CancellaSelezionati,
          &SEARCH_SvuotaCartella, &SEARCH_MoveToBlockListSelezionati})
        if (key == *known)
            return true;
    return false;
}

ConfirmedActions::ConfirmedActions(PostmireContext& context) : m_context(context) {}

// ---- database parts ----

// Whole-folder changes go through the grid's bulk path, which makes a change of
// a large share of the list rebuild its indexes instead of rewriting them row by row.
void ConfirmedActions::emptyTrash(const QSqlDatabase& db)
{
    requireOpen(db, PostmireContext::CONN_DATA);
    // The trash is emptied as an ordinary folder whose number is the Trash target, with an empty
    // name.
    GridCommands::emptyFolder(db, qint64(Target::Trash), QString());
}

void ConfirmedActions::emptyFolder(const QSqlDatabase& db, const Folder& folder, bool selectedOnly)
{
    requireOpen(db, PostmireContext::CONN_DATA);
    // The open check comes first, so a closed connection throws even when the folder is invalid;
    // an invalid folder then does nothing.
    if (!folder.valid)
        return;
    if (selectedOnly)
        GridCommands::deleteSelected(db, folder.number, folder.name);
    else
        GridCommands::emptyFolder(db, folder.number, folder.name);
}

void ConfirmedActions::moveSelectedToBlockList(const QSqlDatabase& db, const Folder& folder)
{
    requireOpen(db, PostmireContext::CONN_DATA);
    if (!folder.valid)
        return;
    GridCommands::blockSelected(db, folder.number, folder.name);
}

void ConfirmedActions::moveFound(const QSqlDatabase& db, const QList<qint64>& ids, Target target, bool selectedOnly,
                                 const QString& rootName)
{
    requireOpen(db, PostmireContext::CONN_DATA);
    // Loading the ids, the move and the clearing all run in one transaction; if any step throws,
    // commit is never reached.
    Transaction transaction(db);
    loadFoundIds(db, ids);
    // The statement binds the root folder name and the target's number.
    Database::exec(db, selectedOnly ? ConfirmedActionsSql::MoveFoundSelected : ConfirmedActionsSql::MoveFound,
                   {rootName, qint64(target)});
    // The loaded ids are cleared before commit, so none stay behind for the next call.
    Database::exec(db, ConfirmedActionsSql::ClearFoundIds);
    transaction.commit();
}

QList<qint64> ConfirmedActions::EliminaNodiRecorsivi(const QSqlDatabase& db, qint64 groupId, QString* parentKey)
{
    requireOpen(db, PostmireContext::CONN_DATA);
    QList<qint64> deleted;
    // Ids of 0 or below name no real group, so nothing is deleted and the list is empty.
    if (groupId <= 0)
        return deleted;
    const BulkWork bulk(db);
    Transaction transaction(db);
    const QVariant parent = Database::scalar(db, ConfirmedActionsSql::SelectParent, {groupId});
    // No parent row means the group does not exist: an empty list is returned and the transaction
    // is never committed.
    if (!parent.isValid())
        return deleted;
    // The parent's tree key is K followed by its id; parent 7, for example, gives "K7".
    if (parentKey)
        *parentKey = QStringLiteral("K%1").arg(parent.toLongLong());
    Database::exec(db, ConfirmedActionsSql::CreateGroupIds);
    Database::exec(db, ConfirmedActionsSql::ClearGroupIds);
    // The subtree rooted at groupId is collected into the temporary table, and its ids are read
    // back as the return value.
    Database::exec(db, ConfirmedActionsSql::CollectSubtree, {groupId});
    QSqlQuery ids = Database::exec(db, ConfirmedActionsSql::SelectGroupIds);
    while (ids.next())
        deleted.append(ids.value(0).toLongLong());
    // finish releases the read before more statements run on the same connection.
    ids.finish();
    // A branch holding much of the list: its indexes are made again rather
    // than rewritten entry by entry.
    const qint64 rows = Database::scalar(db, ConfirmedActionsSql::CountGroupIdRows).toLongLong();
    // An empty subtree skips the bulk move; the groups are still deleted.
    if (rows > 0)
        bulk.run(ConfirmedActionsSql::MoveGroupsToTrash, {}, rows, BulkWork::Indexes::Folder);
    // The groups are deleted only after their rows have moved to the trash.
    Database::exec(db, ConfirmedActionsSql::DeleteGroups);
    Database::exec(db, ConfirmedActionsSql::ClearGroupIds);
    transaction.commit();
    return deleted;
}

QString ConfirmedActions::detailDatabasePath(const QString& historyFolder, qint64 id)
{
    QString folder = historyFolder;
    // A slash is added only when the folder is non-empty and lacks one: "hist" with id 12 gives
    // "hist/12.mdb", and an empty folder gives "12.mdb".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QString::number(id) + QStringLiteral(".mdb");
}

QStringList ConfirmedActions::deleteAllMailings(const QSqlDatabase& db, const QString& historyFolder)
{
    requireOpen(db, PostmireContext::CONN_HISTORYSTATS);
    QList<qint64> ids;
    {
        Transaction transaction(db);
        // The ids are read inside the same transaction as the deletes, so the file list matches
        // exactly the rows removed.
        QSqlQuery query = Database::exec(db, ConfirmedActionsSql::SelectMailingIds);
        while (query.next())
            ids.append(query.value(0).toLongLong());
        query.finish();
        Database::exec(db, ConfirmedActionsSql::DeleteAllAttachments);
        Database::exec(db, ConfirmedActionsSql::DeleteAllMailings);
        transaction.commit();
    }
    // Files cannot take part in the transaction: they go once the rows are gone.
    QStringList notRemoved;
    // With no history folder, the rows are still deleted but no file is touched.
    if (historyFolder.isEmpty())
        return notRemoved;
    for (qint64 id : std::as_const(ids)) {
        const QString path = detailDatabasePath(historyFolder, id);
        if (!removeDetailDatabase(path))
            notRemoved.append(path);
    }
    return notRemoved;
}

QStringList ConfirmedActions::deleteMailing(const QSqlDatabase& db, const QString& historyFolder, qint64 id)
{
    requireOpen(db, PostmireContext::CONN_HISTORYSTATS);
    {
        Transaction transaction(db);
        Database::exec(db, ConfirmedActionsSql::DeleteMailingAttachments, {id});
        Database::exec(db, ConfirmedActionsSql::DeleteMailing, {id});
        transaction.commit();
    }
    QStringList notRemoved;
    // An id of 0 or below still runs the row deletes, but no file is removed for it.
    if (historyFolder.isEmpty() || id <= 0)
        return notRemoved;
    const QString path = detailDatabasePath(historyFolder, id);
    if (!removeDetailDatabase(path))
        notRemoved.append(path);
    return notRemoved;
}

// ---- whole actions ----

QSqlDatabase ConfirmedActions::listDatabase() const
{
    return PostmireContext::connection(PostmireContext::CONN_DATA);
}

QSqlDatabase ConfirmedActions::historyDatabase() const
{
    return PostmireContext::connection(PostmireContext::CONN_HISTORYSTATS);
}

void ConfirmedActions::refreshSpecialLabel(const Folder& folder)
{
    GroupViews* groups = m_context.views.groups;
    // Without a groups view there is no label to refresh.
    if (!groups)
        return;
    if (folder.key == QLatin1String("T0"))
        groups->refreshSearchLabel();
    else if (folder.key == QLatin1String("S0"))
        groups->refreshSubscriptionsLabel();
    else if (folder.key == QLatin1String("B0"))
        groups->refreshBlockListLabel();
}

// For an unknown key the outcome comes back with ran false; exceptions from the database routines
// propagate to the caller once ran has been set.
ConfirmedActions::Outcome ConfirmedActions::run(const QString& key)
{
    Outcome outcome;
    if (!isKnownKey(key))
        return outcome;
    outcome.ran = true;
    MainViews& views = m_context.views;
    // The selected folder, root name and found ids are read once, before any action changes the
    // views.
    const Folder folder = folderOf(views.groups ? views.groups->selectedNode() : std::nullopt);
    const QString rootName = views.groups ? views.groups->rootFolderName() : QString();
    const QList<qint64> found = views.list ? views.list->foundIds() : QList<qint64>();

    // After search results have moved, the search is run again, and the trash or block-list label
    // plus the search label are refreshed.
    auto refreshAfterSearch = [&](bool toTrash) {
        if (views.list)
            views.list->rerunSearch();
        if (views.groups) {
            if (toTrash)
                views.groups->refreshTrashLabel();
            else
                views.groups->refreshBlockListLabel();
            views.groups->refreshSearchLabel();
        }
    };

    if (key == ApriMailing) {
        m_context.RISPOSTA_APRI_MAILING = true;
    } else if (key == CancellaGruppo) {
        // Only a real group is deleted; an invalid folder, the search results or a special folder
        // (number 0 or below) leave the outcome as it is.
        if (!folder.valid || folder.isSearch() || folder.number <= 0)
            return outcome;
        QString parentKey;
        const QList<qint64> deleted = EliminaNodiRecorsivi(listDatabase(), folder.number, &parentKey);
        // If nothing was deleted, the views are not touched.
        if (deleted.isEmpty())
            return outcome;
        if (views.groups)
            views.groups->groupsDeleted(deleted, parentKey);
        if (views.list)
            views.list->recount();
        if (views.groups)
            views.groups->refreshTrashLabel();
    } else if (key == GRUPPI_SvuotaCestino) {
        emptyTrash(listDatabase());
        if (views.list)
            views.list->requeryGrid();
        if (views.groups)
            views.groups->refreshTrashLabel();
    } else if (key == GRIGLIA_SvuotaCartella || key == GRIGLIA_CancellaSelezionati) {
        const bool selectedOnly = key == GRIGLIA_CancellaSelezionati;
        if (folder.isSearch()) {
            // The search results are no folder of their own: act on what was found.
            moveFound(listDatabase(), found, Target::Trash, selectedOnly, rootName);
            refreshAfterSearch(true);
            return outcome;
        }
        emptyFolder(listDatabase(), folder, selectedOnly);
        if (views.list) {
            views.list->requeryGrid();
            // The grid is requeried in every case; only emptying the whole trash (number -1) skips
            // the recount.
            if (folder.number != -1 || selectedOnly)
                views.list->recount();
        }
        if (views.groups)
            views.groups->refreshTrashLabel();
        // For the search, subscriptions or block-list folder, that folder's own label is refreshed
        // as well.
        refreshSpecialLabel(folder);
    } else if (key == GRIGLIA_MoveToBlockListSelezionati) {
        if (folder.isSearch()) {
            // Search results always go to the block list in selected-only mode.
            moveFound(listDatabase(), found, Target::BlockList, true, rootName);
            refreshAfterSearch(false);
            return outcome;
        }
        moveSelectedToBlockList(listDatabase(), folder);
        if (views.list) {
            views.list->requeryGrid();
            views.list->recount();
        }
        if (views.groups)
            views.groups->refreshBlockListLabel();
        refreshSpecialLabel(folder);
    } else if (key == SEARCH_CancellaSelezionati || key == SEARCH_SvuotaCartella) {
        moveFound(listDatabase(), found, Target::Trash, key == SEARCH_CancellaSelezionati, rootName);
        refreshAfterSearch(true);
    } else if (key == SEARCH_MoveToBlockListSelezionati) {
        moveFound(listDatabase(), found, Target::BlockList, true, rootName);
        refreshAfterSearch(false);
    } else if (key == HISTORY_DelAll) {
        HistoryViews* history = views.history;
        // The history view is kept from closing during the deletion and made closable again before
        // a failure is rethrown.
        if (history)
            history->setClosable(false);
        try {
            outcome.filesNotRemoved = deleteAllMailings(historyDatabase(), m_context.PATH_HISTORY);
        } catch (...) {
            if (history)
                history->setClosable(true);
            throw;
        }
        if (history) {
            history->refreshHistory();
            history->setClosable(true);
        }
    } else if (key == HISTORY_DelRiga) {
        const std::optional<qint64> id = views.history ? views.history->currentMailingId() : std::nullopt;
        // With no current mailing, nothing is deleted, but ran stays true.
        if (!id)
            return outcome;
        outcome.filesNotRemoved = deleteMailing(historyDatabase(), m_context.PATH_HISTORY, *id);
        if (views.history)
            views.history->refreshHistory();
    }
    return outcome;
}
