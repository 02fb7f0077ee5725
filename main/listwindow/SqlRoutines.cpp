/*
 * Answers small questions about list databases through platform::Database, and builds the grid's
 * SELECT from a layout file. The three queries catch platform::DatabaseError and turn it into the
 * error text, returning 0 or false. Every error pointer may be null.
 */
#include "main/listwindow/SqlRoutines.h"

#include "main/listwindow/GridLayout.h"
#include "main/listwindow/ListWindowSql.h"
#include "platform/CaseFold.h"
#include "platform/Database.h"

#include <QAtomicInt>
#include <QFileInfo>

namespace SqlRoutines {

qint64 GetLastID(const QSqlDatabase& db, const QString& table, QString* error)
{
    // The table name must appear in this fixed list before it is quoted into the SQL, so no other
    // name ever reaches the statement.
    static const QStringList known = {QStringLiteral("tb_destinatari"), QStringLiteral("tb_gruppi"),
                                      QStringLiteral("tb_subscribe")};
    if (!known.contains(table)) {
        if (error)
            *error = QStringLiteral("unknown table %1").arg(table);
        return 0;
    }
    try {
        const QVariant v =
            platform::Database::scalar(db, ListWindowSql::LastId.arg(platform::Database::quoteIdentifier(table)));
        // A null scalar is reported as an empty table rather than as id 0.
        if (v.isNull()) {
            if (error)
                *error = QStringLiteral("%1 holds no row").arg(table);
            return 0;
        }
        return v.toLongLong();
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
        return 0;
    }
}

bool TableExists(const QString& path, const QString& table, QString* error)
{
    // The atomic counter gives each call its own connection name, so calls made at the same time
    // never replace each other's connection.
    static QAtomicInt counter;
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("%1: the file does not exist").arg(path);
        return false;
    }
    const QString name = QStringLiteral("pm_tableexists_%1").arg(counter.fetchAndAddRelaxed(1));
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            if (error)
                *error = QStringLiteral("%1: cannot be opened").arg(path);
        } else {
            try {
                // When no row comes back, the variant is invalid, which means the table is absent.
                found = platform::Database::scalar(db, ListWindowSql::TableNamed, {table}).isValid();
            } catch (const platform::DatabaseError& e) {
                if (error)
                    *error = e.text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

bool Presente_in_BlockList(const QSqlDatabase& db, const QString& email, QString* error)
{
    // An empty address returns false without running a query and without setting the error.
    if (email.isEmpty())
        return false;
    try {
        const platform::CaseFold::Condition c = platform::CaseFold::equals(QStringLiteral("email"), email);
        return platform::Database::scalar(db, ListWindowSql::InBlockList.arg(c.sql), c.values).isValid();
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

QString SELECT_TUTTI_CAMPI(const QString& layoutPath, QStringList* keys, QString* error)
{
    GridLayout layout;
    if (!GridLayout::read(layoutPath, &layout, error))
        return {};
    const QStringList k = layout.dataKeys();
    if (keys)
        *keys = k;
    // The keys are joined in the layout's order. The same list is handed back in *keys, so column
    // positions in the result match it.
    return QStringLiteral("SELECT ") + k.join(QStringLiteral(", ")) + QStringLiteral("\r\n FROM tb_destinatari \r\n");
}

} // namespace SqlRoutines
