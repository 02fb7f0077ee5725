#include "platform/Database.h"

#include "platform/CaseFold.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

namespace platform {

DatabaseError::DatabaseError(QString file, QString statement, QString message)
    : std::runtime_error(QStringLiteral("%1: %2 (%3)").arg(file, message, statement).toStdString()),
      m_file(std::move(file)), m_statement(std::move(statement)), m_message(std::move(message))
{
}

QString DatabaseError::text() const
{
    if (m_statement.isEmpty())
        return QStringLiteral("%1: %2").arg(m_file, m_message);
    return QStringLiteral("%1: %2 (%3)").arg(m_file, m_message, m_statement);
}

namespace {

QString sqlMessage(const QSqlError& e)
{
    // databaseText is SQLite's own wording; the driver's text is used when SQLite gave none.
    QString m = e.databaseText();
    if (m.isEmpty())
        m = e.text();
    return m;
}

QSqlDatabase openImpl(const QString& file, const QString& connectionName, bool mustExist, int pageSize)
{
    // Checked before opening because SQLite would otherwise create an empty file at that path.
    if (mustExist && !QFileInfo(file).isFile())
        throw DatabaseError(file, {}, QStringLiteral("the database file does not exist"));
    // Clears an earlier connection of this name first, so addDatabase registers a fresh one under
    // it.
    Database::close(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    if (mustExist)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI=0"));
    if (!db.open()) {
        const QString msg = sqlMessage(db.lastError());
        // The handle is dropped before removeDatabase, so no copy of the connection is still alive
        // when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DatabaseError(file, {}, msg);
    }
    try {
        // A statement waits up to 5000 ms on a locked file before failing as busy.
        Database::exec(db, QStringLiteral("PRAGMA busy_timeout = 5000"));
        // Only a file still without its first page takes it: switching to WAL
        // writes that page.
        Database::exec(db, QStringLiteral("PRAGMA page_size = %1").arg(pageSize));
        Database::exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        Database::exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
        Database::exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
        // A file that is not a database fails here, not at first use.
        Database::exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Comparisons that ignore the case of every letter (CaseFold.h).
        if (!CaseFold::registerFunctions(Database::handle(db)))
            throw DatabaseError(file, {}, QStringLiteral("the text functions could not be added to the connection"));
    } catch (...) {
        // The half-set connection is closed and unregistered so the name can be reused, then the
        // same exception goes on.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

} // namespace

QSqlDatabase Database::open(const QString& file, const QString& connectionName, int pageSize)
{
    return openImpl(file, connectionName, false, pageSize);
}

QSqlDatabase Database::openExisting(const QString& file, const QString& connectionName)
{
    return openImpl(file, connectionName, true, PageSize);
}

void Database::close(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString Database::fileOf(const QSqlDatabase& db)
{
    return db.databaseName();
}

QSqlQuery Database::prepare(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // Forward-only stops the driver from keeping rows for scrolling back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DatabaseError(fileOf(db), sql, sqlMessage(q.lastError()));
    return q;
}

void Database::execPrepared(const QSqlDatabase& db, QSqlQuery& query)
{
    if (!query.exec())
        throw DatabaseError(fileOf(db), query.lastQuery(), sqlMessage(query.lastError()));
}

QSqlQuery Database::exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DatabaseError(fileOf(db), sql, sqlMessage(q.lastError()));
    // Values bind by position 0, 1, 2 to the "?" in the order they appear.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DatabaseError(fileOf(db), sql, sqlMessage(q.lastError()));
    return q;
}

QVariant Database::scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = exec(db, sql, values);
    if (q.next())
        return q.value(0);
    // No row gives an invalid QVariant, which differs from a row holding NULL only in isValid.
    return {};
}

void Database::attach(const QSqlDatabase& db, const QString& file, const QString& alias)
{
    // The file is bound as a value, but an alias cannot be bound, so it is quoted into the text.
    exec(db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdentifier(alias)), {file});
}

void Database::detach(const QSqlDatabase& db, const QString& alias)
{
    exec(db, QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(alias)));
}

void Database::vacuumInto(const QSqlDatabase& db, const QString& target)
{
    // VACUUM INTO refuses a non-empty existing file, so any target present is removed first; a
    // missing target passes.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw DatabaseError(target, {}, QStringLiteral("the existing file cannot be replaced"));
    // The copy is made with the page size the connection asks for.
    exec(db, QStringLiteral("PRAGMA page_size = %1").arg(PageSize));
    exec(db, QStringLiteral("VACUUM INTO ?"), {target});
}

QStringList Database::tables(const QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q = exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList Database::columns(const QSqlDatabase& db, const QString& table)
{
    QStringList names;
    QSqlQuery q = exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Database::hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    // Case-insensitive because SQLite treats column names without regard to case.
    return columns(db, table).contains(column, Qt::CaseInsensitive);
}

QString Database::quoteIdentifier(const QString& name)
{
    QString n = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

sqlite3* Database::handle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    // The driver hands the handle as a QVariant typed sqlite3*; anything else gives nullptr.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    // IMMEDIATE takes the write lock at once, so a busy file fails here instead of at the first
    // write.
    Database::exec(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // A destructor must not throw; the connection reports the state on next use.
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    Database::exec(m_db, QStringLiteral("COMMIT"));
    // m_open is cleared only after COMMIT succeeds, so a failed commit is still rolled back by the
    // destructor.
    m_open = false;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    // Cleared before ROLLBACK runs, so a failing rollback is not tried again by the destructor.
    m_open = false;
    Database::exec(m_db, QStringLiteral("ROLLBACK"));
}

} // namespace platform
