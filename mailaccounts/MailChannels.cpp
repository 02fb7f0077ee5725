#include "mailaccounts/MailChannels.h"

#include "mailaccounts/VmimePop3Session.h"
#include "mailaccounts/VmimeSmtpProbe.h"

namespace {

class StandardChannels : public MailChannels
{
public:
    std::unique_ptr<SmtpProbe> smtp() override { return std::make_unique<VmimeSmtpProbe>(); }
    std::unique_ptr<Pop3Session> pop3() override { return std::make_unique<VmimePop3Session>(); }
};

} // namespace

std::shared_ptr<MailChannels> MailChannels::standard()
{
    static std::shared_ptr<MailChannels> channels = std::make_shared<StandardChannels>();
    return channels;
}
