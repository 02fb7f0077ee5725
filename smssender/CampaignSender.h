#pragma once

#include "main/sms/SmsGateway.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class IScheduler;
}

// Sends one registered campaign message by message and records each outcome.
//
// A message is marked as waiting for the gateway before its request and
// gets its outcome right after the answer, each step committed on its own;
// a message the mark only still holds when a run starts was left by a
// sender that stopped during the request: it is recorded as not confirmed
// and never sent again by itself. A run sends the messages not yet sent
// (refused ones again); one that claims a message another run took skips
// it. A failed message is recorded and the run goes on; an answer that says
// no messages are left stops the run and marks the messages it did not
// reach. At the end the campaign's totals are counted anew from its
// messages, its task is removed and the account's credit refreshed.
class CampaignSender : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        QSqlDatabase history;
        QSqlDatabase accounts;
        const SmsGateway* gateway = nullptr;
        platform::IScheduler* scheduler = nullptr;
        // The current language code, asked before each message.
        std::function<QString()> languageCode;
    };

    CampaignSender(Services services, qint64 campaignId, QObject* parent = nullptr);

    enum class Load { Ready, NothingToSend, Failed };
    // Settles messages left waiting, reads the campaign and the messages to
    // send. Failed: error says why (a database or password that cannot be read).
    Load load(QString* error);

    qint64 campaignId() const { return m_id; }
    qint64 toSend() const { return m_ids.size(); }
    qint64 sent() const { return m_sent; }
    qint64 failed() const { return m_failed; }
    qint64 remaining() const { return toSend() - m_sent - m_failed; }
    // Share done, 0..100 (double precision).
    double percent() const;
    bool running() const { return m_running; }

    // Writes the actual start and sends message after message, one per turn
    // of the event loop, until the last, a credit stop, stop() or a failure.
    void start();
    // No further message after the one under way; the campaign stays unfinished.
    void stop();
    // One message (or the end when none is left); false once the run is over.
    // start() calls it; tests and the benchmark may call it directly after begin().
    bool step();
    void begin();

signals:
    void progressed();
    // completed: the campaign was finished (all handled or a credit stop).
    void finished(bool completed);
    // A failure the user is told of (routine and description).
    void failure(const QString& routine, const QString& description);

private:
    struct Campaign
    {
        SmsGateway::Message message; // with everything but recipient and text
    };
    void finish();
    // Marks the next message to send as waiting for its answer (in the
    // caller's transaction); none left: m_claimed 0.
    void claimNext();
    // Gives the claimed message back unsent.
    void release();
    void creditStop(const QString& code);
    void schedule();

    struct Prepared;
    std::shared_ptr<Prepared> m_sql;
    Services m_s;
    qint64 m_id;
    std::optional<Campaign> m_campaign;
    QList<qint64> m_ids;
    qsizetype m_next = 0;
    qint64 m_claimed = 0;
    qint64 m_sent = 0;
    qint64 m_failed = 0;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_over = false;
};
