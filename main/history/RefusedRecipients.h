#pragma once

#include <QSqlDatabase>
#include <QString>

// The failed recipients of a mailing that the mail server refused for good,
// and their copy into the block list of the open recipient list.
namespace RefusedRecipients {

// True when a detail row's outcome says that the server refused this very
// recipient permanently: a 5xx answer to its RCPT (outcome codes 4 and 5 of
// the send engine, "code - text: reply;address", with the address of the
// row). Cancelled sends, connection, login, sender or message failures,
// temporary (4xx) refusals, our own syntax and block-list checks and any
// other outcome are not refusals: one mailing with a wrong password must
// never block the whole list.
bool isPermanentRefusal(const QString& outcome, const QString& email);

struct CopyResult
{
    qint64 refused = 0; // distinct addresses refused for good
    qint64 added = 0;   // of them, not in the block list before
};

// Copies the addresses refused for good into the block list (folder -2),
// only those not blocked yet, in one transaction on the list database; the
// rows already in the block list stay as they are. Throws
// platform::DatabaseError; nothing is added then.
CopyResult copyToBlockList(const QSqlDatabase& detail, const QSqlDatabase& list);

} // namespace RefusedRecipients
