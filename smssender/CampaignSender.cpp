/*
 * Runs one campaign from the SMS history database. load must first return Ready: it settles
 * messages an earlier run left waiting, reads the campaign's gateway settings and opened password,
 * lists the message ids to send, and prepares three reusable statements. start writes the start
 * time, claims the first message and then posts step once per event loop turn. Each step reads the
 * claimed message, sends it through the gateway, and records the outcome and the next claim in one
 * transaction. The run ends when no message is left, the credit runs out, stop is asked or the
 * database fails; finish then stores the campaign totals, removes its task and refreshes the
 * account credit.
 */
#include "smssender/CampaignSender.h"

#include "main/sms/SmsAccounts.h"
#include "main/sms/SmsLaunch.h"
#include "main/sms/SmsSecret.h"
#include "main/sms/SmsText.h"
#include "main/sms/SmsTexts.h"
#include "platform/Database.h"
#include "platform/Scheduler.h"
#include "smssender/CampaignSenderSql.h"
#include "smssender/TextvaneTexts.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTimer>

using platform::Database;
using platform::DatabaseError;

namespace {

// The routine name sent with every failure of this class, except a failed credit check.
const QString Routine = QStringLiteral("fTray.TMR_INIZIO_Timer()");

QString today()
{
    // The date in yyyy-MM-dd form, as stored in the start, end and outcome columns.
    return QDate::currentDate().toString(Qt::ISODate);
}

QString nowTime()
{
    // The time of day on a 24-hour clock with seconds.
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// Statements made once per successful load and reused for every message; each step binds new
// values before executing.
struct CampaignSender::Prepared
{
    QSqlQuery claim;
    QSqlQuery message;
    QSqlQuery outcome;
};

CampaignSender::CampaignSender(Services services, qint64 campaignId, QObject* parent)
    : QObject(parent), m_s(std::move(services)), m_id(campaignId)
{
    // An empty code gives TextvaneTexts with known false, so step can call languageCode without
    // checking it.
    if (!m_s.languageCode)
        m_s.languageCode = [] { return QString(); };
}

double CampaignSender::percent() const
{
    // Done messages as a share of the listed ones; for example 3 to send with 1 sent and 0 failed
    // gives 100 / 3 * 1 = 33.33. With nothing listed it returns 0 rather than dividing by zero.
    return toSend() > 0 ? 100.0 / static_cast<double>(toSend()) * static_cast<double>(m_sent + m_failed) : 0.0;
}

CampaignSender::Load CampaignSender::load(QString* error)
{
    // NotConfirmed runs before ToSend, so a message left in state 1 becomes state 2 and is no
    // longer listed.
    try {
        // Only one sender runs a campaign at a time (the caller holds its
        // lock): a message still waiting for an answer was left by a run
        // that stopped during its request.
        Database::exec(m_s.history, CampaignSenderSql::NotConfirmed,
                       {SmsTexts::text("NotConfirmed"), today(), nowTime(), m_id});
        QSqlQuery c = Database::exec(m_s.history, CampaignSenderSql::Campaign, {m_id});
        // No campaign row counts as nothing to send, not as a failure.
        if (!c.next())
            return Load::NothingToSend;
        Campaign campaign;
        SmsGateway::Message& m = campaign.message;
        m.service = c.value(0).toInt();
        m.type = c.value(1).toInt();
        m.senderKind = c.value(2).toInt();
        m.username = c.value(3).toString().trimmed();
        m.senderName = c.value(5).toString().trimmed();
        m.senderNumber = c.value(6).toString().trimmed();
        // Releases the campaign result before the next statement runs on the same connection.
        c.finish();
        // Cleared so that a repeated load does not append the ids a second time.
        m_ids.clear();
        // Messages go out in ascending id order; state 3 messages, which an earlier credit stop
        // did not reach, are listed again.
        QSqlQuery ids = Database::exec(m_s.history, CampaignSenderSql::ToSend, {m_id});
        while (ids.next())
            m_ids << ids.value(0).toLongLong();
        if (m_ids.isEmpty())
            return Load::NothingToSend;
        QString why;
        const QString stored =
            Database::scalar(m_s.history, QStringLiteral("SELECT SMS01_PASSWORD FROM SMS01_INVII WHERE SMS01_ID = ?"),
                             {m_id})
                .toString()
                .trimmed();
        // On failure m_campaign and m_sql stay unset, so begin and step must not follow this
        // result.
        if (!SmsSecret::open(stored, &m.password, &why)) {
            *error = SmsTexts::text("PasswordUnreadable").arg(why);
            return Load::Failed;
        }
        // The sender's state changes only after every read has succeeded.
        m_campaign = campaign;
        m_sql = std::make_shared<Prepared>();
        m_sql->claim = Database::prepare(m_s.history, CampaignSenderSql::Claim);
        m_sql->message = Database::prepare(m_s.history, CampaignSenderSql::Message);
        m_sql->outcome = Database::prepare(m_s.history, CampaignSenderSql::Outcome);
        return Load::Ready;
    } catch (const DatabaseError& e) {
        *error = e.text();
        // A database error at any point reports its text and leaves the earlier state in place.
        return Load::Failed;
    }
}

void CampaignSender::begin()
{
    // The cursor and claim restart, so each call to begin walks m_ids again from the first id. A
    // DatabaseError is passed on: start catches it, and direct callers must handle it themselves.
    m_running = true;
    m_next = 0;
    m_claimed = 0;
    Database::exec(m_s.history, CampaignSenderSql::Started, {today(), nowTime(), m_id});
    platform::Transaction tx(m_s.history);
    // When no claim succeeds, m_claimed stays 0 and the first step goes straight to finish.
    claimNext();
    tx.commit();
}

void CampaignSender::start()
{
    try {
        // A failure here ends the run at once, and no step is posted.
        begin();
    } catch (const DatabaseError& e) {
        m_running = false;
        emit failure(Routine, e.text());
        emit finished(false);
        return;
    }
    schedule();
}

void CampaignSender::schedule()
{
    // With this as the context object, Qt drops a pending call once the sender is destroyed. One
    // message per turn leaves the loop free for the window and its stop button between messages.
    QTimer::singleShot(0, this, [this] {
        if (step())
            schedule();
    });
}

void CampaignSender::stop()
{
    // Only a flag: the message in the current step is still sent and recorded, and the next step
    // sees the flag.
    m_stopRequested = true;
}

void CampaignSender::claimNext()
{
    // Claims are conditional updates, so only a row that is still unsent and in state 0 or 3 can
    // be taken. For example, with ids [10, 11] and 10 already taken, the claim of 10 affects 0
    // rows, and 11 is claimed with m_next 2. When no id is left, m_claimed is 0 and m_next equals
    // the list size.
    m_claimed = 0;
    Prepared& q = *m_sql;
    while (m_next < m_ids.size()) {
        const qint64 id = m_ids.at(m_next++);
        q.claim.bindValue(0, id);
        Database::execPrepared(m_s.history, q.claim);
        // Another run may have taken it, or it is no longer to send.
        if (q.claim.numRowsAffected() == 1) {
            m_claimed = id;
            return;
        }
    }
}

void CampaignSender::release()
{
    // Nothing is claimed: there is nothing to give back.
    if (m_claimed == 0)
        return;
    // Release only resets rows that are still in state 1, so a message that already has an outcome
    // is left as it is.
    Database::exec(m_s.history, CampaignSenderSql::Release, {m_claimed});
    m_claimed = 0;
}

bool CampaignSender::step()
{
    // Calls after the run has ended do nothing and return false, so a pending timer stops posting
    // steps.
    if (m_over)
        return false;
    try {
        if (m_stopRequested) {
            // The message claimed next was not sent: it stays to send.
            release();
            m_over = true;
            m_running = false;
            emit finished(false);
            return false;
        }
        // claimNext found nothing left, so the run ends normally.
        if (m_claimed == 0) {
            finish();
            return false;
        }
        const qint64 messageId = m_claimed;
        Prepared& q = *m_sql;
        q.message.bindValue(0, messageId);
        Database::execPrepared(m_s.history, q.message);
        // A missing row leaves the number empty, and the message is then recorded as a wrong
        // number without a request to the gateway.
        const bool found = q.message.next();
        const QString number = found ? q.message.value(0).toString().trimmed() : QString();
        const QString text = found ? q.message.value(1).toString() : QString();
        q.message.finish();

        // The code is asked for each message, so a language change during the run shows in the
        // next outcome text.
        const QString code = m_s.languageCode();
        const TextvaneTexts texts = TextvaneTexts::forCode(code);
        SmsGateway::SendResult r;
        const QString digits = SmsText::gatewayDigits(number);
        bool sent = false;
        int state = 0;
        QString description;
        // There are no gateway digits: the gateway is not called. A known code records its
        // wrong-number text, and any other code records "0 - ".
        if (digits.isEmpty()) {
            description = texts.known ? texts.wrongNumber : QStringLiteral("0 - ");
        } else {
            // A copy of the campaign settings with this message's recipient and text filled in.
            SmsGateway::Message m = m_campaign->message;
            m.recipient = digits;
            m.text = text;
            r = m_s.gateway->send(m);
            switch (r.outcome) {
            case SmsGateway::SendResult::Outcome::Sent:
                sent = true;
                description = r.status;
                break;
            case SmsGateway::SendResult::Outcome::Refused:
                // A refusal is recorded as "code - message".
                description = QStringLiteral("%1 - %2").arg(r.code).arg(r.message);
                break;
            case SmsGateway::SendResult::Outcome::Failed:
                description = r.error;
                // The gateway may have sent it: never again by itself.
                state = r.uncertain ? 2 : 0;
                break;
            }
        }
        const bool creditOut = r.hasRemaining && r.remaining == 0;
        // The outcome and the claim of the next message in one commit: each
        // message is marked before its request and recorded right after it.
        platform::Transaction tx(m_s.history);
        // Bound in the order of the placeholders in Outcome: date, time, sent flag, error flag,
        // description, state, message id.
        q.outcome.bindValue(0, today());
        q.outcome.bindValue(1, nowTime());
        q.outcome.bindValue(2, sent ? 1 : 0);
        q.outcome.bindValue(3, sent ? 0 : 1);
        q.outcome.bindValue(4, description);
        q.outcome.bindValue(5, state);
        q.outcome.bindValue(6, messageId);
        Database::execPrepared(m_s.history, q.outcome);
        // After a credit stop no further message is claimed; the unreached messages are still
        // unprocessed and creditStop marks them.
        if (creditOut)
            m_claimed = 0;
        else
            claimNext();
        tx.commit();
        // The counters change only after the commit, so a database error leaves them matching what
        // was stored.
        if (sent)
            ++m_sent;
        else
            ++m_failed;
        emit progressed();
        if (creditOut) {
            // creditStop must come before finish, because Totals counts the state 3 messages it
            // writes as not yet sent.
            creditStop(code);
            finish();
            return false;
        }
    } catch (const DatabaseError& e) {
        // Any database error ends the run as not completed, without finish: the totals, the task
        // and the credit are left unchanged.
        m_over = true;
        m_running = false;
        emit failure(Routine, e.text());
        emit finished(false);
        return false;
    }
    // True makes schedule post the next step.
    return true;
}

void CampaignSender::creditStop(const QString& code)
{
    const TextvaneTexts texts = TextvaneTexts::forCode(code);
    // Only a known code writes its credit text into the description; CreditStop leaves the old
    // description of unprocessed messages as it was.
    if (texts.known)
        Database::exec(m_s.history, CampaignSenderSql::CreditStopWithText,
                       {texts.creditExhausted, today(), nowTime(), m_id});
    else
        Database::exec(m_s.history, CampaignSenderSql::CreditStop, {today(), nowTime(), m_id});
}

void CampaignSender::finish()
{
    // Marked over first, so no further step runs even if the totals below fail.
    m_over = true;
    m_running = false;
    try {
        // Totals count every message of the campaign across all runs, not just this run's m_sent
        // and m_failed.
        QSqlQuery t = Database::exec(m_s.history, CampaignSenderSql::Totals, {m_id});
        t.next();
        const QVariantList totals{t.value(0), t.value(1), t.value(2)};
        t.finish();
        Database::exec(m_s.history, CampaignSenderSql::Finished,
                       {today(), nowTime(), totals[0], totals[1], totals[2], m_id});
    } catch (const DatabaseError& e) {
        emit failure(Routine, e.text());
        // When the totals cannot be stored the task is kept, the credit is not refreshed and the
        // run ends as not completed.
        emit finished(false);
        return;
    }
    // A campaign sent at once has no task: nothing is left to remove then.
    if (m_s.scheduler) {
        QString why;
        if (!m_s.scheduler->remove(SmsLaunch::taskName(m_id), &why))
            emit failure(Routine, SmsTexts::text("TaskRemovalFailed").arg(SmsLaunch::taskName(m_id), why));
    }
    // m_campaign is set here only because load returned Ready; that is a precondition of every
    // path into finish.
    const SmsGateway::Message& m = m_campaign->message;
    const SmsGateway::CreditResult credit = m_s.gateway->credit(m.username, m.password);
    // A failed credit check is reported under the credit check's own routine name, and the stored
    // credit stays as it was.
    if (credit.outcome == SmsGateway::CreditResult::Outcome::Failed) {
        emit failure(QStringLiteral("bSMS.ControllaCreditoSkebby()"), credit.error);
    } else {
        try {
            SmsAccounts(m_s.accounts)
                .setCreditOfLogin(m.service, m.username, m.password, credit.credit, credit.basic, credit.classic);
        } catch (const DatabaseError& e) {
            emit failure(Routine, e.text());
        }
    }
    // Completed even when the task removal or the credit refresh failed; those failures are only
    // reported.
    emit finished(true);
}
