/*
 * Sends one prepared mailing as a state machine driven by two single-shot timers and the SMTP
 * component's signals. Each tick, in one list transaction, reads the next page of selected
 * recipients, refuses invalid or blocked addresses, writes a detail row for each (accepted ones
 * marked in flight), deselects the accepted ones and hands one message to the component. OnClosed,
 * OnError or the outcome time-out then reach settle, which reselects a failed batch, replaces the
 * in-flight marks, updates the counters and schedules the next tick or end. start() must run
 * first: it prepares the statements in m_sql.
 */
#include "main/send/SendEngine.h"

#include "common/bFunctions.h"
#include "main/send/MergeTags.h"
#include "main/send/SendSql.h"
#include "main/send/SendTexts.h"
#include "platform/CaseFold.h"
#include "platform/Database.h"
#include "platform/SmtpCodes.h"
#include "platform/SmtpComponent.h"

#include <QDateTime>
#include <QSqlRecord>

#include <optional>

using platform::Database;

// Statements prepared once by start() on the list or the detail connection and rebound on every
// tick; fields is filled from the first page's columns.
struct SendEngine::Prepared
{
    QSqlQuery page, insert, deselect, reselect, block, settle;
    std::optional<platform::CaseFoldQuery> blocked;
    QSqlQuery listBegin, listCommit, listRollback, detailBegin, detailCommit, detailRollback;
    QStringList fields; // merge fields of the page, in column order
};

// A transaction over cached BEGIN/COMMIT/ROLLBACK statements; rolls back
// unless committed.
class SendEngine::CachedTx
{
public:
    CachedTx(const QSqlDatabase& db, QSqlQuery& begin, QSqlQuery& commit, QSqlQuery& rollback)
        : m_db(db), m_commit(commit), m_rollback(rollback)
    {
        Database::execPrepared(m_db, begin);
        m_open = true;
    }
    // Leaving the scope without commit(), as when a DatabaseError propagates, rolls the
    // transaction back.
    ~CachedTx()
    {
        if (m_open)
            m_rollback.exec();
    }
    void commit()
    {
        Database::execPrepared(m_db, m_commit);
        m_open = false;
    }

private:
    // References only: the database and the three queries must outlive the transaction.
    const QSqlDatabase& m_db;
    QSqlQuery& m_commit;
    QSqlQuery& m_rollback;
    bool m_open = false;
};

// These texts go into the detail rows; TextInFlight also marks the rows settle may change.
const QString SendEngine::TextInvalid = QStringLiteral("000 - Invalid Email");
const QString SendEngine::TextBlocked = QStringLiteral("001 - Email in Block List");
const QString SendEngine::TextTimeout = QStringLiteral("Time-out waiting for the SMTP server");
const QString SendEngine::TextInFlight = QStringLiteral("In flight");

QString SendEngine::textNotConfirmed()
{
    return SendTexts::text("NotConfirmed");
}

SendEngine::SendEngine(SmtpComponent& smtp, const Mailing& mailing, const QSqlDatabase& list, const QSqlDatabase& stats,
                       QObject* parent)
    : QObject(parent), m_smtp(smtp), m_mailing(mailing), m_list(list), m_stats(stats)
{
    // Single-shot: each tick and each wait for an outcome is started explicitly.
    m_timer.setSingleShot(true);
    m_outcomeTimer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SendEngine::tick);
    connect(&m_outcomeTimer, &QTimer::timeout, this, &SendEngine::onOutcomeTimeout);
    connect(&m_smtp, &SmtpComponent::OnClosed, this, &SendEngine::onClosed);
    connect(&m_smtp, &SmtpComponent::OnError, this, &SendEngine::onError);
    // Counts down by the recipients read, from the total selected when the mailing started.
    m_remaining = mailing.total;
}

SendEngine::~SendEngine()
{
    // A batch still in flight stays marked: closing the mailing later makes it "not confirmed".
    m_sql.reset();
    // The prepared queries and the handle are released first, so nothing uses the detail
    // connection when it is closed.
    m_detail = QSqlDatabase();
    if (!m_detailConnection.isEmpty())
        Database::close(m_detailConnection);
}

QString SendEngine::outcomeLine(int code, const QString& description)
{
    // Example: code 550 with " User unknown\r\n" gives "550 - User unknown"; breaks inside the
    // text become single blanks, keeping the line on one row.
    QString t = QString::number(code) + QStringLiteral(" - ") + description.trimmed();
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

QString SendEngine::blockListAddress(int code, const QString& description, const QString& address,
                                     const QStringList& batch)
{
    if (code != SmtpCodes::RecipientUnknown ||
        !description.contains(QStringLiteral("non-existant"), Qt::CaseInsensitive))
        return {};
    // Example: "<A@b>" with a batch holding "a@b" returns "a@b", the batch's own spelling.
    QString a = address;
    a.remove(u'<');
    a.remove(u'>');
    a = a.trimmed();
    if (a.isEmpty())
        return {};
    // Only one of the message's own recipients: a server's text never chooses whom to block.
    for (const QString& b : batch)
        if (b.compare(a, Qt::CaseInsensitive) == 0)
            return b;
    return {};
}

void SendEngine::log(const QString& text)
{
    emit logLine(text);
}

void SendEngine::inOneTransaction(bool list, int statements, const std::function<void()>& work)
{
    // One statement or none runs on its own, without an explicit transaction. A DatabaseError from
    // work leaves CachedTx to roll back and goes on to the caller.
    if (statements <= 1) {
        work();
        return;
    }
    const QSqlDatabase& db = list ? m_list : m_detail;
    CachedTx tx(db, list ? m_sql->listBegin : m_sql->detailBegin, list ? m_sql->listCommit : m_sql->detailCommit,
                list ? m_sql->listRollback : m_sql->detailRollback);
    work();
    tx.commit();
}

void SendEngine::start()
{
    // Named after the mailing id, so each mailing's detail database gets its own connection.
    m_detailConnection = QStringLiteral("CONN_HISTORYDETAIL-%1").arg(m_mailing.id);
    try {
        m_detail = Database::openExisting(m_mailing.detailPath, m_detailConnection);
        // Only this engine writes the mailing's detail database while it runs:
        // holding its lock spares the file locking of two commits per message.
        Database::exec(m_detail, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        m_sql = std::make_unique<Prepared>();
        m_sql->page = Database::prepare(m_list, SendSql::SelectedPage);
        m_sql->blocked.emplace(m_list, SendSql::InBlockList, QStringLiteral("email"));
        m_sql->deselect = Database::prepare(m_list, SendSql::Deselect);
        m_sql->reselect = Database::prepare(m_list, SendSql::Reselect);
        m_sql->block = Database::prepare(m_list, SendSql::AddToBlockList);
        m_sql->insert = Database::prepare(m_detail, SendSql::InsertDetail);
        m_sql->settle = Database::prepare(m_detail, SendSql::SettleInFlight);
        m_sql->listBegin = Database::prepare(m_list, QStringLiteral("BEGIN IMMEDIATE"));
        m_sql->listCommit = Database::prepare(m_list, QStringLiteral("COMMIT"));
        m_sql->listRollback = Database::prepare(m_list, QStringLiteral("ROLLBACK"));
        m_sql->detailBegin = Database::prepare(m_detail, QStringLiteral("BEGIN IMMEDIATE"));
        m_sql->detailCommit = Database::prepare(m_detail, QStringLiteral("COMMIT"));
        m_sql->detailRollback = Database::prepare(m_detail, QStringLiteral("ROLLBACK"));
    } catch (const platform::DatabaseError& e) {
        log(e.text());
        m_state = State::Finished;
        // finished(true) reports the run as stopped; nothing was read or sent.
        emit finished(true);
        return;
    }
    m_state = State::WaitingTick;
    // An interval of 0 runs the first tick from the event loop, after start() returns.
    m_timer.start(0);
}

void SendEngine::stop()
{
    // In any state other than Sending or WaitingTick, setting m_stop is all this does.
    m_stop = true;
    if (m_state == State::Sending) {
        // The message may be out already: its recipients are not sent again.
        m_smtp.EndSession();
        log(QStringLiteral(" - Transaction cancelled."));
        // Settled as not confirmed, the batch stays deselected.
        settle(Outcome::NotConfirmed, textNotConfirmed());
    } else if (m_state == State::WaitingTick) {
        m_timer.stop();
        end();
    }
}

void SendEngine::tick()
{
    if (m_state != State::WaitingTick)
        return;
    if (m_stop) {
        end();
        return;
    }
    m_batch.clear();
    m_inFlight = false;
    m_readInTick = 0;
    m_failedInTick = 0;
    m_smtp.SetCharset(QStringLiteral("utf-8"));
    try {
        // One list transaction per tick: reading the recipients, the block-list
        // checks and, once their detail rows are committed, their deselection.
        CachedTx listTx(m_list, m_sql->listBegin, m_sql->listCommit, m_sql->listRollback);
        QSqlQuery& page = m_sql->page;
        // Ids after the last one taken, up to the highest id selected at the start, at most
        // perSend rows: recipients selected later are not read.
        page.bindValue(0, m_lastId);
        page.bindValue(1, m_mailing.lastId);
        page.bindValue(2, m_mailing.perSend);
        Database::execPrepared(m_list, page);
        // Column 0 is the id and every later column a merge field; columns 1, 2 and 3 also give
        // the first choice for the name, the address and the second choice, with the address as
        // the last fallback.
        if (m_sql->fields.isEmpty()) {
            const QSqlRecord rec = page.record();
            for (int f = 1; f < rec.count(); ++f)
                m_sql->fields << rec.fieldName(f);
        }
        QList<Taken> taken;
        while (page.next()) {
            Taken t;
            t.id = page.value(0).toLongLong();
            const QString rgs = page.value(1).toString().trimmed();
            t.email = page.value(2).toString().trimmed();
            const QString nom = page.value(3).toString().trimmed();
            t.name = !rgs.isEmpty() ? rgs : !nom.isEmpty() ? nom : t.email;
            for (int f = 0; f < m_sql->fields.size(); ++f)
                t.values.insert(m_sql->fields.at(f), MergeTags::mergeValue(m_sql->fields.at(f), page.value(f + 1)));
            taken << t;
        }
        page.finish();
        if (taken.isEmpty()) {
            listTx.commit();
            end();
            return;
        }
        // The cursor moves past every recipient read, refused or failed ones included, so none of
        // them is read again in this mailing even when settle selects it again.
        m_lastId = taken.last().id;
        m_readInTick = taken.size();

        QStringList refusals;
        for (const Taken& t : std::as_const(taken)) {
            QString refusal;
            if (!bFunctions::ConvalidaEmail(t.email)) {
                refusal = TextInvalid;
                log(QStringLiteral(" - Invalid Email <%1>").arg(t.email));
            } else {
                QSqlQuery& blocked = m_sql->blocked->bind({}, t.email);
                Database::execPrepared(m_list, blocked);
                if (blocked.next()) {
                    refusal = TextBlocked;
                    log(QStringLiteral(" - Email in Block List <%1>").arg(t.email));
                }
                blocked.finish();
            }
            refusals << refusal;
        }

        // Every recipient taken gets its detail row: a refused one with its
        // reason, the others marked in flight, committed before the message goes out.
        QList<Taken> accepted;
        // Example: with perSend 20 and 3 invalid addresses, 20 rows are written, 3 with flag 1 and
        // their reason and 17 in flight; m_failedInTick becomes 3. This detail commit happens
        // inside the still open list transaction.
        inOneTransaction(false, int(taken.size()), [&] {
            accepted.clear();
            QSqlQuery& insert = m_sql->insert;
            for (qsizetype i = 0; i < taken.size(); ++i) {
                Taken& t = taken[i];
                const QString& refusal = refusals.at(i);
                insert.bindValue(0, m_mailing.id);
                insert.bindValue(1, t.id);
                insert.bindValue(2, t.email);
                insert.bindValue(3, refusal.isEmpty() ? 0 : 1);
                insert.bindValue(4, refusal.isEmpty() ? TextInFlight : refusal);
                Database::execPrepared(m_detail, insert);
                // The row id becomes the tracking key of a personal message and bounds the rows
                // settle updates.
                t.detailId = insert.lastInsertId().toLongLong();
                if (refusal.isEmpty())
                    accepted << t;
            }
        });
        m_failedInTick = m_readInTick - accepted.size();
        m_batch = accepted;
        m_inFlight = !m_batch.isEmpty();
        // Then they leave the selection: whatever happens to the message from
        // here on, no later mailing sends it to them again by itself. (A crash
        // before this commit leaves them selected and in flight, and nothing
        // went out yet.)
        QSqlQuery& deselect = m_sql->deselect;
        for (const Taken& t : std::as_const(m_batch)) {
            deselect.bindValue(0, t.id);
            Database::execPrepared(m_list, deselect);
        }
        listTx.commit();
    } catch (const platform::DatabaseError& e) {
        // The list or the history cannot be read or written: nothing more can be recorded safely.
        log(e.text());
        m_stop = true;
        // With m_inFlight set the detail rows are already committed, so settle records the whole
        // batch as failed and selects it again; otherwise no row was marked and the mailing just
        // ends.
        if (m_inFlight) {
            settle(Outcome::Failed, e.text()); // nothing went out
        } else {
            m_batch.clear();
            end();
        }
        return;
    }

    // Every recipient of the page was refused: settle, with nothing in flight, only updates the
    // counters, adding 0 to the sent ones.
    if (m_batch.isEmpty()) {
        log(QStringLiteral(" - No recipient"));
        settle(Outcome::Sent, QString());
        return;
    }
    m_smtp.ClearRecipients();
    m_smtp.SetBodyFormat(1);
    // A batch message is one body for all its copies, without merging and with a tracking image
    // carrying -1; a personal one merges the recipient's values into body, text and subject and
    // tracks its own detail row.
    if (m_mailing.turbo) {
        const QString image = m_mailing.readCounter ? MergeTags::trackingImage(m_mailing.trackingBase, m_mailing.key,
                                                                               m_mailing.sender, m_mailing.id, -1)
                                                    : QString();
        m_smtp.SetHtmlBody(MergeTags::ReadCounter(m_mailing.html, image, m_mailing.readCounter));
        m_smtp.SetTextBody(m_mailing.text);
        m_smtp.SetSubject(m_mailing.subject);
        for (const Taken& t : std::as_const(m_batch)) {
            m_smtp.AddRecipient(t.name, t.email, 2);
            log(QStringLiteral(" - AddBccRecipient <%1> '%2'").arg(t.email, t.name));
        }
    } else {
        const Taken& t = m_batch.first();
        const QString image = m_mailing.readCounter
                                  ? MergeTags::trackingImage(m_mailing.trackingBase, m_mailing.key, m_mailing.sender,
                                                             m_mailing.id, t.detailId)
                                  : QString();
        const QString html = MergeTags::ReadCounter(m_mailing.html, image, m_mailing.readCounter);
        m_smtp.SetHtmlBody(MergeTags::SostituisciVariabili(html, t.values, MergeTags::Target::Html));
        m_smtp.SetTextBody(MergeTags::SostituisciVariabili(m_mailing.text, t.values, MergeTags::Target::Text));
        m_smtp.SetSubject(MergeTags::SostituisciVariabili(m_mailing.subject, t.values, MergeTags::Target::Header));
        m_smtp.AddRecipient(t.name, t.email, 0);
        log(QStringLiteral(" - AddRecipient <%1> '%2'").arg(t.email, t.name));
    }
    m_state = State::Sending;
    // The outcome timer starts before SendMail, so a server that never answers still reaches
    // settle through onOutcomeTimeout.
    m_outcomeTimer.start(m_outcomeTimeoutMs);
    m_smtp.SendMail();
}

void SendEngine::onClosed()
{
    // Signals outside Sending, such as a late close after a time-out already settled the message,
    // are ignored.
    if (m_state != State::Sending)
        return;
    log(QStringLiteral(" - Email Sent."));
    settle(Outcome::Sent, QString());
}

void SendEngine::onError(int code, const QString& description, const QString& address)
{
    if (m_state != State::Sending)
        return;
    const QString line = outcomeLine(code, description);
    log(QStringLiteral(" - Error: ") + line);
    // A not-confirmed code keeps the recipients deselected, like a time-out; any other error fails
    // the whole batch and may name one batch address for the block list.
    if (code == SmtpCodes::NotConfirmed) {
        settle(Outcome::NotConfirmed, textNotConfirmed());
        return;
    }
    QStringList batch;
    for (const Taken& t : std::as_const(m_batch))
        batch << t.email;
    settle(Outcome::Failed, line, blockListAddress(code, description, address, batch));
}

void SendEngine::onOutcomeTimeout()
{
    if (m_state != State::Sending)
        return;
    m_smtp.EndSession();
    log(QStringLiteral(" - Error: ") + TextTimeout);
    settle(Outcome::NotConfirmed, textNotConfirmed());
}

void SendEngine::settle(Outcome outcome, const QString& text, const QString& block)
{
    m_outcomeTimer.stop();
    if (m_inFlight) {
        try {
            if (outcome == Outcome::Failed) {
                // Selected again (and the refused address blocked) before the
                // detail rows change: a crash in between leaves them "not
                // confirmed" but selected, and they were never sent.
                inOneTransaction(true, int(m_batch.size()) + (block.isEmpty() ? 0 : 1), [&] {
                    QSqlQuery& q = m_sql->reselect;
                    for (const Taken& t : std::as_const(m_batch)) {
                        q.bindValue(0, t.id);
                        Database::execPrepared(m_list, q);
                    }
                    if (!block.isEmpty()) {
                        m_sql->block.bindValue(0, block);
                        Database::execPrepared(m_list, m_sql->block);
                    }
                });
            }
            // One statement for the whole message: its outcome replaces the mark.
            QSqlQuery& q = m_sql->settle;
            q.bindValue(0, outcome == Outcome::Failed ? 1 : 0);
            q.bindValue(1, outcome == Outcome::Sent ? QVariant() : QVariant(storedText(text)));
            q.bindValue(2, m_batch.first().detailId);
            q.bindValue(3, m_batch.last().detailId);
            q.bindValue(4, TextInFlight);
            Database::execPrepared(m_detail, q);
            m_inFlight = false;
        } catch (const platform::DatabaseError& e) {
            log(e.text());
            m_stop = true;
        }
    }
    qint64 notConfirmed = 0;
    // Example with 20 read, 3 refused and 17 in the batch: Sent adds 17 sent and 3 failed;
    // NotConfirmed adds 17 not confirmed and 3 failed; Failed counts all 20 as failed. Remaining
    // drops by 20 each time.
    if (outcome == Outcome::Failed)
        m_failedInTick = m_readInTick;
    else if (outcome == Outcome::NotConfirmed)
        notConfirmed = m_batch.size();
    m_smtp.ClearRecipients();
    log(QStringLiteral(" "));
    m_sent += m_readInTick - m_failedInTick - notConfirmed;
    m_failed += m_failedInTick;
    m_notConfirmed += notConfirmed;
    m_remaining -= m_readInTick;
    emit progress(m_sent, m_failed, m_remaining);
    if (!m_inFlight)
        m_batch.clear();
    nextOrEnd();
}

void SendEngine::nextOrEnd()
{
    // Ends once the start's selection is used up or on stop; otherwise waits intervalMs before the
    // next message.
    if (m_remaining > 0 && !m_stop) {
        m_state = State::WaitingTick;
        m_timer.start(m_mailing.intervalMs);
    } else {
        end();
    }
}

void SendEngine::end()
{
    // Repeated calls do nothing, so stop, tick and settle may each reach end.
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    m_timer.stop();
    m_outcomeTimer.stop();
    if (m_inFlight) {
        // Its outcome could not be written: the mailing stays unfinished, and
        // closing it later records what is still in flight.
        log(QStringLiteral(" - ") + textNotConfirmed());
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        try {
            // The third value is total minus sent and failed: with 100 selected, 90 sent and 5
            // failed it is 5, covering not-confirmed and unsent recipients.
            Database::exec(m_stats, SendSql::SetHistory,
                           {now.date().toString(Qt::ISODate), now.time().toString(QStringLiteral("HH:mm:ss")), m_sent,
                            m_failed, m_mailing.total - m_sent - m_failed, m_mailing.id});
        } catch (const platform::DatabaseError& e) {
            log(e.text());
        }
    }
    log(QStringLiteral(" - End Transaction"));
    m_sql.reset();
    m_detail = QSqlDatabase();
    if (!m_detailConnection.isEmpty())
        Database::close(m_detailConnection);
    m_detailConnection.clear();
    m_smtp.Disconnect();
    if (m_endHook)
        m_endHook();
    // finished carries whether the mailing was stopped, by the user or by a database error.
    emit finished(m_stop);
}
