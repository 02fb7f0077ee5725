#include "main/sms/SmsSchema.h"

#include "main/sms/SmsSchemaSql.h"
#include "platform/Database.h"

namespace SmsSchema {

namespace {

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
    run(db, SmsSchemaSql::CreateHistory);
}

} // namespace SmsSchema
