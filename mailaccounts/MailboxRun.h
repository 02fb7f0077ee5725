#pragma once

#include "mailaccounts/MailServer.h"
#include "mailaccounts/MailboxLedger.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class ListUpdater;
class MailTranscript;
class Pop3Session;

// What one message of a mailbox run is, decided before any database work.
struct MailboxDecision
{
    enum Kind { Other = 0, Subscribe, Remove, Bounce };
    Kind kind = Other;
    QStringList addresses; // already e-mail-checked
    // Returned mail: per address, the address the sender gave when the
    // failure names another one (an alias's target); tried on the list
    // when the failed address is not there. Empty entries where none.
    QStringList givenAs;
    QString subject;
};

// How one kind of mailbox reads and applies its messages.
class MailboxPolicy
{
public:
    virtual ~MailboxPolicy() = default;
    // Called once, inside the first batch's transaction, before any apply.
    virtual void prepare(ListUpdater& list) = 0;
    virtual MailboxDecision decide(const QByteArray& raw) = 0;
    // Applies a decision (kind != Other) inside the batch transaction and
    // returns the ledger kind of the message.
    virtual MailboxLedger::Kind apply(const MailboxDecision& d, ListUpdater& list) = 0;
    // A message that is not to be applied (kind Other) is only counted.
    virtual void countOther() = 0;
};

// One pass over a POP3 mailbox: reads each message not yet applied, applies
// the decisions batch by batch (list changes and ledger rows in one
// transaction), marks the applied messages for deletion only after their
// batch is committed, and ends with QUIT so the deletions take effect. A
// broken session loses no request and applies none twice: whatever was
// committed is in the ledger and only its deletion is repeated next time.
class MailboxRun
{
public:
    enum Outcome { Completed, Stopped, Failed };
    struct Result
    {
        Outcome outcome = Failed;
        QString error;    // Failed: what went wrong (no secrets)
        int examined = 0; // messages read this time
        int applied = 0;  // messages applied this time
        int refused = 0;  // messages past the size or nesting limit, left unread in the mailbox
    };

    MailboxRun(Pop3Session& session, MailboxPolicy& policy, QSqlDatabase listDb);
    void setServer(const MailServer& server) { m_server = server; }
    void setAccountId(qint64 id) { m_accountId = id; }
    void setDeleteProcessed(bool on) { m_deleteProcessed = on; }
    void setBatchSize(int n) { m_batchSize = qMax(1, n); }
    void setProgress(std::function<void(double current, double total)> f) { m_progress = std::move(f); }

    Result run(MailTranscript& transcript, const std::atomic_bool& stop);

private:
    Pop3Session& m_session;
    MailboxPolicy& m_policy;
    QSqlDatabase m_listDb;
    MailServer m_server;
    qint64 m_accountId = 0;
    bool m_deleteProcessed = false;
    int m_batchSize = 250;
    std::function<void(double, double)> m_progress;
};
