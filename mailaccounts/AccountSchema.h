#pragma once

#include <QSqlDatabase>

// Tables of the account database "pmr_account.mdb": sender accounts, the two
// kinds of mailbox and the bounce rules. Creates what is missing and upgrades
// an older file in one transaction; running it again changes nothing.
namespace AccountSchema {

// Current schema level, kept in PRAGMA user_version.
inline constexpr int Version = 1;

void create(const QSqlDatabase& db);

} // namespace AccountSchema
