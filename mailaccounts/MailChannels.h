#pragma once

#include <memory>

class SmtpProbe;
class Pop3Session;

// Makes the mail channels the account classes use; tests hand in fakes.
class MailChannels
{
public:
    virtual ~MailChannels() = default;
    virtual std::unique_ptr<SmtpProbe> smtp() = 0;
    virtual std::unique_ptr<Pop3Session> pop3() = 0;

    // The real channels over VMime.
    static std::shared_ptr<MailChannels> standard();
};
