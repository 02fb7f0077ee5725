#include "main/listwindow/BulkWork.h"

#include "main/export/ListCheckpoint.h"
#include "main/frame/ListDatabaseSql.h"
#include "platform/Database.h"

#include <QAtomicInteger>
#include <QSqlQuery>

#include <sqlite3.h>

using platform::Database;

namespace {

QVariant swapPragma(const QSqlDatabase& db, const QString& name, const QString& value)
{
    const QVariant previous = Database::scalar(db, QStringLiteral("PRAGMA %1").arg(name));
    Database::exec(db, QStringLiteral("PRAGMA %1 = %2").arg(name, value));
    return previous;
}

void restorePragma(const QSqlDatabase& db, const QString& name, const QVariant& value)
{
    if (!value.isValid())
        return;
    try {
        Database::exec(db, QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value.toLongLong()));
    } catch (const platform::DatabaseError&) {
    }
}

} // namespace

BulkWork::BulkWork(const QSqlDatabase& db) : m_db(db)
{
    try {
        m_cacheSize = swapPragma(m_db, QStringLiteral("cache_size"), QStringLiteral("-%1").arg(CacheKiB));
        m_autoCheckpoint = swapPragma(m_db, QStringLiteral("wal_autocheckpoint"), QStringLiteral("0"));
        // Index builds sort on helper threads.
        m_threads = swapPragma(m_db, QStringLiteral("threads"), QStringLiteral("4"));
    } catch (const platform::DatabaseError&) {
    }
}

BulkWork::~BulkWork()
{
    restorePragma(m_db, QStringLiteral("threads"), m_threads);
    restorePragma(m_db, QStringLiteral("cache_size"), m_cacheSize);
    if (m_autoCheckpoint.isValid()) {
        restorePragma(m_db, QStringLiteral("wal_autocheckpoint"), m_autoCheckpoint);
        // Only when nothing is left open on the connection: a transaction of
        // the caller that goes on gets the checkpoint when it commits.
        if (m_db.isOpen() && sqlite3_get_autocommit(Database::handle(m_db)))
            ListCheckpoint::inBackground(Database::fileOf(m_db));
    }
    try {
        Database::exec(m_db, QStringLiteral("PRAGMA shrink_memory"));
    } catch (const platform::DatabaseError&) {
    }
}

namespace {
QAtomicInteger<qint64> minRowsToRebuild{BulkWork::RebuildMinRows};
}

qint64 BulkWork::rebuildMinRows()
{
    return minRowsToRebuild.loadRelaxed();
}

void BulkWork::setRebuildMinRows(qint64 rows)
{
    minRowsToRebuild.storeRelaxed(rows);
}

bool BulkWork::rebuilds(qint64 rows, qint64 total, Indexes indexes)
{
    // Keeping the folder indexes up to date costs about four times as much per
    // row changed as making them again costs per row of the list; for the one
    // index of sel (whole numbers only), about twice as much.
    const qint64 share = indexes == Indexes::Selection ? 2 : 4;
    return rows >= rebuildMinRows() && rows * share >= total;
}

qint64 BulkWork::run(const QString& sql, const QVariantList& values, qint64 rows, Indexes indexes,
                     const QString& walkSql) const
{
    struct Dropped
    {
        QString name;
        QString create;
        bool hadStats;
    };
    QList<Dropped> dropped;
    if (rows >= rebuildMinRows() &&
        rebuilds(rows, Database::scalar(m_db, ListDatabaseSql::RecipientRows).toLongLong(), indexes)) {
        // The pages of a dropped index go back to the file unwritten: every
        // entry is made again from the rows, so there is nothing to wipe.
        const QVariant secureDelete = swapPragma(m_db, QStringLiteral("secure_delete"), QStringLiteral("FAST"));
        const bool stats = Database::scalar(m_db, ListDatabaseSql::StatTableExists).isValid();
        const int count = indexes == Indexes::Folder ? ListDatabaseSql::FolderIndexCount
                                                     : static_cast<int>(std::size(ListDatabaseSql::RecipientIndexes));
        for (int i = 0; i < count; ++i) {
            const auto& index = ListDatabaseSql::RecipientIndexes[i];
            if (indexes == Indexes::Selection && qstrcmp(index.name, ListDatabaseSql::SelectionIndex) != 0)
                continue;
            const QString name = QString::fromLatin1(index.name);
            if (!Database::scalar(m_db, ListDatabaseSql::IndexExists, {name}).isValid())
                continue;
            const bool hadStats = stats && Database::scalar(m_db, ListDatabaseSql::IndexHasStats, {name}).isValid();
            Database::exec(m_db, QStringLiteral("DROP INDEX %1").arg(name));
            dropped.append({name, QString::fromLatin1(index.create), hadStats});
        }
        restorePragma(m_db, QStringLiteral("secure_delete"), secureDelete);
    }
    QSqlQuery q = Database::exec(m_db, dropped.isEmpty() || walkSql.isEmpty() ? sql : walkSql, values);
    const qint64 changed = q.numRowsAffected();
    q.finish();
    // Each index is then made by a sort: a small cache lets the sort run in
    // pieces on the helper threads, which a large one would keep to a single
    // piece.
    if (!dropped.isEmpty())
        Database::exec(m_db, QStringLiteral("PRAGMA cache_size = -%1").arg(SortCacheKiB));
    for (const Dropped& d : dropped) {
        Database::exec(m_db, d.create);
        // A list whose indexes had statistics keeps them for the planner.
        if (d.hadStats)
            Database::exec(m_db, QStringLiteral("ANALYZE %1").arg(d.name));
    }
    return changed;
}

void BulkWork::waitForCheckpoints()
{
    ListCheckpoint::waitForAll();
}
