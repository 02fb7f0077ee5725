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
// Each recipient taken gets its detail row (its number is the tracking key)
// and its outcome and deselection are committed right after the server's
// answer: the deselection first, so a recipient sent is never selected again,
// then the detail rows. A crash loses at most the batch in flight, which stays
// selected. The wait for the answer has a time-out; Stop always works.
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
    qint64 remaining() const { return m_remaining; }

    static const QString TextInvalid;   // "000 - Invalid Email"
    static const QString TextBlocked;   // "001 - Email in Block List"
    static const QString TextCancelled; // "Transaction cancelled"
    static const QString TextTimeout;

    // The block-list rule on an error text ("code - description"): the
    // address to block, or empty.
    static QString blockListAddress(const QString& outcome);
    // "code - description" on one line, cut to 255 characters.
    static QString outcomeText(int code, const QString& description);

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

    void tick();
    void onClosed();
    void onError(int code, const QString& description);
    void onOutcomeTimeout();
    void settle(bool ok, const QString& outcome);
    void nextOrEnd();
    void end();
    void recordFailed(const QList<qint64>& detailIds, const QString& text);
    void log(const QString& text);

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
    qint64 m_sent = 0, m_failed = 0, m_remaining = 0;
    int m_outcomeTimeoutMs = 120000;
    QList<Taken> m_batch; // accepted recipients of the send in flight
    qint64 m_readInTick = 0;
    qint64 m_failedInTick = 0;
    std::function<void()> m_endHook;
    // Statements prepared once per mailing: a tick only binds and runs them.
    struct Prepared;
    std::unique_ptr<Prepared> m_sql;
    class CachedTx;
    std::unique_ptr<CachedTx> m_detailTx; // open from a tick's detail rows to its outcome
};
