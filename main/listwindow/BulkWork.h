#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Set-based statements over up to millions of rows. While one lives, the
// connection gets a larger page cache (index pages are read and written again
// and again otherwise) and no automatic checkpoint: the copy of the pages the
// statement wrote from the write-ahead log into the list file runs afterwards
// on a connection of its own in the background, so the command returns when
// its transaction is committed.
class BulkWork
{
public:
    explicit BulkWork(const QSqlDatabase& db);
    ~BulkWork();
    BulkWork(const BulkWork&) = delete;
    BulkWork& operator=(const BulkWork&) = delete;

    // Enough for the pages a statement touches over and over; more costs more
    // in fresh memory than it saves.
    static constexpr int CacheKiB = 32 * 1024;
    // While indexes are made again: the sort's pieces are this large.
    static constexpr int SortCacheKiB = 2 * 1024;
    // Below this many rows an index is always kept up to date row by row.
    static constexpr qint64 RebuildMinRows = 100000;

    enum class Indexes {
        Selection, // a change of sel: the index that holds it
        Folder,    // a move between folders: the indexes that hold id_grp
        All        // a deletion: every index of tb_destinatari
    };

    // Runs a statement that changes `rows` rows of tb_destinatari inside the
    // caller's transaction and returns the rows it changed. When those are a
    // large share of the list, the indexes the statement would rewrite entry
    // by entry are dropped first and made again afterwards (within the same
    // transaction, so a failure leaves them as they were). Throws
    // platform::DatabaseError. `walkSql`, when given, is the same statement
    // written to walk the table, run instead when the indexes are made again
    // (another index could otherwise lead it to every row one by one).
    qint64 run(const QString& sql, const QVariantList& values, qint64 rows, Indexes indexes,
               const QString& walkSql = QString()) const;

    // Whether a change of `rows` rows of a list of `total` goes through
    // dropping and making again the indexes.
    static bool rebuilds(qint64 rows, qint64 total, Indexes indexes = Indexes::Folder);
    // The smallest change that may do so (RebuildMinRows unless changed; tests
    // lower it to try the path on small lists).
    static qint64 rebuildMinRows();
    static void setRebuildMinRows(qint64 rows);

    // Waits until the background checkpoints started so far are done.
    static void waitForCheckpoints();

private:
    QSqlDatabase m_db;
    QVariant m_cacheSize;
    QVariant m_autoCheckpoint;
    QVariant m_threads;
};
