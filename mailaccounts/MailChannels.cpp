#include "mailaccounts/MailChannels.h"

#include "mailaccounts/MailError.h"
#include "mailaccounts/Pop3Session.h"
#include "mailaccounts/SmtpProbe.h"
#include "platform/MimeModule.h"

namespace {

// Channels of a program whose mail module cannot be loaded: every session
// fails at its first step with the reason.
class UnavailableProbe : public SmtpProbe
{
public:
    explicit UnavailableProbe(QString reason) : m_reason(std::move(reason)) {}
    void test(const MailServer&, MailTranscript&, const std::atomic_bool&) override
    {
        throw MailError(MailError::Connect, m_reason);
    }

private:
    QString m_reason;
};

class UnavailablePop3 : public Pop3Session
{
public:
    explicit UnavailablePop3(QString reason) : m_reason(std::move(reason)) {}
    void open(const MailServer&, MailTranscript&, const std::atomic_bool&) override { fail(); }
    // fail is noreturn, so these bodies need no return value.
    int count() override { fail(); }
    QList<Pop3Item> items() override { fail(); }
    QByteArray fetch(int) override { fail(); }
    void remove(int) override { fail(); }
    void quit() override {}
    void drop() override {}

private:
    [[noreturn]] void fail() const { throw MailError(MailError::Connect, m_reason); }
    QString m_reason;
};

class StandardChannels : public MailChannels
{
public:
    std::unique_ptr<SmtpProbe> smtp() override
    {
        QString error;
        if (const platform::MimeModuleApi* mime = platform::mimeModule(&error))
            return std::unique_ptr<SmtpProbe>(mime->newSmtpProbe());
        return std::make_unique<UnavailableProbe>(error);
    }
    std::unique_ptr<Pop3Session> pop3() override
    {
        QString error;
        if (const platform::MimeModuleApi* mime = platform::mimeModule(&error))
            return std::unique_ptr<Pop3Session>(mime->newPop3Session());
        return std::make_unique<UnavailablePop3>(error);
    }
};

} // namespace

std::shared_ptr<MailChannels> MailChannels::standard()
{
    // One instance is created on first use and shared by every caller.
    static std::shared_ptr<MailChannels> channels = std::make_shared<StandardChannels>();
    return channels;
}
