#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The subscription/removal mailboxes of the account database, as the
// unsubscribe links offer them: only mailboxes whose connection test
// succeeded are listed.
namespace RemovalMailboxes {

struct Mailbox
{
    qint64 id = 0;
    QString email;
};

struct List
{
    bool any = false; // the database holds at least one mailbox
    QVector<Mailbox> tested;
};

// False with the reason when the database cannot be read; *out then holds
// what was read before the failure.
bool list(const QSqlDatabase& accounts, List* out, QString* error = nullptr);
// The address of one mailbox, read anew; false with the reason when the
// mailbox cannot be read or does not exist.
bool address(const QSqlDatabase& accounts, qint64 id, QString* email, QString* error = nullptr);

} // namespace RemovalMailboxes
