/*
 * Drives one POP3 pass for a policy. It loads the identities the ledger already holds, opens the
 * session, and goes through the listed messages: an applied one is only marked for deletion again,
 * one past the parser's limits is refused, and any other is given to the policy to decide on.
 * Decisions that are not Other are collected and flushed in batches, each one transaction of list
 * changes and ledger rows. After QUIT, the ledger rows of deleted or vanished messages are
 * forgotten in a second transaction. Errors end the run as Failed or Stopped, and a session left
 * open is dropped.
 */
#include "mailaccounts/MailboxRun.h"

#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/ListUpdater.h"
#include "mailaccounts/MailError.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/Pop3Session.h"
#include "platform/Database.h"

#include <QCryptographicHash>
#include <QList>

namespace {

// A message waiting in the batch with its decision already made; its uid is the identity written
// to the ledger.
struct Pending
{
    Pop3Item item;
    MailboxDecision decision;
};

} // namespace

MailboxRun::MailboxRun(Pop3Session& session, MailboxPolicy& policy, QSqlDatabase listDb)
    : m_session(session), m_policy(policy), m_listDb(std::move(listDb))
{
}

MailboxRun::Result MailboxRun::run(MailTranscript& transcript, const std::atomic_bool& stop)
{
    Result result;
    bool open = false;
    QList<QString> deletedUids;
    try {
        MailboxLedger::ensure(m_listDb);
        MailboxLedger ledger(m_listDb, MailboxLedger::mailboxKey(m_server.user, m_server.host, m_server.port),
                             m_accountId);
        ListUpdater list(m_listDb);
        bool prepared = false;
        // Read once, before the session opens, and compared against every listed message below.
        const QSet<QString> done = ledger.processed();

        // Stop is honoured between messages, so the session still ends with
        // QUIT and the deletions of what was applied take effect; each step
        // is bounded by the I/O time-out.
        static const std::atomic_bool noAbort{false};
        m_session.open(m_server, transcript, noAbort);
        open = true;
        const QList<Pop3Item> items = m_session.items();
        const double total = static_cast<double>(items.size());
        if (m_progress)
            m_progress(0, total);

        QList<Pending> batch;
        // The policy's prepare runs once, inside the first non-empty batch's transaction. Counting
        // and marking for deletion come after commit, so a batch whose transaction throws is
        // neither counted nor deleted.
        auto flush = [&] {
            if (batch.isEmpty())
                return;
            {
                platform::Transaction tx(m_listDb);
                if (!prepared) {
                    m_policy.prepare(list);
                    prepared = true;
                }
                for (const Pending& p : batch) {
                    const MailboxLedger::Kind kind = m_policy.apply(p.decision, list);
                    // Only the first address of a decision goes into the ledger row; an empty list
                    // gives an empty string, which record stores as NULL.
                    ledger.record(p.item.uid, kind, p.decision.addresses.value(0), p.decision.subject);
                }
                tx.commit();
            }
            result.applied += static_cast<int>(batch.size());
            // Only what is committed is marked for deletion.
            if (m_deleteProcessed)
                for (const Pending& p : batch) {
                    m_session.remove(p.item.number);
                    deletedUids << p.item.uid;
                }
            batch.clear();
        };

        int index = 0;
        QSet<QString> present; // identities of the messages in the mailbox now
        for (const Pop3Item& item : items) {
            if (stop.load())
                break;
            ++index;
            QByteArray raw;
            Pop3Item it = item;
            // Mail past the parser's limits stays in the mailbox untouched and
            // is reported; one the server already lists as too large is not
            // even downloaded.
            auto refuse = [&](InboundMessage::Refusal why) {
                ++result.refused;
                transcript.note(QStringLiteral("Message %1 (%2 bytes) left in the mailbox unread: %3")
                                    .arg(it.number)
                                    .arg(raw.isNull() ? it.size : raw.size())
                                    .arg(why == InboundMessage::Refusal::TooLarge
                                             ? QStringLiteral("larger than %1 bytes").arg(InboundMessage::kMaxSize)
                                             : QStringLiteral("more than %1 multipart sections")
                                                   .arg(InboundMessage::kMaxMultipartHeaders)));
            };
            const bool listedTooLarge = it.size > InboundMessage::kMaxSize;
            // The hash needs the download, so a message listed as too large keeps an empty uid: it
            // joins neither present nor the ledger check.
            if (it.uid.isEmpty() && !listedTooLarge) {
                // A server without UIDL: the message's own bytes identify it.
                raw = m_session.fetch(it.number);
                it.uid = QStringLiteral("sha1:") +
                         QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Sha1).toHex());
            }
            if (!it.uid.isEmpty())
                present.insert(it.uid);
            // With deletion off, an already applied message is simply passed over and read again
            // in later runs.
            if (!it.uid.isEmpty() && done.contains(it.uid)) {
                // Applied in an earlier run whose deletion did not happen.
                if (m_deleteProcessed) {
                    m_session.remove(it.number);
                    deletedUids << it.uid;
                }
            } else if (listedTooLarge) {
                refuse(InboundMessage::Refusal::TooLarge);
            } else {
                if (raw.isNull())
                    raw = m_session.fetch(it.number);
                const InboundMessage::Refusal why = InboundMessage::refusal(raw);
                if (why != InboundMessage::Refusal::None) {
                    refuse(why);
                } else {
                    ++result.examined;
                    MailboxDecision d = m_policy.decide(raw);
                    // Other writes no ledger row, so such a message is decided again in every run
                    // while it stays in the mailbox.
                    if (d.kind == MailboxDecision::Other) {
                        m_policy.countOther();
                    } else {
                        batch << Pending{it, std::move(d)};
                        // With the default size 250, messages 1 to 250 are committed together and
                        // the 251st starts a new batch.
                        if (batch.size() >= m_batchSize)
                            flush();
                    }
                }
            }
            if (m_progress)
                m_progress(index, total);
        }
        // The last, partial batch is committed before QUIT, so its deletions go out in the same
        // session.
        flush();
        m_session.quit();
        open = false;
        // Messages that are gone (deleted now, or removed from the mailbox by
        // someone else) no longer need their ledger rows.
        QSet<QString> gone(deletedUids.cbegin(), deletedUids.cend());
        // A stopped run has not seen every message, so an identity missing from present says
        // nothing about the mailbox and is not forgotten.
        if (!stop.load())
            for (const QString& uid : done)
                if (!present.contains(uid))
                    gone.insert(uid);
        if (!gone.isEmpty()) {
            platform::Transaction tx(m_listDb);
            for (const QString& uid : gone)
                ledger.forget(uid);
            tx.commit();
        }
        result.outcome = stop.load() ? Stopped : Completed;
        transcript.note(
            QStringLiteral("%1 messages read, %2 applied%3%4")
                .arg(result.examined)
                .arg(result.applied)
                .arg(result.refused > 0 ? QStringLiteral(", %1 left unread").arg(result.refused) : QString())
                .arg(result.outcome == Stopped ? QStringLiteral(", stopped") : QString()));
    } catch (const MailError& e) {
        // Counts gathered before the error stay in result, so a failed run still reports how many
        // messages were applied.
        result.outcome = e.kind() == MailError::Stopped ? Stopped : Failed;
        result.error = e.text();
    } catch (const platform::DatabaseError& e) {
        result.outcome = Failed;
        result.error = e.text();
        transcript.note(e.text());
    } catch (const std::exception& e) {
        result.outcome = Failed;
        result.error = QString::fromUtf8(e.what());
        transcript.note(result.error);
    }
    // open is still true only when an exception left the session between open and QUIT.
    if (open)
        m_session.drop();
    return result;
}
