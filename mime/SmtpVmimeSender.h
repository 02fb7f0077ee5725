#pragma once

#include "platform/SmtpMimeComposer.h"
#include "platform/SmtpSender.h"

#include <QElapsedTimer>

#include <memory>

// ISmtpSender over VMime's SMTP transport. The connection is opened at the
// first message and kept; it is probed with NOOP after a pause and opened
// again when the server dropped it or answered 421 before the message was
// handed over (never after DATA, so a message is never sent twice).
// PIPELINING is used when the server offers it. The server's certificate is
// checked against the system's CAs (plus SmtpSettings::extraCaFile).
class SmtpVmimeSender : public ISmtpSender
{
public:
    SmtpVmimeSender();
    ~SmtpVmimeSender() override;
    void configure(const SmtpSettings& settings) override;
    SmtpResult send(const SmtpMail& mail, const std::atomic_bool& cancel) override;
    void disconnect() override;

    // Number of connections opened so far (tests: one per mailing).
    int connectionsOpened() const { return m_connections; }

private:
    struct State;
    SmtpResult connectIfNeeded(const std::atomic_bool& cancel);
    SmtpResult sendOnce(const SmtpMail& mail, const QByteArray& bytes, const std::atomic_bool& cancel, bool* retryable);
    QString scrub(QString text) const;

    SmtpSettings m_settings;
    SmtpMimeComposer m_composer;
    std::unique_ptr<State> d;
    QElapsedTimer m_idle;
    int m_connections = 0;
};
