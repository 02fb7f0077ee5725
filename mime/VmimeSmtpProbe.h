#pragma once

#include "mailaccounts/SmtpProbe.h"

// SMTP connection test over VMime.
class VmimeSmtpProbe : public SmtpProbe
{
public:
    void test(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop) override;
};
