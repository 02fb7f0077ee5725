#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

struct sqlite3;

namespace platform {

// A failed database step: which file, which statement, what SQLite said.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(QString file, QString statement, QString message);
    const QString& file() const { return m_file; }
    const QString& statement() const { return m_statement; }
    const QString& message() const { return m_message; }
    // "file: message (statement)", for the user and the log.
    QString text() const;

private:
    QString m_file;
    QString m_statement;
    QString m_message;
};

// SQLite files through Qt Sql. Every connection gets WAL, synchronous=NORMAL
// and a 5 s busy time-out; files made here and compacted copies get pages of
// PageSize bytes. Failures throw DatabaseError.
class Database
{
public:
    // Statements over a million rows touch a quarter of the pages the default
    // 4 KiB would need; a file once made keeps its page size.
    static constexpr int PageSize = 16384;

    // Opens (creating when missing) the file under the given connection name,
    // replacing an earlier connection of that name. A new file gets pages of
    // pageSize bytes (small files written a row at a time do better with 4096).
    static QSqlDatabase open(const QString& file, const QString& connectionName, int pageSize = PageSize);
    // Opens an existing file only; a missing file is an error, never created.
    static QSqlDatabase openExisting(const QString& file, const QString& connectionName);
    static void close(const QString& connectionName);

    // Runs one statement with bound values (positional "?" placeholders) and
    // returns the active query for reading.
    static QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant when no row.
    static QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    static QSqlQuery prepare(const QSqlDatabase& db, const QString& sql);
    // Runs a prepared query (values already bound); db names the file in errors.
    static void execPrepared(const QSqlDatabase& db, QSqlQuery& query);

    static void attach(const QSqlDatabase& db, const QString& file, const QString& alias);
    static void detach(const QSqlDatabase& db, const QString& alias);
    // Writes a compacted copy of the database to target (replaced when
    // present), with pages of PageSize bytes.
    static void vacuumInto(const QSqlDatabase& db, const QString& target);

    static QStringList tables(const QSqlDatabase& db);
    static QStringList columns(const QSqlDatabase& db, const QString& table);
    static bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

    // Double-quoted SQL identifier.
    static QString quoteIdentifier(const QString& name);
    // The file behind a connection, for error texts.
    static QString fileOf(const QSqlDatabase& db);
    // The SQLite handle of a connection, for hot bulk loops.
    static sqlite3* handle(const QSqlDatabase& db);
};

// Begins a transaction; rolls back on destruction unless commit() ran.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace platform
