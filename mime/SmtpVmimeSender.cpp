/*
 * Sends composed mail over SMTP with VMime and keeps one connection open between messages. send()
 * composes the bytes, then calls connectIfNeeded() and sendOnce() up to twice. connectIfNeeded()
 * reuses a live connection, probing it with NOOP once it has been idle for five seconds. Otherwise
 * it builds a session with TLS, authentication, root certificates, a polling timeout handler, a
 * dialogue tracer and a coalescing socket. sendOnce() maps VMime exceptions to SmtpCodes, reading
 * the traced dialogue to find the refused recipient and to tell whether the message may already
 * have been delivered.
 */
#include "mime/SmtpVmimeSender.h"

#include "mime/SmtpVmimePlatform.h"
#include "platform/SmtpCodes.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <vmime/security/cert/defaultCertificateVerifier.hpp>
#include <vmime/vmime.hpp>

#include <chrono>
#include <cstring>

namespace {

QString qs(const std::string& s)
{
    // Trimmed so trailing line ends or blanks do not affect the prefix and code checks made on
    // these strings.
    return QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed();
}

// Time-out and cancellation: VMime polls the handler while it waits.
class Timeout : public vmime::net::timeoutHandler
{
public:
    Timeout(int seconds, const std::atomic_bool* cancel) : m_seconds(seconds), m_cancel(cancel) { m_timer.start(); }
    // Times out when cancel is set or when more than m_seconds pass since the last reset; with 30
    // seconds, 30001 ms without activity counts as a time-out. handleTimeOut returns false, so
    // VMime stops waiting rather than extending the wait.
    bool isTimeOut() override { return (m_cancel && m_cancel->load()) || m_timer.elapsed() > qint64(m_seconds) * 1000; }
    void resetTimeOut() override { m_timer.restart(); }
    bool handleTimeOut() override { return false; }
    bool cancelled() const { return m_cancel && m_cancel->load(); }

private:
    int m_seconds;
    const std::atomic_bool* m_cancel;
    QElapsedTimer m_timer;
};

class TimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    // Copied into each handler the factory creates, so they must be set before connecting; cancel
    // points at the flag of the send that connected.
    int seconds = 30;
    const std::atomic_bool* cancel = nullptr;
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return vmime::make_shared<Timeout>(seconds, cancel);
    }
};

// Keeps the commands sent and the final reply lines of the current
// transaction, so a refusal can be tied to its recipient.
class Dialogue : public vmime::net::tracer
{
public:
    QStringList sent;
    QStringList replies;
    void traceSend(const vmime::string& line) override
    {
        const QString l = qs(line);
        // The AUTH line is reduced to the command word, so the credentials on that line are not
        // kept.
        if (l.startsWith(QStringLiteral("AUTH"), Qt::CaseInsensitive))
            sent << QStringLiteral("AUTH");
        else
            sent << l;
    }
    void traceReceive(const vmime::string& line) override
    {
        const QString l = qs(line);
        // Keeps only final reply lines: the "250-" continuations of a multi-line reply are skipped
        // and the closing "250 " line is kept. Lines of three characters or fewer are kept as
        // well.
        if (l.size() <= 3 || l.at(3) == u' ')
            replies << l;
    }
    void clear()
    {
        sent.clear();
        replies.clear();
    }
    // The message itself went out: the server invited it (354 to DATA; with
    // PIPELINING the DATA command alone leaves before any answer) or a chunk
    // of it was sent. From here on the server may have accepted it.
    bool dataSent() const
    {
        for (const QString& s : sent)
            if (s.startsWith(QStringLiteral("BDAT"), Qt::CaseInsensitive))
                return true;
        for (const QString& r : replies)
            if (r.startsWith(QStringLiteral("354")))
                return true;
        return false;
    }
};

class DialogueFactory : public vmime::net::tracerFactory
{
public:
    // A single Dialogue is handed to every tracer request and cleared each time, so sendOnce can
    // read it through current.
    vmime::shared_ptr<Dialogue> current = vmime::make_shared<Dialogue>();
    vmime::shared_ptr<vmime::net::tracer> create(vmime::shared_ptr<vmime::net::service>, const int) override
    {
        current->clear();
        return current;
    }
};

// Gathers what VMime writes until it next reads, so the pipelined commands
// and the message go out in few packets instead of many small ones that the
// network stack holds back waiting for acknowledgements.
class CoalescingSocket : public vmime::net::socket
{
public:
    explicit CoalescingSocket(vmime::shared_ptr<vmime::net::socket> inner) : m_inner(std::move(inner)) {}
    void connect(const vmime::string& address, const vmime::port_t port) override { m_inner->connect(address, port); }
    void disconnect() override
    {
        // Pending commands go out before the close, and a failing flush does not prevent the inner
        // disconnect.
        try {
            flush();
        } catch (...) {
            // Closing anyway.
        }
        m_inner->disconnect();
    }
    bool isConnected() const override { return m_inner->isConnected(); }
    bool waitForRead(const int msecs) override
    {
        // Every read or wait-for-read flushes first, so a command is on the wire before its reply
        // is awaited; otherwise the server would never answer.
        flush();
        return m_inner->waitForRead(msecs);
    }
    bool waitForWrite(const int msecs) override { return m_inner->waitForWrite(msecs); }
    void receive(vmime::string& buffer) override
    {
        flush();
        m_inner->receive(buffer);
    }
    size_t receiveRaw(vmime::byte_t* buffer, const size_t count) override
    {
        flush();
        return m_inner->receiveRaw(buffer, count);
    }
    // Only buffers the data; it goes out at the next read, at disconnect, or once 256 KiB (262144
    // bytes) have collected.
    void send(const vmime::string& buffer) override { append(buffer.data(), buffer.size()); }
    void send(const char* str) override { append(str, std::strlen(str)); }
    void sendRaw(const vmime::byte_t* buffer, const size_t count) override
    {
        append(reinterpret_cast<const char*>(buffer), count);
    }
    // The non-blocking path flushes and then passes through, keeping the bytes in the order they
    // were written.
    size_t sendRawNonBlocking(const vmime::byte_t* buffer, const size_t count) override
    {
        flush();
        return m_inner->sendRawNonBlocking(buffer, count);
    }
    size_t getBlockSize() const override { return m_inner->getBlockSize(); }
    unsigned int getStatus() const override { return m_inner->getStatus(); }
    const vmime::string getPeerName() const override { return m_inner->getPeerName(); }
    const vmime::string getPeerAddress() const override { return m_inner->getPeerAddress(); }
    vmime::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override { return m_inner->getTimeoutHandler(); }
    void setTracer(vmime::shared_ptr<vmime::net::tracer> tracer) override { m_inner->setTracer(tracer); }
    vmime::shared_ptr<vmime::net::tracer> getTracer() override { return m_inner->getTracer(); }

private:
    void append(const char* data, size_t size)
    {
        m_pending.append(data, size);
        if (m_pending.size() >= 256 * 1024)
            flush();
    }
    void flush()
    {
        if (m_pending.empty())
            return;
        std::string out;
        // Swapping empties m_pending before sending, so a sendRaw that throws does not leave the
        // same data to be sent again.
        out.swap(m_pending);
        m_inner->sendRaw(reinterpret_cast<const vmime::byte_t*>(out.data()), out.size());
    }
    vmime::shared_ptr<vmime::net::socket> m_inner;
    std::string m_pending;
};

class CoalescingSocketFactory : public vmime::net::socketFactory
{
public:
    vmime::shared_ptr<vmime::net::socket> create() override
    {
        return vmime::make_shared<CoalescingSocket>(m_system->create());
    }
    vmime::shared_ptr<vmime::net::socket> create(vmime::shared_ptr<vmime::net::timeoutHandler> th) override
    {
        return vmime::make_shared<CoalescingSocket>(m_system->create(th));
    }

private:
    // Wraps the platform handler's own socket factory, taken when this factory is built.
    vmime::shared_ptr<vmime::net::socketFactory> m_system = vmime::platform::getHandler()->getSocketFactory();
};

std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> loadPem(const QString& file)
{
    std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> certs;
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return certs;
    const QByteArray all = f.readAll();
    const QByteArray begin = "-----BEGIN CERTIFICATE-----";
    const QByteArray end = "-----END CERTIFICATE-----";
    // Each BEGIN..END span is imported on its own, and text between certificates is skipped. A
    // BEGIN with no END after it ends the scan; searching from p + 1 finds the next BEGIN.
    for (qsizetype p = all.indexOf(begin); p >= 0; p = all.indexOf(begin, p + 1)) {
        const qsizetype e = all.indexOf(end, p);
        if (e < 0)
            break;
        const QByteArray pem = all.mid(p, e + end.size() - p);
        try {
            auto c = vmime::security::cert::X509Certificate::import(
                reinterpret_cast<const vmime::byte_t*>(pem.constData()), size_t(pem.size()));
            if (c)
                certs.push_back(c);
        } catch (...) {
            // A certificate the library cannot read is simply not trusted.
        }
    }
    return certs;
}

// A connection lost after the message was handed over leaves its delivery unknown.
int lostCode(bool dataSent)
{
    return dataSent ? SmtpCodes::NotConfirmed : SmtpCodes::ConnectionLost;
}

} // namespace

struct SmtpVmimeSender::State
{
    vmime::shared_ptr<vmime::net::session> session;
    vmime::shared_ptr<vmime::net::transport> transport;
    // The factories belong to State rather than to one session, so the timeout settings and the
    // dialogue carry over across reconnects.
    vmime::shared_ptr<TimeoutFactory> timeouts = vmime::make_shared<TimeoutFactory>();
    vmime::shared_ptr<DialogueFactory> dialogue = vmime::make_shared<DialogueFactory>();
};

SmtpVmimeSender::SmtpVmimeSender() : d(std::make_unique<State>())
{
    // Installs the handler that supplies the EHLO name before any session is made.
    SmtpVmimePlatform::install();
}

SmtpVmimeSender::~SmtpVmimeSender()
{
    disconnect();
}

void SmtpVmimeSender::configure(const SmtpSettings& settings)
{
    // Settings take effect only on a new connection, so the current one is closed first.
    disconnect();
    m_settings = settings;
    m_composer.clearCache();
}

void SmtpVmimeSender::disconnect()
{
    if (d->transport) {
        try {
            if (d->transport->isConnected())
                d->transport->disconnect();
        } catch (...) {
            // Closing a dead connection: nothing more to do.
        }
    }
    d->transport.reset();
    d->session.reset();
}

QString SmtpVmimeSender::scrub(QString text) const
{
    // Replaces the password, and its Base64 form as AUTH LOGIN sends it, with "***" in any text
    // returned; an empty password is left alone.
    if (!m_settings.password.isEmpty()) {
        text.replace(m_settings.password, QStringLiteral("***"));
        text.replace(QString::fromLatin1(m_settings.password.toUtf8().toBase64()), QStringLiteral("***"));
    }
    return text;
}

SmtpResult SmtpVmimeSender::connectIfNeeded(const std::atomic_bool& cancel)
{
    if (d->transport && d->transport->isConnected()) {
        // A connection used within the last five seconds is reused without a round trip; an older
        // one is probed with NOOP first.
        if (!m_idle.isValid() || m_idle.elapsed() < 5000)
            return {};
        try {
            d->transport->noop(); // a server may have closed an idle connection
            return {};
        } catch (...) {
            // A failed NOOP drops the connection, and the code falls through to a fresh connect.
            disconnect();
        }
    }
    const SmtpSettings& s = m_settings;
    if (s.host.trimmed().isEmpty())
        return {SmtpCodes::NotConfigured, QStringLiteral("No SMTP server address")};
    // Implicit TLS (smtps) applies for Implicit, or for Auto on port 465. Auto on port 587, for
    // example, uses plain SMTP with STARTTLS offered but not required.
    const bool implicit =
        s.security == SmtpSettings::Security::Implicit || (s.security == SmtpSettings::Security::Auto && s.port == 465);
    try {
        d->session = vmime::net::session::create();
        vmime::utility::url url(implicit ? "smtps" : "smtp", s.host.trimmed().toStdString(), s.port);
        d->transport = d->session->getTransport(url);
        d->transport->setProperty("connection.tls", s.security == SmtpSettings::Security::StartTls ||
                                                        s.security == SmtpSettings::Security::Auto);
        d->transport->setProperty("connection.tls.required", s.security == SmtpSettings::Security::StartTls);
        d->transport->setProperty("options.need-authentication", s.auth);
        d->transport->setProperty("options.pipelining", true);
        if (s.auth) {
            d->transport->setProperty("auth.username", s.user.toStdString());
            d->transport->setProperty("auth.password", s.password.toStdString());
        }
        auto verifier = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
        // The roots are the system bundle at this path plus the certificates in extraCaFile; a
        // file that is unreadable or empty adds none.
        auto roots = loadPem(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        const auto extra = loadPem(s.extraCaFile);
        roots.insert(roots.end(), extra.begin(), extra.end());
        verifier->setX509RootCAs(roots);
        d->transport->setCertificateVerifier(verifier);
        // At least one second, so a setting of 0 or a negative value becomes 1.
        d->timeouts->seconds = qMax(1, s.timeoutSeconds);
        d->timeouts->cancel = &cancel;
        d->transport->setTimeoutHandlerFactory(d->timeouts);
        d->transport->setTracerFactory(d->dialogue);
        d->transport->setSocketFactory(vmime::make_shared<CoalescingSocketFactory>());
        // The greeting (EHLO, and again after STARTTLS) names the configured host.
        const SmtpVmimePlatform::HeloNameScope helo(s.heloName);
        // helo is destroyed on leaving the try block, so the name applies to this connect only and
        // not to later calls on the thread.
        d->transport->connect();
        ++m_connections;
        m_idle.start();
        return {};
    } catch (const vmime::exceptions::authentication_error& e) {
        disconnect();
        // The server's response is preferred over the exception text when it has one.
        return {SmtpCodes::Authentication, scrub(qs(e.response()).isEmpty() ? qs(e.what()) : qs(e.response()))};
    } catch (const vmime::exceptions::tls_exception& e) {
        disconnect();
        return {SmtpCodes::SecureLayer, scrub(qs(e.what()))};
    } catch (const vmime::security::cert::certificateException& e) {
        disconnect();
        return {SmtpCodes::SecureLayer, QStringLiteral("Certificate refused: ") + scrub(qs(e.what()))};
    } catch (const vmime::exceptions::operation_timed_out&) {
        disconnect();
        // A time-out raised through the cancel flag is reported as a cancellation, not as a
        // time-out.
        if (cancel.load())
            return {SmtpCodes::Cancelled, QStringLiteral("Transaction cancelled")};
        return {SmtpCodes::TimedOut, QStringLiteral("Time-out connecting to %1:%2").arg(s.host).arg(s.port)};
    } catch (const vmime::exceptions::command_error& e) {
        disconnect();
        const QString cmd = qs(e.command());
        // The failing command names the step: STARTTLS maps to SecureLayer, AUTH to
        // Authentication, and any other command, such as EHLO, to CannotConnect.
        if (cmd.contains(QStringLiteral("STARTTLS"), Qt::CaseInsensitive))
            return {SmtpCodes::SecureLayer, scrub(qs(e.response()))};
        if (cmd.contains(QStringLiteral("AUTH"), Qt::CaseInsensitive))
            return {SmtpCodes::Authentication, scrub(qs(e.response()))};
        return {SmtpCodes::CannotConnect, scrub(cmd + QStringLiteral(": ") + qs(e.response()))};
    } catch (const vmime::exceptions::connection_greeting_error& e) {
        disconnect();
        return {SmtpCodes::CannotConnect, scrub(qs(e.response()))};
    } catch (const vmime::exceptions::connection_error& e) {
        disconnect();
        return {SmtpCodes::CannotConnect, QStringLiteral("%1:%2: %3").arg(s.host).arg(s.port).arg(qs(e.what()))};
    } catch (const vmime::exception& e) {
        disconnect();
        const QString what = scrub(qs(e.what()));
        // A generic VMime error whose text mentions "auth" is classed as an authentication
        // failure.
        if (what.contains(QStringLiteral("auth"), Qt::CaseInsensitive))
            return {SmtpCodes::Authentication, what};
        return {SmtpCodes::CannotConnect, QStringLiteral("%1:%2: %3").arg(s.host).arg(s.port).arg(what)};
    } catch (const std::exception& e) {
        disconnect();
        return {SmtpCodes::CannotConnect, scrub(QString::fromUtf8(e.what()))};
    }
}

SmtpResult SmtpVmimeSender::sendOnce(const SmtpMail& mail, const QByteArray& bytes, const std::atomic_bool& cancel,
                                     bool* retryable)
{
    *retryable = false;
    // Cleared here, so the dialogue holds only this transaction's commands and replies.
    Dialogue& dlg = *d->dialogue->current;
    dlg.clear();
    try {
        vmime::mailboxList recipients;
        for (const SmtpRecipient& r : mail.recipients)
            recipients.appendMailbox(vmime::make_shared<vmime::mailbox>(r.address.trimmed().toStdString()));
        // The envelope sender is the Return-Path when one is set, otherwise the sender address.
        const QString envelope = mail.returnPath.trimmed().isEmpty() ? mail.senderAddress : mail.returnPath;
        vmime::utility::inputStreamByteBufferAdapter in(reinterpret_cast<const vmime::byte_t*>(bytes.constData()),
                                                        size_t(bytes.size()));
        d->transport->send(vmime::mailbox(envelope.trimmed().toStdString()), recipients, in, size_t(bytes.size()));
        // Restarting the idle timer marks the connection as just used, so a send within the next
        // five seconds skips the NOOP.
        m_idle.restart();
        return {};
    } catch (const vmime::exceptions::command_error& e) {
        const QString cmd = qs(e.command());
        QString reply = scrub(qs(e.response()));
        // VMime gives the reply text without its code: the dialogue has the whole line.
        const QString lastReply = dlg.replies.isEmpty() ? QString() : scrub(dlg.replies.last());
        if (cmd.startsWith(QStringLiteral("RCPT"), Qt::CaseInsensitive)) {
            // The refused recipient: the RCPT whose reply was the first negative one.
            QString address;
            qsizetype firstRcpt = -1;
            // Because the dialogue was cleared after connecting, reply i answers command i (MAIL,
            // then each RCPT), with one final line kept per reply.
            for (qsizetype i = 0; i < dlg.sent.size() && firstRcpt < 0; ++i)
                if (dlg.sent.at(i).startsWith(QStringLiteral("RCPT"), Qt::CaseInsensitive))
                    firstRcpt = i;
            for (qsizetype i = firstRcpt; i >= 0 && i < dlg.sent.size() && i < dlg.replies.size(); ++i) {
                if (!dlg.sent.at(i).startsWith(QStringLiteral("RCPT"), Qt::CaseInsensitive))
                    break;
                // The first RCPT whose reply is not 2xx is the refused one; e.g. if the first RCPT
                // gets 250 and the second gets 550, the second is taken.
                if (!dlg.replies.at(i).startsWith(u'2')) {
                    address = dlg.sent.at(i);
                    reply = scrub(dlg.replies.at(i));
                    break;
                }
            }
            if (address.isEmpty())
                address = cmd;
            // Takes the text between "<" and ">" of the RCPT line. Without brackets, a mail with
            // one recipient uses that recipient's address.
            const qsizetype lt = address.indexOf(u'<');
            const qsizetype gt = address.indexOf(u'>', lt);
            if (lt >= 0 && gt > lt)
                address = address.mid(lt + 1, gt - lt - 1);
            else if (mail.recipients.size() == 1)
                address = mail.recipients.first().address.trimmed();
            // 421 means the server is closing the channel, so the whole send may be tried again on
            // a new connection.
            if (reply.startsWith(QStringLiteral("421")))
                *retryable = true;
            // The address goes first in the text (a long reply is cut where it
            // is stored) and apart as its own value, which the engine acts on.
            if (SmtpCodes::isUnknownMailboxReply(reply))
                return {SmtpCodes::RecipientUnknown,
                        QStringLiteral("Recipient non-existant <%1>: %2").arg(address, reply), address};
            return {SmtpCodes::RecipientRefused, QStringLiteral("Recipient refused <%1>: %2").arg(address, reply),
                    address};
        }
        if (cmd.startsWith(QStringLiteral("MAIL"), Qt::CaseInsensitive)) {
            // For MAIL, the traced line, which includes the reply code, replaces VMime's text
            // without the code.
            if (!lastReply.isEmpty())
                reply = lastReply;
            *retryable = reply.startsWith(QStringLiteral("421"));
            return {SmtpCodes::SenderRefused, reply};
        }
        // Any other failed command, such as DATA or the end of data, counts as a refusal of the
        // message; VMime's own text is used when there is no response.
        return {SmtpCodes::MessageRefused, reply.isEmpty() ? scrub(qs(e.what())) : reply};
    } catch (const vmime::exceptions::operation_timed_out&) {
        if (cancel.load())
            return {SmtpCodes::Cancelled, QStringLiteral("Transaction cancelled")};
        // Once the message is handed over, silence is no refusal: it may have been delivered.
        return {dlg.dataSent() ? SmtpCodes::NotConfirmed : SmtpCodes::TimedOut,
                QStringLiteral("Time-out waiting for the server")};
    } catch (const vmime::exceptions::invalid_response& e) {
        *retryable = !dlg.dataSent() && qs(e.response()).startsWith(QStringLiteral("421"));
        // A malformed or dropped reply after the data went out is NotConfirmed; before that point
        // it is ConnectionLost, retried only on 421.
        return {lostCode(dlg.dataSent()), scrub(qs(e.command()) + QStringLiteral(": ") + qs(e.response()))};
    } catch (const vmime::exception& e) {
        *retryable = !dlg.dataSent();
        // Other errors are retried only while the dialogue shows the message was not yet handed
        // over, so the retry does not resend one that went out.
        return {lostCode(dlg.dataSent()), scrub(qs(e.what()))};
    } catch (const std::exception& e) {
        *retryable = !dlg.dataSent();
        return {lostCode(dlg.dataSent()), scrub(QString::fromUtf8(e.what()))};
    }
}

SmtpResult SmtpVmimeSender::send(const SmtpMail& mail, const std::atomic_bool& cancel)
{
    // Checks that need no connection come first, so a bad mail never opens one.
    if (mail.senderAddress.trimmed().isEmpty())
        return {SmtpCodes::NotConfigured, QStringLiteral("No sender address")};
    if (mail.recipients.isEmpty())
        return {SmtpCodes::RecipientRefused, QStringLiteral("No recipient")};
    QByteArray bytes;
    QString error;
    // The mail is composed once, before the loop, so a retry sends the same bytes.
    if (!m_composer.compose(mail, &bytes, &error))
        return {SmtpCodes::Compose, error};
    // At most two attempts: e.g. a 421 on MAIL FROM closes the connection, reconnects and sends
    // once more, and a second failure is returned as it is.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (cancel.load())
            return {SmtpCodes::Cancelled, QStringLiteral("Transaction cancelled")};
        SmtpResult r = connectIfNeeded(cancel);
        if (!r.ok())
            return r;
        bool retryable = false;
        r = sendOnce(mail, bytes, cancel, &retryable);
        if (r.ok())
            return r;
        // After any failure the session state is unknown: start afresh next time.
        disconnect();
        if (!retryable || attempt == 1)
            return r;
    }
    return {SmtpCodes::ConnectionLost, QStringLiteral("Connection lost")};
}
