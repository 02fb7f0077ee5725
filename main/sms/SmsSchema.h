#pragma once

#include <QSqlDatabase>

// Creates the tables of the SMS databases that are missing, each database in
// one transaction. Throws platform::DatabaseError.
namespace SmsSchema {

// SMS account database ("pmr_accsms.mdb"): gateway accounts and the account
// scheduled runs use.
void createAccounts(const QSqlDatabase& db);
// SMS history database ("pmr_historysms.mdb"): campaigns and their messages;
// a file made before a column was added gets it.
void createHistory(const QSqlDatabase& db);

} // namespace SmsSchema
