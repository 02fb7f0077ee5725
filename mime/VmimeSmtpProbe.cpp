/*
 * Checks an SMTP server by connecting and logging in with VMime and then disconnecting at once,
 * without sending mail. It first probes the TCP port, then chooses implicit TLS or STARTTLS and
 * optional authentication, and records whether the link ended up secured. Any failure becomes a
 * MailError, is noted in the transcript and is rethrown with secrets masked.
 */
#include "mime/VmimeSmtpProbe.h"

#include "mailaccounts/MailTranscript.h"
#include "mime/VmimeSupport.h"

#include <vmime/security/sasl/defaultSASLAuthenticator.hpp>

void VmimeSmtpProbe::test(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop)
{
    // Registered first so that mask can hide the password in any error text.
    transcript.addSecret(server.password);
    try {
        VmimeSupport::probeReachable(server, transcript, stop);
        auto session = VmimeSupport::makeSession();
        const bool smtps = VmimeSupport::implicitTls(server, 465);
        const std::string proto = smtps ? "smtps" : "smtp";
        const std::string prefix = "transport." + proto + ".";
        vmime::propertySet& p = session->getProperties();
        p[prefix + "server.address"] = server.host.toStdString();
        p[prefix + "server.port"] = server.port;
        p[prefix + "connection.tls"] = !smtps && server.tipoSsl != MailServer::None;
        p[prefix + "connection.tls.required"] = server.tipoSsl == MailServer::Tls;
        p[prefix + "options.need-authentication"] = server.auth;
        // SASL is tried first; with fallback on, plain login methods remain available if SASL
        // fails.
        p[prefix + "options.sasl"] = true;
        p[prefix + "options.sasl.fallback"] = true;
        // Credentials are set only when authentication is on; otherwise need-authentication is
        // false and none are sent.
        if (server.auth) {
            p[prefix + "auth.username"] = server.user.toStdString();
            p[prefix + "auth.password"] = server.password.toStdString();
        }
        vmime::utility::url url(proto, server.host.toStdString(), static_cast<vmime::port_t>(server.port));
        auto transport =
            session->getTransport(url, vmime::make_shared<vmime::security::sasl::defaultSASLAuthenticator>());
        VmimeSupport::prepareService(transport, transcript, server, stop);
        transport->connect();
        transcript.note(transport->isSecuredConnection() ? QStringLiteral("Secure connection")
                                                         : QStringLiteral("Plain connection"));
        transport->disconnect();
        transcript.note(QStringLiteral("Test passed"));
    } catch (...) {
        try {
            VmimeSupport::rethrowAsMailError(std::current_exception(), stop);
        } catch (const MailError& e) {
            transcript.note(e.text());
            throw MailError(e.kind(), transcript.mask(e.text()));
        }
    }
}
