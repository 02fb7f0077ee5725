#pragma once

#include "platform/SmtpSender.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>

#include <memory>

// A sender for engine tests: records every message, answers per address as
// told, or holds a send until released (a server that never answers).
class FakeSmtpSender : public ISmtpSender
{
public:
    struct Shared
    {
        QMutex mutex;
        QList<SmtpMail> sent;
        QMap<QString, SmtpResult> answers; // address -> result (default: accepted)
        bool hang = false;                 // never answer until cancelled
        int disconnects = 0;
    };

    explicit FakeSmtpSender(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    void configure(const SmtpSettings&) override {}
    SmtpResult send(const SmtpMail& mail, const std::atomic_bool& cancel) override
    {
        bool hang;
        {
            QMutexLocker lock(&m_shared->mutex);
            hang = m_shared->hang;
        }
        while (hang && !cancel.load())
            QThread::msleep(5);
        if (hang)
            return {12, QStringLiteral("Transaction cancelled")};
        QMutexLocker lock(&m_shared->mutex);
        for (const SmtpRecipient& r : mail.recipients) {
            const auto it = m_shared->answers.constFind(r.address);
            if (it != m_shared->answers.cend())
                return *it;
        }
        m_shared->sent << mail;
        return {};
    }
    void disconnect() override
    {
        QMutexLocker lock(&m_shared->mutex);
        ++m_shared->disconnects;
    }

private:
    std::shared_ptr<Shared> m_shared;
};
