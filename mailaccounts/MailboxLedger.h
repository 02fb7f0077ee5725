#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Which messages of a mailbox have been applied to the list, kept in the
// list database's tb_subscribe in the same transaction as the changes.
class MailboxLedger
{
public:
    // Kinds of rows: what the message did.
    enum Kind { Subscribed = 1, Removed = 2, Bounced = 3, NoChange = 4 };

    MailboxLedger(QSqlDatabase db, QString mailbox, qint64 accountId);
    // Adds the ledger's columns to tb_subscribe when missing.
    static void ensure(const QSqlDatabase& db);
    // "user@host:port", the identity a mailbox keeps across account records.
    static QString mailboxKey(const QString& user, const QString& host, int port);

    QSet<QString> processed() const;
    void record(const QString& uid, Kind kind, const QString& email, const QString& subject);
    void forget(const QString& uid);

private:
    QSqlDatabase m_db;
    QString m_mailbox;
    qint64 m_accountId;
    QSqlQuery m_insert;
};
