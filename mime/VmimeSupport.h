#pragma once

#include "mailaccounts/MailError.h"
#include "mailaccounts/MailServer.h"

#include <vmime/vmime.hpp>

#include <atomic>
#include <exception>

class MailTranscript;

// Shared pieces of the VMime channels: platform set-up, time-outs that also
// honour Stop, the transcript tracer, certificate checks and error mapping.
namespace VmimeSupport {

// Installs VMime's POSIX platform handler once per process.
void ensurePlatform();

// A session with the transcript, time-outs and certificate checks in place.
vmime::shared_ptr<vmime::net::session> makeSession();
void prepareService(const vmime::shared_ptr<vmime::net::service>& service, MailTranscript& transcript,
                    const MailServer& server, const std::atomic_bool& stop);

// Opens and closes a plain TCP connection within the connect time-out, so an
// unreachable host fails quickly and clearly before VMime connects.
void probeReachable(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop);

// Whether implicit TLS (SMTPS/POP3S) is to be used for this server.
bool implicitTls(const MailServer& server, int implicitPort);

// Turns whatever the session threw into a MailError (never with a secret).
[[noreturn]] void rethrowAsMailError(std::exception_ptr error, const std::atomic_bool& stop);

} // namespace VmimeSupport
