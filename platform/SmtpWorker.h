/*
 * Runs each send on the worker thread and reports its outcome through done(). A send whose id is
 * at or below the shared cancelled-up-to value is answered as Cancelled without being started. The
 * sender is reconfigured only when the connection settings change. A send that fails while the
 * cancel flag is set is reported as Cancelled. The owner shares the flag and the value and sets
 * them from another thread.
 */
#pragma once

#include "platform/SmtpCodes.h"
#include "platform/SmtpSender.h"
#include "platform/SmtpTypes.h"

#include <QObject>

#include <atomic>
#include <memory>

// Runs the sender on the component's worker thread.
class SmtpWorker : public QObject
{
    Q_OBJECT
public:
    SmtpWorker(std::unique_ptr<ISmtpSender> sender, std::shared_ptr<std::atomic_bool> cancel,
               std::shared_ptr<std::atomic<quint64>> cancelledUpTo)
        : m_sender(std::move(sender)), m_cancel(std::move(cancel)), m_cancelledUpTo(std::move(cancelledUpTo))
    {
    }
    ~SmtpWorker() override
    {
        // Ends the session on destruction, so the connection kept open between messages is closed.
        if (m_sender)
            m_sender->disconnect();
    }

    void send(quint64 id, const SmtpSettings& settings, const SmtpMail& mail)
    {
        // A send abandoned before it began is not started; the flag is cleared
        // first and the abandonment read after, so a Stop is never lost.
        m_cancel->store(false);
        // Ids are compared by size, so a Stop recorded up to id 7 also covers ids 5 and 6 still
        // queued.
        if (m_cancelledUpTo->load() >= id) {
            m_cancel->store(true);
            emit done(id, SmtpCodes::Cancelled, QStringLiteral("Transaction cancelled"), QString());
            return;
        }
        // Keeps the open connection between messages; a change in any field sameServer compares
        // reconfigures the sender before this message.
        if (!m_configured || !sameServer(settings, m_settings)) {
            m_sender->configure(settings);
            m_settings = settings;
            m_configured = true;
        }
        SmtpResult r = m_sender->send(mail, *m_cancel);
        // A send that succeeded stays a success even if a Stop came too late to abandon it.
        if (m_cancel->load() && !r.ok())
            r = {SmtpCodes::Cancelled, QStringLiteral("Transaction cancelled"), QString()};
        emit done(id, r.code, r.description, r.address);
    }
    void disconnectNow() { m_sender->disconnect(); }

signals:
    void done(quint64 id, int code, const QString& description, const QString& address);

private:
    static bool sameServer(const SmtpSettings& a, const SmtpSettings& b)
    {
        return a.host == b.host && a.port == b.port && a.security == b.security && a.auth == b.auth &&
               a.user == b.user && a.password == b.password && a.timeoutSeconds == b.timeoutSeconds &&
               a.extraCaFile == b.extraCaFile && a.heloName == b.heloName;
    }
    std::unique_ptr<ISmtpSender> m_sender;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::shared_ptr<std::atomic<quint64>> m_cancelledUpTo;
    SmtpSettings m_settings;
    bool m_configured = false;
};
