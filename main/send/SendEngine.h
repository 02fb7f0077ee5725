#pragma once

#include "main/send/MailingStart.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QTimer>

#include <functional>
#include <memory>

class SmtpComponent;

// Sends a started mailing batch by batch, one batch per timer tick: one
// personalised message, or one blind-copy message to up to 20/50 recipients.
// Each recipient taken gets its detail row (its number is the tracking key).
// Before a message goes out, its recipients are committed as in flight: their
// detail rows carry the mark TextInFlight and they are deselected, so a crash
// can never send them twice. The server's answer then replaces the mark in one
// statement: sent (no text), failed (the reason; the recipients are selected
// again), or not confirmed when no answer came (Stop, time-out, connection
// lost after the message was handed over): those stay deselected and are never
// sent again automatically. A mailing left unfinished is closed later by
// MailingStart::closeUnfinished, which turns what is still in flight into
// "not confirmed". The wait for the answer has a time-out; Stop always works.
//
// States: Idle -> (start) Waiting for tick -> Sending (awaiting the answer)
// -> Waiting for tick ... -> Finished.
class SendEngine : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, WaitingTick, Sending, Finished };

    SendEngine(SmtpComponent& smtp, const Mailing& mailing, const QSqlDatabase& list, const QSqlDatabase& stats,
               QObject* parent = nullptr);
    ~SendEngine() override;

    void start();
    // Stop: the send in flight is abandoned and fails as cancelled; the
    // mailing ends.
    void stop();
    State state() const { return m_state; }
    // Longest wait for the server's answer (default: 2 min).
    void setOutcomeTimeoutMs(int ms) { m_outcomeTimeoutMs = ms; }
    // Called once at the end (block-list duplicate removal and grid refresh).
    void setEndHook(std::function<void()> hook) { m_endHook = std::move(hook); }

    qint64 sent() const { return m_sent; }
    qint64 failed() const { return m_failed; }
    // Recipients whose message went out without an answer from the server.
    qint64 notConfirmed() const { return m_notConfirmed; }
    qint64 remaining() const { return m_remaining; }

    static const QString TextInvalid; // "000 - Invalid Email"
    static const QString TextBlocked; // "001 - Email in Block List"
    static const QString TextTimeout;
    // Mark of the detail rows whose message is on its way (never shown once
    // the mailing is closed).
    static const QString TextInFlight;
    // The stored outcome of a delivery never confirmed, in the user's language.
    static QString textNotConfirmed();

    // The block-list rule after an error: the address to block, or empty.
    // Only a refusal for a non-existent mailbox (code 4) blocks, and only the
    // refused address the component names, when it is one of the message's
    // recipients (batch: their addresses).
    static QString blockListAddress(int code, const QString& description, const QString& address,
                                    const QStringList& batch);
    // "code - description" on one line (the support log shows it whole).
    static QString outcomeLine(int code, const QString& description);
    // The text stored in the history: at most 255 characters.
    static QString storedText(const QString& text) { return text.left(255); }

signals:
    void progress(qint64 sent, qint64 failed, qint64 remaining);
    void logLine(const QString& line);
    void finished(bool stopped);

private:
    struct Taken
    {
        qint64 id = 0;
        QString email;
        QString name;
        qint64 detailId = 0;
        QMap<QString, QString> values;
    };

    enum class Outcome { Sent, Failed, NotConfirmed };

    void tick();
    void onClosed();
    void onError(int code, const QString& description, const QString& address);
    void onOutcomeTimeout();
    void settle(Outcome outcome, const QString& text, const QString& block = {});
    void nextOrEnd();
    void end();
    void log(const QString& text);
    // Runs the statements of one database as one transaction (a single
    // statement commits on its own).
    void inOneTransaction(bool list, int statements, const std::function<void()>& work);

    SmtpComponent& m_smtp;
    Mailing m_mailing;
    QSqlDatabase m_list;
    QSqlDatabase m_stats;
    QSqlDatabase m_detail;
    QString m_detailConnection;
    QTimer m_timer;
    QTimer m_outcomeTimer;
    State m_state = State::Idle;
    bool m_stop = false;
    qint64 m_lastId = 0;
    qint64 m_sent = 0, m_failed = 0, m_notConfirmed = 0, m_remaining = 0;
    int m_outcomeTimeoutMs = 120000;
    QList<Taken> m_batch;    // accepted recipients of the send in flight
    bool m_inFlight = false; // m_batch is committed as in flight and awaits its outcome
    qint64 m_readInTick = 0;
    qint64 m_failedInTick = 0;
    std::function<void()> m_endHook;
    // Statements prepared once per mailing: a tick only binds and runs them.
    struct Prepared;
    std::unique_ptr<Prepared> m_sql;
    class CachedTx;
};
