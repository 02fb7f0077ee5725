/*
 * Wraps the platform database backup for the account database: backup copies the file unchanged,
 * while check and restore first test a file against the three account tables, and each platform
 * result is reduced to ok and error.
 */
#include "accounts/AccountBackup.h"

#include "mailaccounts/AccountSql.h"
#include "platform/DatabaseBackup.h"

namespace AccountBackup {

namespace {

QList<platform::DatabaseBackup::Table> accountTables()
{
    return {{QStringLiteral("AC01_ACCOUNT"), AccountSql::CreateAccount},
            {QStringLiteral("SR01_SUBREM_IMP"), AccountSql::CreateSubRem},
            {QStringLiteral("BC01_BOUNCE_IMP"), AccountSql::CreateBounce}};
}

Result from(const platform::DatabaseBackup::Result& r)
{
    return {r.ok, r.error};
}

// Names the expected kind of file in the platform's messages.
const QString kKind = QStringLiteral("an account database");

} // namespace

Result backup(const QString& accountFile, const QString& target)
{
    return from(platform::DatabaseBackup::backup(accountFile, target));
}

Result check(const QString& file)
{
    return from(platform::DatabaseBackup::check(file, accountTables(), kKind));
}

Result restore(const QString& accountFile, const QString& source)
{
    return from(platform::DatabaseBackup::restore(accountFile, source, accountTables(), kKind));
}

} // namespace AccountBackup
