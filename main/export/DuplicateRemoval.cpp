/*
 * Deletes the rows that repeat a recipient field's value, over the whole list or within one
 * folder, and surrounds the removal with UI steps reached through ListCleaningHooks. The field is
 * checked before it is spliced into the ExportSql text. runDelete runs the statements while
 * LargeDelete holds a larger page cache and automatic WAL checkpoints are off. The command
 * functions resolve the folder, run the removal under guarded so that errors land in
 * Outcome.error, then call afterRemoval.
 */
#include "main/export/DuplicateRemoval.h"

#include "main/export/ExportSql.h"
#include "main/export/ListCheckpoint.h"
#include "main/export/ListCleaningHooks.h"
#include "main/export/RecipientFields.h"
#include "platform/Database.h"

#include <stdexcept>

namespace {

// Trims and lowercases first, so " Email " gives "email". Only a name that passes isDuplicateField
// is returned, and it is the only text spliced into the SQL as a column.
QString checkedField(const QString& field)
{
    const QString f = field.trimmed().toLower();
    if (!RecipientFields::isDuplicateField(f))
        throw std::invalid_argument("not a field of the duplicate removal: " + field.toStdString());
    return f;
}

// A removal reaches rows all over the list: a larger page cache keeps the
// index pages it comes back to, and the copy of what it wrote into the list
// file runs in the background once it is committed.
class LargeDelete
{
public:
    explicit LargeDelete(const QSqlDatabase& db) : m_db(db)
    {
        try {
            m_cache = platform::Database::scalar(m_db, QStringLiteral("PRAGMA cache_size"));
            m_autoCheckpoint = platform::Database::scalar(m_db, QStringLiteral("PRAGMA wal_autocheckpoint"));
            platform::Database::exec(m_db, QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB));
            platform::Database::exec(m_db, QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        } catch (const platform::DatabaseError&) {
        }
    }
    // Errors are swallowed because this runs as a destructor. The background checkpoint is
    // requested only when the auto-checkpoint setting was read and restored.
    ~LargeDelete()
    {
        try {
            if (m_cache.isValid())
                platform::Database::exec(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(m_cache.toLongLong()));
            if (m_autoCheckpoint.isValid()) {
                platform::Database::exec(
                    m_db, QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(m_autoCheckpoint.toLongLong()));
                ListCheckpoint::inBackground(platform::Database::fileOf(m_db));
            }
        } catch (const platform::DatabaseError&) {
        }
    }
    LargeDelete(const LargeDelete&) = delete;
    LargeDelete& operator=(const LargeDelete&) = delete;

private:
    static constexpr int CacheKiB = 32 * 1024;
    QSqlDatabase m_db;
    QVariant m_cache;
    QVariant m_autoCheckpoint;
};

// The statements run as one transaction; returns the rows they removed. A
// single statement is one by itself: inside a transaction of ours, a
// statement that calls a function would keep a copy of every page it changes
// (a statement journal).
qint64 runDelete(const QSqlDatabase& db, const QStringList& statements, const QVariantList& values)
{
    // Declared before tx, so it is destroyed after it: the settings are restored and the
    // checkpoint requested only once the transaction has ended.
    const LargeDelete large(db);
    std::optional<platform::Transaction> tx;
    // Email passes two statements and gets one transaction; every other field passes one
    // statement, which runs alone.
    if (statements.size() > 1)
        tx.emplace(db);
    qint64 removed = 0;
    for (const QString& sql : statements) {
        QSqlQuery q = platform::Database::exec(db, sql, values);
        removed += q.numRowsAffected();
        q.finish();
    }
    if (tx)
        tx->commit();
    return removed;
}

template <class Work>
void guarded(DuplicateRemoval::Outcome& out, Work work)
{
    try {
        work();
    } catch (const platform::DatabaseError& e) {
        out.error = e.message();
    } catch (const std::exception& e) {
        out.error = QString::fromStdString(e.what());
    }
}

void finish(const DuplicateRemoval::Outcome& out, bool xShowMessage, QObject* owner)
{
    const ListCleaningHooks& hooks = ListCleaningHooks::instance();
    if (xShowMessage && hooks.showDuplicateResult)
        hooks.showDuplicateResult(out.error, owner);
}

} // namespace

qint64 DuplicateRemoval::removeInDatabase(const QSqlDatabase& db, const QString& field)
{
    const QString f = checkedField(field);
    // Email uses the two-step statements. Other fields use the single window-function statement,
    // with the column put into both %1 places.
    if (f == QLatin1String("email"))
        return runDelete(db, {ExportSql::DeleteDuplicateEmailsDatabase, ExportSql::DeleteDuplicateFoldedEmailsDatabase},
                         {});
    return runDelete(db, {ExportSql::DeleteDuplicatesDatabase.arg(f)}, {});
}

qint64 DuplicateRemoval::removeInFolder(const QSqlDatabase& db, const QString& field, qint64 folder)
{
    const QString f = checkedField(field);
    return runDelete(db, {ExportSql::DeleteDuplicatesFolder.arg(f)}, {folder});
}

// Accepts only "K" followed by a non-negative integer: "K12" gives 12, while "K", "Kx", "K-3" and
// "B0" give false. folder may be null to test the key only.
bool DuplicateRemoval::folderOfNodeKey(const QString& nodeKey, qint64* folder)
{
    if (nodeKey.size() < 2 || nodeKey.at(0) != u'K')
        return false;
    bool ok = false;
    const qint64 id = nodeKey.mid(1).toLongLong(&ok);
    if (!ok || id < 0)
        return false;
    if (folder)
        *folder = id;
    return true;
}

bool DuplicateRemoval::databaseCommandAvailable(const QString& nodeKey)
{
    return nodeKey == QLatin1String("K0");
}

// Needs a group id above zero, so the root "K0" enables only the whole-list command.
bool DuplicateRemoval::folderCommandAvailable(const QString& nodeKey)
{
    qint64 folder = 0;
    return folderOfNodeKey(nodeKey, &folder) && folder > 0;
}

// rejected must not be null. It is reset, and it is set to ran with an error only for text that is
// not a number, such as "abc". A missing current-node hook yields an empty key and so a silent
// nullopt. CurrentFolder is compared untrimmed, BlockList trimmed.
std::optional<qint64> DuplicateRemoval::resolveFolder(QString& ID_GRUPPO, Outcome* rejected)
{
    const ListCleaningHooks& hooks = ListCleaningHooks::instance();
    *rejected = Outcome();
    qint64 folder = 0;
    if (ID_GRUPPO == CurrentFolder) {
        const QString key = hooks.currentNodeKey ? hooks.currentNodeKey() : QString();
        // Only a group or the root folder has rows of its own to clean; the
        // search results and the special folders run nothing.
        if (!folderOfNodeKey(key, &folder))
            return std::nullopt;
        ID_GRUPPO = QString::number(folder);
        return folder;
    }
    bool ok = false;
    folder = ID_GRUPPO.trimmed().toLongLong(&ok);
    if (!ok) {
        rejected->ran = true;
        rejected->error = QStringLiteral("not a folder number: %1").arg(ID_GRUPPO);
        return std::nullopt;
    }
    if (ID_GRUPPO.trimmed() == BlockList && hooks.openFolder)
        hooks.openFolder(QStringLiteral("B0"));
    return folder;
}

// The view hooks run only after a successful removal, and each only if it is installed. An
// exception from them is caught by guarded and reported as the outcome's error.
void DuplicateRemoval::afterRemoval(Outcome& out, bool inFolder, bool xShowMessage, QObject* callHwnd)
{
    const ListCleaningHooks& hooks = ListCleaningHooks::instance();
    if (out.error.isEmpty()) {
        guarded(out, [&] {
            if (hooks.refreshGrid)
                hooks.refreshGrid();
            if (hooks.hideDuplicatePane)
                hooks.hideDuplicatePane();
            if (inFolder && hooks.refreshBlockListLabel)
                hooks.refreshBlockListLabel();
        });
    }
    finish(out, xShowMessage, callHwnd);
}

// ran is set before the attempt, so a failed removal gives ran true with an error, and ok()
// returns false.
DuplicateRemoval::Outcome DuplicateRemoval::EliminaDoppiDatabase(const QSqlDatabase& db,
                                                                 const QString& CampoDaControllare, bool xShowMessage,
                                                                 QObject* callHwnd)
{
    Outcome out;
    out.ran = true;
    guarded(out, [&] { out.removed = removeInDatabase(db, CampoDaControllare); });
    afterRemoval(out, false, xShowMessage, callHwnd);
    return out;
}

DuplicateRemoval::Outcome DuplicateRemoval::EliminaDoppiGruppo(const QSqlDatabase& db,
                                                               const QString& CampoDaControllare, QString& ID_GRUPPO,
                                                               bool xShowMessage, QObject* callHwnd)
{
    Outcome out;
    const std::optional<qint64> folder = resolveFolder(ID_GRUPPO, &out);
    if (!folder) {
        // A rejected ID_GRUPPO shows its message; a current node that is not a group stays silent.
        if (out.ran)
            finish(out, xShowMessage, callHwnd);
        return out;
    }
    out.ran = true;
    guarded(out, [&] { out.removed = removeInFolder(db, CampoDaControllare, *folder); });
    afterRemoval(out, true, xShowMessage, callHwnd);
    return out;
}
