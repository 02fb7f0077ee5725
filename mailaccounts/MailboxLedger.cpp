/*
 * Records, under one mailbox key, the message identities already applied to the list, in
 * tb_subscribe of the list database itself. A run reads them to skip repeats, adds a row per
 * applied message and drops rows for messages that are gone. The insert prepared by the
 * constructor names the casella and uidl columns, which ensure adds to older tables.
 */
#include "mailaccounts/MailboxLedger.h"

#include "mailaccounts/MailboxSql.h"
#include "platform/Database.h"

#include <QDateTime>

using platform::Database;

MailboxLedger::MailboxLedger(QSqlDatabase db, QString mailbox, qint64 accountId)
    : m_db(std::move(db)), m_mailbox(std::move(mailbox)), m_accountId(accountId)
{
    m_insert = Database::prepare(m_db, MailboxSql::LedgerInsert);
}

void MailboxLedger::ensure(const QSqlDatabase& db)
{
    // All schema steps share one transaction; the column checks let an older tb_subscribe without
    // casella or uidl be upgraded in place before the index on them is built.
    platform::Transaction tx(db);
    Database::exec(db, MailboxSql::CreateLedger);
    if (!Database::hasColumn(db, QStringLiteral("tb_subscribe"), QStringLiteral("casella")))
        Database::exec(db, MailboxSql::AddLedgerMailbox);
    if (!Database::hasColumn(db, QStringLiteral("tb_subscribe"), QStringLiteral("uidl")))
        Database::exec(db, MailboxSql::AddLedgerUid);
    Database::exec(db, MailboxSql::IndexLedger);
    tx.commit();
}

QString MailboxLedger::mailboxKey(const QString& user, const QString& host, int port)
{
    return QStringLiteral("%1@%2:%3").arg(user.trimmed().toLower(), host.trimmed().toLower()).arg(port);
}

QSet<QString> MailboxLedger::processed() const
{
    QSet<QString> out;
    QSqlQuery q = Database::exec(m_db, MailboxSql::LedgerUids, {m_mailbox});
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

void MailboxLedger::record(const QString& uid, Kind kind, const QString& email, const QString& subject)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Bound by position in LedgerInsert's column order; an empty email becomes NULL and a null
    // subject an empty string, both cut to 255 characters.
    const QVariantList values{m_accountId,
                              email.isEmpty() ? QVariant() : QVariant(email.left(255)),
                              static_cast<int>(kind),
                              now.date().toString(Qt::ISODate),
                              now.time().toString(QStringLiteral("HH:mm:ss")),
                              subject.isNull() ? QStringLiteral("") : subject.left(255),
                              m_mailbox,
                              uid};
    for (int i = 0; i < values.size(); ++i)
        m_insert.bindValue(i, values.at(i));
    Database::execPrepared(m_db, m_insert);
}

void MailboxLedger::forget(const QString& uid)
{
    Database::exec(m_db, MailboxSql::LedgerForget, {m_mailbox, uid});
}
