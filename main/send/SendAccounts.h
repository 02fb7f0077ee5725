#pragma once

#include "main/send/MailingStart.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

// The sender accounts of the account database as the send window needs them.
class SendAccounts
{
public:
    // Accounts whose last connection test passed, in the database's order.
    static QList<SendAccount> listTested(const QSqlDatabase& accountDb, QString* error = nullptr);
    // One account by id (whatever its test state), or nullopt.
    static std::optional<SendAccount> load(const QSqlDatabase& accountDb, qint64 id, QString* error = nullptr);
};
