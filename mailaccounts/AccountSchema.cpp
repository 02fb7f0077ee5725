#include "mailaccounts/AccountSchema.h"

#include "mailaccounts/AccountSql.h"
#include "platform/Database.h"

using platform::Database;

namespace AccountSchema {

void create(const QSqlDatabase& db)
{
    const int level = Database::scalar(db, AccountSql::UserVersion).toInt();
    if (level >= Version && Database::tables(db).contains(QStringLiteral("BR01_BOUNCE_RULE")))
        return;
    platform::Transaction tx(db);
    for (const QString& sql :
         {AccountSql::CreateAccount, AccountSql::CreateSubRem, AccountSql::CreateBounce, AccountSql::CreateBounceRule,
          AccountSql::IndexAccountEmail, AccountSql::IndexSubRemEmail, AccountSql::IndexBounceEmail})
        Database::exec(db, sql);
    if (level < Version)
        Database::exec(db, AccountSql::SetUserVersion1);
    tx.commit();
}

} // namespace AccountSchema
