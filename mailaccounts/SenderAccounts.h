#pragma once

#include "mailaccounts/SenderAccount.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

class SmtpComponent;

// The sender accounts of the account database, and how one's security mode
// is handed to the SMTP component.
class SenderAccounts
{
public:
    // Accounts whose last connection test passed, in the database's order.
    // A database error gives the accounts read so far and *error.
    static QList<SenderAccount> listTested(const QSqlDatabase& accountDb, QString* error = nullptr);
    // One account by id (whatever its test state), or nullopt.
    static std::optional<SenderAccount> load(const QSqlDatabase& accountDb, qint64 id, QString* error = nullptr);

    // Port and secure layer of the account's mode (tipoSsl 0 to 3; AUTO keeps
    // the component's port). False, and the component untouched, for another mode.
    static bool applySecurity(SmtpComponent& smtp, const SenderAccount& account);
};
