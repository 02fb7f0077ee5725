/*
 * Creates the SMS tables from the statement lists in SmsSchemaSql, each database in one
 * transaction that a throw from any statement abandons before commit.
 */
#include "main/sms/SmsSchema.h"

#include "main/sms/SmsSchemaSql.h"
#include "platform/Database.h"

namespace SmsSchema {

namespace {

// Runs the statements in list order, since a later statement may rely on a table an earlier one
// made.
void run(const QSqlDatabase& db, const QStringList& statements)
{
    platform::Transaction tx(db);
    for (const QString& sql : statements)
        platform::Database::exec(db, sql);
    tx.commit();
}

} // namespace

void createAccounts(const QSqlDatabase& db)
{
    run(db, SmsSchemaSql::CreateAccounts);
}

void createHistory(const QSqlDatabase& db)
{
    platform::Transaction tx(db);
    for (const QString& sql : SmsSchemaSql::CreateHistory)
        platform::Database::exec(db, sql);
    // Runs after the CREATE statements so the tables exist. A newly made file already has each
    // added column and so gets no ALTER.
    for (const SmsSchemaSql::AddedColumn& c : SmsSchemaSql::AddedHistoryColumns) {
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        if (!platform::Database::hasColumn(db, table, column))
            platform::Database::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                             .arg(table, column, QString::fromLatin1(c.definition)));
    }
    tx.commit();
}

} // namespace SmsSchema
