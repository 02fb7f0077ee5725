/*
 * Supplies the VMime glue shared by the POP3 session and the SMTP probe: sessions created after
 * the platform handler is installed, per-service time-out and tracer factories, a certificate
 * verifier, a quick TCP reachability probe, and the mapping of library exceptions into MailError.
 * Callers run probeReachable, then makeSession, then prepareService on the store or transport
 * before connect, and route failures through rethrowAsMailError. Time-out handlers read the
 * caller's stop flag, so setting it ends a blocked operation, which is then reported as Stopped.
 */
#include "mime/VmimeSupport.h"

#include "mailaccounts/MailTranscript.h"
#include "mime/SmtpVmimePlatform.h"
#include "platform/AppSettings.h"

#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/security/cert/defaultCertificateVerifier.hpp>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>

#include <mutex>

namespace VmimeSupport {

namespace {

// Ends an operation when the server has been silent for the I/O time-out or
// when Stop was asked.
class TimeoutHandler : public vmime::net::timeoutHandler
{
public:
    // The timer restarts on every resetTimeOut, so the limit measures time since the last reset
    // rather than the whole operation.
    TimeoutHandler(int ms, const std::atomic_bool& stop) : m_ms(ms), m_stop(stop) { m_timer.start(); }
    bool isTimeOut() override { return m_stop.load() || m_timer.elapsed() >= m_ms; }
    void resetTimeOut() override { m_timer.restart(); }
    // Returning false tells VMime not to keep waiting, so the operation fails with
    // operation_timed_out.
    bool handleTimeOut() override { return false; }

private:
    int m_ms;
    // A reference to the caller's flag, which must outlive every handler made from it.
    const std::atomic_bool& m_stop;
    QElapsedTimer m_timer;
};

class TimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    TimeoutFactory(int ms, const std::atomic_bool& stop) : m_ms(ms), m_stop(stop) {}
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return vmime::make_shared<TimeoutHandler>(m_ms, m_stop);
    }

private:
    int m_ms;
    const std::atomic_bool& m_stop;
};

// Copies each protocol line sent and received into the transcript as client and server lines.
class Tracer : public vmime::net::tracer
{
public:
    explicit Tracer(MailTranscript& t) : m_t(t) {}
    void traceSend(const vmime::string& line) override { m_t.client(QString::fromStdString(line)); }
    void traceReceive(const vmime::string& line) override { m_t.server(QString::fromStdString(line)); }

private:
    MailTranscript& m_t;
};

class TracerFactory : public vmime::net::tracerFactory
{
public:
    explicit TracerFactory(MailTranscript& t) : m_t(t) {}
    vmime::shared_ptr<vmime::net::tracer> create(vmime::shared_ptr<vmime::net::service>, const int) override
    {
        return vmime::make_shared<Tracer>(m_t);
    }

private:
    MailTranscript& m_t;
};

// Splits a PEM bundle at the BEGIN and END CERTIFICATE markers and imports each block. A file that
// cannot be opened gives an empty list, a block that fails to import is skipped, and a BEGIN
// without a matching END ends the scan. For example, three certificates with the second damaged
// yield two.
std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> loadPem(const QString& path)
{
    std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> certs;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return certs;
    const QByteArray all = f.readAll();
    static const QByteArray begin("-----BEGIN CERTIFICATE-----");
    static const QByteArray end("-----END CERTIFICATE-----");
    qsizetype from = 0;
    while ((from = all.indexOf(begin, from)) >= 0) {
        const qsizetype to = all.indexOf(end, from);
        if (to < 0)
            break;
        // The block runs from BEGIN through the last character of the END marker.
        const QByteArray pem = all.mid(from, to + end.size() - from);
        try {
            auto c = vmime::security::cert::X509Certificate::import(
                reinterpret_cast<const vmime::byte_t*>(pem.constData()), static_cast<size_t>(pem.size()));
            if (c)
                certs.push_back(c);
        } catch (...) {
        }
        from = to + end.size();
    }
    return certs;
}

vmime::shared_ptr<vmime::security::cert::certificateVerifier> verifier()
{
    // System roots, plus a PEM file of further trusted certificates the user
    // may name (a company's own mail server certificate).
    static std::once_flag once;
    static std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> roots;
    // The system bundle is read once per process and shared by every verifier; call_once stops
    // concurrent first calls from loading it twice.
    std::call_once(once, [] { roots = loadPem(QStringLiteral("/etc/ssl/certs/ca-certificates.crt")); });
    auto v = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    v->setX509RootCAs(roots);
    // The extra file is reread on each call, so a changed setting applies to the next connection;
    // an empty setting adds nothing.
    const QString extra = platform::AppSettings::value(QStringLiteral("Mail/TrustedCertificates")).toString();
    if (!extra.isEmpty())
        v->setX509TrustedCerts(loadPem(extra));
    return v;
}

} // namespace

void ensurePlatform()
{
    // The program's one handler (it also names the SMTP greeting's host).
    SmtpVmimePlatform::install();
}

vmime::shared_ptr<vmime::net::session> makeSession()
{
    // The platform handler must be in place before VMime creates a session.
    ensurePlatform();
    return vmime::net::session::create();
}

void prepareService(const vmime::shared_ptr<vmime::net::service>& service, MailTranscript& transcript,
                    const MailServer& server, const std::atomic_bool& stop)
{
    // Each service gets fresh factories bound to this server's I/O time-out, this transcript and
    // this stop flag.
    service->setTimeoutHandlerFactory(vmime::make_shared<TimeoutFactory>(server.ioTimeoutMs, stop));
    service->setTracerFactory(vmime::make_shared<TracerFactory>(transcript));
    service->setCertificateVerifier(verifier());
}

void probeReachable(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop)
{
    transcript.note(QStringLiteral("Connecting to %1:%2").arg(server.host).arg(server.port));
    QTcpSocket socket;
    socket.connectToHost(server.host, static_cast<quint16>(server.port));
    QDeadlineTimer deadline(server.connectTimeoutMs);
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (stop.load())
            throw MailError(MailError::Stopped, QStringLiteral("Stopped"));
        // The reported seconds are truncated, so a 1500 ms time-out reads as 1 s.
        if (deadline.hasExpired())
            throw MailError(MailError::TimeOut, QStringLiteral("Connection to %1:%2 timed out after %3 s")
                                                    .arg(server.host)
                                                    .arg(server.port)
                                                    .arg(server.connectTimeoutMs / 1000));
        if (socket.state() == QAbstractSocket::UnconnectedState)
            throw MailError(MailError::Connect, QStringLiteral("Cannot connect to %1:%2: %3")
                                                    .arg(server.host)
                                                    .arg(server.port)
                                                    .arg(socket.errorString()));
        // Waits in slices of 1 to 200 ms so a Stop request is noticed quickly: with 450 ms left it
        // waits 200 ms, and with 80 ms left it waits 80 ms.
        socket.waitForConnected(static_cast<int>(qMin<qint64>(200, qMax<qint64>(1, deadline.remainingTime()))));
    }
    // Only reachability was wanted; the socket is dropped so VMime opens its own connection.
    socket.abort();
}

bool implicitTls(const MailServer& server, int implicitPort)
{
    // Ssl always means implicit TLS; Auto means it only on the given port, such as 465 for SMTP or
    // 995 for POP3.
    return server.tipoSsl == MailServer::Ssl || (server.tipoSsl == MailServer::Auto && server.port == implicitPort);
}

void rethrowAsMailError(std::exception_ptr error, const std::atomic_bool& stop)
{
    // Handlers run from specific to general, because vmime::exception and std::exception would
    // otherwise catch the narrower library errors first. A MailError passes through unchanged, and
    // anything that is not a std::exception leaves this function as it was thrown.
    try {
        std::rethrow_exception(error);
    } catch (const MailError&) {
        throw;
    } catch (const vmime::exceptions::authentication_error& e) {
        throw MailError(MailError::Login,
                        QStringLiteral("Login refused: %1").arg(QString::fromStdString(e.response())));
    } catch (const vmime::exceptions::operation_timed_out&) {
        // A time-out caused by the stop flag is reported as Stopped, not TimeOut; the socket and
        // general cases below do the same.
        if (stop.load())
            throw MailError(MailError::Stopped, QStringLiteral("Stopped"));
        throw MailError(MailError::TimeOut, QStringLiteral("The server did not answer in time"));
    } catch (const vmime::exceptions::tls_exception& e) {
        throw MailError(MailError::Tls,
                        QStringLiteral("Secure connection failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (const vmime::security::cert::certificateException& e) {
        throw MailError(MailError::Tls,
                        QStringLiteral("The server certificate is not trusted: %1").arg(QString::fromUtf8(e.what())));
    } catch (const vmime::exceptions::command_error& e) {
        throw MailError(MailError::Protocol,
                        QStringLiteral("The server refused %1: %2")
                            .arg(QString::fromStdString(e.command()), QString::fromStdString(e.response())));
    } catch (const vmime::exceptions::connection_greeting_error& e) {
        throw MailError(MailError::Protocol,
                        QStringLiteral("Unexpected greeting: %1").arg(QString::fromStdString(e.response())));
    } catch (const vmime::exceptions::socket_exception& e) {
        if (stop.load())
            throw MailError(MailError::Stopped, QStringLiteral("Stopped"));
        throw MailError(MailError::Connect, QStringLiteral("Connection lost: %1").arg(QString::fromUtf8(e.what())));
    } catch (const vmime::exception& e) {
        if (stop.load())
            throw MailError(MailError::Stopped, QStringLiteral("Stopped"));
        throw MailError(MailError::Protocol, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        throw MailError(MailError::Protocol, QString::fromUtf8(e.what()));
    }
}

} // namespace VmimeSupport
