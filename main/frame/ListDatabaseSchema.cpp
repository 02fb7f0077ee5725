/*
 * Describes and maintains the recipient list database. One column table, built once, serves the
 * name and width lookups. create, the 4.06 upgrade and ensureIndexes each work on a connection the
 * caller opened, inside one platform::Transaction committed as their last step. ControllaFormatoDB
 * instead opens the file by path on a read-only connection of its own, reads the table names and
 * removes that connection again.
 */
#include "main/frame/ListDatabaseSchema.h"

#include "main/frame/ListDatabaseSql.h"
#include "platform/Database.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace ListDatabaseSchema {

const QList<Column>& recipientColumns()
{
    // Built once, on the first call, as a function-local static. The order follows
    // CreateDestinatari: 34 columns in all (16 named ones, campo1-9, data1-3, ora1-3 and the last
    // three).
    static const QList<Column> columns = [] {
        QList<Column> c;
        auto add = [&c](const char* name, ColumnKind kind, int width = 0) {
            c.append({QString::fromLatin1(name), kind, width});
        };
        add("id", ColumnKind::Integer);
        add("id_grp", ColumnKind::Integer);
        add("sel", ColumnKind::YesNo);
        add("email", ColumnKind::Text, 255);
        add("rgs", ColumnKind::Text, 70);
        add("piva", ColumnKind::Text, 15);
        add("cog", ColumnKind::Text, 70);
        add("nom", ColumnKind::Text, 70);
        add("codfis", ColumnKind::Text, 20);
        add("ind", ColumnKind::Text, 255);
        add("cap", ColumnKind::Text, 10);
        add("loc", ColumnKind::Text, 70);
        add("prov", ColumnKind::Text, 70);
        add("tel", ColumnKind::Text, 15);
        add("fax", ColumnKind::Text, 15);
        add("cell", ColumnKind::Text, 15);
        for (int i = 1; i <= 9; ++i)
            c.append({QStringLiteral("campo%1").arg(i), ColumnKind::Text, 255});
        for (int i = 1; i <= 3; ++i)
            c.append({QStringLiteral("data%1").arg(i), ColumnKind::Date, 0});
        for (int i = 1; i <= 3; ++i)
            c.append({QStringLiteral("ora%1").arg(i), ColumnKind::Time, 0});
        add("delete_group_id", ColumnKind::Integer);
        add("delete_group_nome", ColumnKind::Text, 50);
        add("id_grp_v3", ColumnKind::Integer);
        return c;
    }();
    return columns;
}

bool isRecipientColumn(const QString& name)
{
    // Linear scan with an exact, case-sensitive compare: "email" is a column, "EMAIL" is not.
    for (const Column& c : recipientColumns())
        if (c.name == name)
            return true;
    return false;
}

int fieldWidth(const QString& name)
{
    // Non-text columns and unknown names both give 0, so 0 cannot tell them apart; "email" gives
    // 255.
    for (const Column& c : recipientColumns())
        if (c.name == name)
            return c.width;
    return 0;
}

void create(const QSqlDatabase& db)
{
    platform::Transaction tx(db);
    // Every statement uses IF NOT EXISTS, so on an existing list only what is missing is made.
    platform::Database::exec(db, ListDatabaseSql::CreateDestinatari);
    platform::Database::exec(db, ListDatabaseSql::CreateGruppi);
    platform::Database::exec(db, ListDatabaseSql::CreateSubscribe);
    for (const QString& sql : ListDatabaseSql::CreateIndexes)
        platform::Database::exec(db, sql);
    tx.commit();
}

namespace {

// Table names of a file, read on a read-only connection of our own so that
// the check never changes the file (no journal mode, no upgrade).
bool readTableNames(const QString& path, QStringList* names, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1: the file does not exist").arg(path);
        return false;
    }
    // A fresh number on each call gives each check its own connection name, so two checks at once,
    // from any thread, never share or replace a connection.
    static QAtomicInteger<int> counter;
    const QString connection = QStringLiteral("ControllaFormatoDB_%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // The handle lives only in this block, and the query is reset before close, so nothing
        // still uses the connection when removeDatabase runs after the block, whether or not the
        // open succeeded.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Read-only, so the check writes nothing. On a locked file SQLite retries for up to 5000
        // ms before giving up.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *error = QStringLiteral("%1: %2").arg(path, db.lastError().text());
        } else {
            QSqlQuery q(db);
            if (q.exec(ListDatabaseSql::TableNames)) {
                while (q.next())
                    names->append(q.value(0).toString());
                ok = true;
            } else {
                *error = QStringLiteral("%1: %2").arg(path, q.lastError().databaseText());
            }
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

QString ControllaFormatoDB(const QString& path, QString* error)
{
    QStringList names;
    QString reason;
    if (!readTableNames(path, &names, &reason)) {
        if (error)
            *error = reason;
        return FormatError;
    }
    const auto has = [&names](const char* table) {
        return names.contains(QString::fromLatin1(table), Qt::CaseInsensitive);
    };
    if (!has("tb_destinatari") || !has("tb_gruppi") || !has("tb_subscribe")) {
        if (error)
            *error = QStringLiteral("%1: not a recipient list").arg(path);
        return FormatError;
    }
    // Checked only after the three required tables, so tb_blocklist alone never makes a file count
    // as an older list.
    if (has("tb_blocklist"))
        return FormatOldVersion;
    return FormatOk;
}

QStringList AggiornoDatabaseVer406(const QSqlDatabase& db)
{
    QStringList added;
    const QStringList present = platform::Database::columns(db, QStringLiteral("tb_destinatari"));
    const auto has = [&present](const char* column) {
        return present.contains(QString::fromLatin1(column), Qt::CaseInsensitive);
    };
    // Nothing to add: returns the empty list without starting a transaction.
    if (has("delete_group_id") && has("delete_group_nome"))
        return added;
    platform::Transaction tx(db);
    if (!has("delete_group_id")) {
        platform::Database::exec(db, ListDatabaseSql::AddDeleteGroupId);
        added << QStringLiteral("delete_group_id");
    }
    // Example: a list that has delete_group_id but not delete_group_nome runs only the second
    // ALTER and returns just "delete_group_nome".
    if (!has("delete_group_nome")) {
        platform::Database::exec(db, ListDatabaseSql::AddDeleteGroupNome);
        added << QStringLiteral("delete_group_nome");
    }
    tx.commit();
    return added;
}

QStringList ensureIndexes(const QSqlDatabase& db)
{
    QStringList failed;
    platform::Transaction tx(db);
    for (const QString& sql : ListDatabaseSql::CreateIndexes) {
        // Each statement is caught on its own, so one failing index, such as one naming a column
        // the list lacks, does not stop the rest; its error text goes into the returned list.
        try {
            platform::Database::exec(db, sql);
        } catch (const platform::DatabaseError& e) {
            failed << e.text();
        }
    }
    // The old indexes go only once the ones that serve them are there.
    const qint64 serving = platform::Database::scalar(
                               db, ListDatabaseSql::CountIndexesNamed,
                               {QStringLiteral("ix_destinatari_grp_id_sel"), QStringLiteral("ix_destinatari_email")})
                               .toLongLong();
    // The count covers whichever of the two named indexes exist now, made here or earlier. The old
    // indexes are dropped only when both are present, so if ix_destinatari_email failed (count 1)
    // they stay.
    if (serving == 2) {
        for (const QString& sql : ListDatabaseSql::DropIndexes)
            platform::Database::exec(db, sql);
    }
    tx.commit();
    return failed;
}

} // namespace ListDatabaseSchema
