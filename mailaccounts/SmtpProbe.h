#pragma once

#include "mailaccounts/MailServer.h"

#include <atomic>

class MailTranscript;

// One SMTP connection test: connect (TLS per the server's security), EHLO,
// AUTH when asked, QUIT. Throws MailError on any failure.
class SmtpProbe
{
public:
    virtual ~SmtpProbe() = default;
    virtual void test(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop) = 0;
};
