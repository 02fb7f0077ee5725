/*
 * Brings an account database to the current schema in one transaction. Missing tables and indexes
 * are created, a newly made rule table gets the default rules, and a lower stored level is raised
 * to Version.
 */
#include "mailaccounts/AccountSchema.h"

#include "mailaccounts/AccountSql.h"
#include "mailaccounts/BounceRuleStore.h"
#include "platform/Database.h"

using platform::Database;

namespace AccountSchema {

void create(const QSqlDatabase& db)
{
    const int level = Database::scalar(db, AccountSql::UserVersion).toInt();
    const bool hadRules = Database::tables(db).contains(QStringLiteral("BR01_BOUNCE_RULE"));
    // Skips only when the level is current and the rule table exists. A current file whose rule
    // table was dropped is rebuilt and refilled.
    if (level >= Version && hadRules)
        return;
    platform::Transaction tx(db);
    for (const QString& sql :
         {AccountSql::CreateAccount, AccountSql::CreateSubRem, AccountSql::CreateBounce, AccountSql::CreateBounceRule,
          AccountSql::IndexAccountEmail, AccountSql::IndexSubRemEmail, AccountSql::IndexBounceEmail})
        Database::exec(db, sql);
    // A new rule table starts with the usual returned-mail notices.
    if (!hadRules) {
        BounceRuleStore store(db);
        for (const BounceRule& r : BounceRuleStore::defaults())
            store.save(r);
    }
    if (level < Version)
        Database::exec(db, AccountSql::SetUserVersion1);
    tx.commit();
}

} // namespace AccountSchema
