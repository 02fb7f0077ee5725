/*
 * Copies whole SQLite files with SQLite's online backup API, on raw sqlite3 connections instead of
 * Qt ones. backup writes a copy into a work file beside the target and renames it into place only
 * when complete; check verifies a file's header, integrity and expected columns. restore runs
 * check, copies the source into a work file, brings that copy to the live database's page size
 * when they differ, and only then copies its pages into the live file. Each failure comes back as
 * a Result with error text, never as an exception.
 */
#include "platform/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::DatabaseBackup {

namespace {

constexpr int BusyTimeoutMs = 5000;

// One SQLite connection of this module, closed when it goes.
class Connection
{
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // On failure m_db may still hold a handle; message then reads its error text and close
    // releases it.
    bool open(const QString& file, int flags, QString* error)
    {
        const QByteArray path = QFile::encodeName(file);
        const int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            *error = QStringLiteral("%1: %2").arg(file, message(rc));
            return false;
        }
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
        return true;
    }
    void close()
    {
        // sqlite3_close_v2 lets the handle go even while statements or backup jobs on it are
        // unfinished, freeing it once they end.
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    sqlite3* db() const { return m_db; }
    // SQLite's last message for this connection, or the generic text for rc when there is no
    // handle.
    QString message(int rc) const
    {
        if (m_db)
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        return QString::fromUtf8(sqlite3_errstr(rc));
    }
    bool exec(const char* sql, QString* error)
    {
        char* msg = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
            return true;
        *error = QString::fromUtf8(msg ? msg : "");
        sqlite3_free(msg);
        return false;
    }
    // The first column of each row of a query.
    QStringList column(const QString& sql, QString* error)
    {
        QStringList values;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            *error = message(SQLITE_ERROR);
            return {};
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // A step error is reported, but the rows read before it are still returned.
        if (rc != SQLITE_DONE)
            *error = message(rc);
        sqlite3_finalize(stmt);
        return values;
    }
    int pageSize()
    {
        QString error;
        // The error is ignored: a failed read gives 0, which restore treats as an unknown page
        // size.
        return column(QStringLiteral("PRAGMA page_size"), &error).value(0).toInt();
    }

private:
    sqlite3* m_db = nullptr;
};

// Copies every page of source into destination in one step; the
// destination's write transaction makes it all or nothing.
bool copyPages(Connection& source, Connection& destination, QString* error)
{
    sqlite3_backup* job = sqlite3_backup_init(destination.db(), "main", source.db(), "main");
    if (!job) {
        *error = destination.message(SQLITE_ERROR);
        return false;
    }
    // -1 copies every page in one step; on busy or locked it retries up to 50 more times 100 ms
    // apart, about 5 s at most.
    int rc = sqlite3_backup_step(job, -1);
    for (int attempts = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && attempts < 50; ++attempts) {
        sqlite3_sleep(100);
        rc = sqlite3_backup_step(job, -1);
    }
    // Finish runs in every case to free the job; a step failure is reported ahead of the finish
    // code.
    const int finish = sqlite3_backup_finish(job);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    if (finish != SQLITE_OK) {
        *error = destination.message(finish);
        return false;
    }
    return true;
}

// A work file beside target that no one else uses.
QString workFile(const QString& target, const char* suffix)
{
    return target + QLatin1String(suffix);
}

void removeWork(const QString& file)
{
    // The empty suffix removes the file itself, the others SQLite's journal, write-ahead log and
    // shared-memory files beside it.
    for (const char* extra : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(extra));
}

// The columns a table gets from its CREATE statement.
QStringList schemaColumns(const QString& createSql)
{
    QStringList columns;
    // Takes each word that starts the body or follows a comma and is followed by white space:
    // "CREATE TABLE t (id INTEGER, name TEXT)" gives id and name.
    const int open = createSql.indexOf(u'(');
    const QString body = createSql.mid(open + 1);
    static const QRegularExpression name(QStringLiteral("(?:^|,)\\s*(\\w+)\\s"));
    auto it = name.globalMatch(body);
    while (it.hasNext())
        columns << it.next().captured(1);
    return columns;
}

} // namespace

Result backup(const QString& databaseFile, const QString& target)
{
    Result r;
    if (target.trimmed().isEmpty()) {
        r.error = QStringLiteral("No backup file was chosen");
        return r;
    }
    // Compared as absolute paths, so a relative and an absolute spelling of one file are caught.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(databaseFile).absoluteFilePath()) {
        r.error = QStringLiteral("The backup cannot replace the database itself");
        return r;
    }
    const QString work = workFile(target, ".part");
    // Clears what an earlier failed attempt may have left.
    removeWork(work);
    {
        Connection source;
        if (!source.open(databaseFile, SQLITE_OPEN_READONLY, &r.error))
            return r;
        Connection copy;
        if (!copy.open(work, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &r.error))
            return r;
        // A backup stands on its own: no write-ahead log beside it.
        if (!copyPages(source, copy, &r.error) || !copy.exec("PRAGMA journal_mode=DELETE", &r.error)) {
            r.error = QStringLiteral("%1: %2").arg(target, r.error);
            // Closed before removal so the work file is no longer held open.
            copy.close();
            removeWork(work);
            return r;
        }
    }
    // Both connections closed at the end of the block above, so only a finished copy is renamed
    // onto the target.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        r.error = QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        removeWork(work);
        return r;
    }
    r.ok = true;
    return r;
}

Result check(const QString& file, const QList<Table>& tables, const QString& kind)
{
    Result r;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("%1: %2").arg(file, f.errorString());
        return r;
    }
    const QByteArray head = f.read(16);
    f.close();
    // A database file starts with these 16 bytes, the last a zero byte; anything else is refused
    // before SQLite opens it.
    if (head != QByteArray("SQLite format 3\0", 16)) {
        r.error = QStringLiteral("%1 is not a database file").arg(file);
        return r;
    }
    Connection db;
    if (!db.open(file, SQLITE_OPEN_READONLY, &r.error))
        return r;
    QString error;
    const QStringList integrity = db.column(QStringLiteral("PRAGMA quick_check"), &error);
    // quick_check answers a single row "ok" when it finds nothing wrong; anything else lists the
    // problems it found.
    if (!error.isEmpty() || integrity != QStringList{QStringLiteral("ok")}) {
        r.error = QStringLiteral("%1 is damaged: %2").arg(file, error.isEmpty() ? integrity.join(u' ') : error);
        return r;
    }
    for (const Table& t : tables) {
        const QString& table = t.name;
        const QStringList have =
            db.column(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table), &error);
        if (!error.isEmpty()) {
            r.error = QStringLiteral("%1: %2").arg(file, error);
            return r;
        }
        const QSet<QString> present(have.begin(), have.end());
        for (const QString& column : schemaColumns(t.createSql)) {
            // Each column of the expected CREATE must exist; extra columns in the file are
            // allowed.
            if (!present.contains(column)) {
                r.error = have.isEmpty() ? QStringLiteral("%1 holds no table %2: it is not %3").arg(file, table, kind)
                                         : QStringLiteral("%1: the table %2 has no column %3").arg(file, table, column);
                return r;
            }
        }
    }
    r.ok = true;
    return r;
}

Result restore(const QString& databaseFile, const QString& source, const QList<Table>& tables, const QString& kind)
{
    Result r = check(source, tables, kind);
    if (!r.ok)
        return r;
    // check's ok is reset so each early return below reports failure.
    r.ok = false;
    // Restoring a file onto itself changes nothing and counts as success.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(databaseFile).absoluteFilePath()) {
        r.ok = true;
        return r;
    }
    Connection live;
    if (!live.open(databaseFile, SQLITE_OPEN_READWRITE, &r.error))
        return r;
    // The database keeps its write-ahead log and page size; a
    // backup of another page size is first brought to it in a work copy.
    const QString work = workFile(databaseFile, ".restore");
    removeWork(work);
    bool ok = false;
    {
        Connection from;
        if (!from.open(source, SQLITE_OPEN_READONLY, &r.error))
            return r;
        Connection copy;
        if (copy.open(work, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &r.error) && copyPages(from, copy, &r.error) &&
            copy.exec("PRAGMA journal_mode=DELETE", &r.error)) {
            const int livePage = live.pageSize();
            // Setting page_size and then running VACUUM rebuilds the copy with the live page size;
            // a live size of 0 could not be read, and the copy is used as it is.
            if (livePage > 0 && copy.pageSize() != livePage) {
                const QByteArray pragma = QByteArray("PRAGMA page_size=") + QByteArray::number(livePage);
                ok = copy.exec(pragma.constData(), &r.error) && copy.exec("VACUUM", &r.error);
            } else {
                ok = true;
            }
            // Pages go into the live file only after its page size and the copy's match.
            ok = ok && copyPages(copy, live, &r.error);
        }
    }
    // The work file goes whether or not the restore worked; its connections are already closed
    // here.
    removeWork(work);
    if (!ok) {
        r.error = QStringLiteral("%1: %2").arg(databaseFile, r.error);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace platform::DatabaseBackup
