#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// Writes imported recipients in batches, one transaction per batch, with
// prepared statements on the list connection's own SQLite handle, and looks
// addresses up against the whole list (every folder, the rows of this import
// included). Columns are checked against the recipient columns an import may
// write before they reach the statement.
class RecipientWriter
{
public:
    // Committed frames cannot be rewritten in the write-ahead log, so every
    // commit makes the busy index pages cost once more: batches are large.
    static constexpr int BatchSize = 1000000;

    RecipientWriter(const QSqlDatabase& db, const QStringList& columns);
    ~RecipientWriter();
    RecipientWriter(const RecipientWriter&) = delete;
    RecipientWriter& operator=(const RecipientWriter&) = delete;

    bool prepare(QString* error);

    // Whether a row holds this address, compared without letter case (every
    // letter: the column's own comparison folds A-Z only).
    bool exists(const QString& email, QString* error);

    enum class Write { Ok, RowFailed, Fatal };
    // One row into the group; values in the order of the columns. A batch
    // is committed when full.
    Write insert(qint64 groupId, const QStringList& values, QString* error);
    // Commits the rows written since the last commit.
    bool commit(QString* error);
    // Drops the rows written since the last commit.
    void rollback();
    // Turns the automatic copy of the log into the file back on: it is off
    // while the writer lives, since batches rewrite the same index pages;
    // the owner copies them once at the end (MappedImport::checkpoint).
    void restoreAutoCheckpoint();

    qint64 committed() const { return m_committed; }
    qint64 pending() const { return m_pending; }

private:
    static constexpr int MaxFoldedLetters = 6;
    bool lookup(const QString& email, QString* error);
    bool begin(QString* error);
    QString lastError() const;

    QSqlDatabase m_db;
    QStringList m_columns;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_lookup = nullptr;
    sqlite3_stmt* m_range = nullptr;
    bool m_inTransaction = false;
    int m_autoCheckpoint = -1;
    qint64 m_pending = 0;
    qint64 m_committed = 0;
};
