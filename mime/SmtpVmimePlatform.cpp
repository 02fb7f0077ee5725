/*
 * Installs a VMime platform handler that reports a per-thread EHLO name instead of the machine's
 * host name. HeloNameScope sets that name for the calling thread and clears it when destroyed.
 */
#include "mime/SmtpVmimePlatform.h"

#include <vmime/platforms/posix/posixHandler.hpp>

#include <mutex>
#include <string>

namespace SmtpVmimePlatform {

namespace {

thread_local std::string t_heloName;

class Handler : public vmime::platforms::posix::posixHandler
{
public:
    const vmime::string getHostName() const override
    {
        if (!t_heloName.empty())
            return t_heloName;
        return posixHandler::getHostName();
    }
};

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] { vmime::platform::setHandler<Handler>(); });
}

QString cleanHeloName(const QString& name)
{
    QString out;
    for (const QChar c : name.trimmed()) {
        // A host name or an address literal: printable ASCII without blanks.
        if (c.unicode() > 32 && c.unicode() < 127)
            out += c;
    }
    // Keeps at most 255 characters, e.g. a 300-character name is cut to its first 255.
    return out.left(255);
}

HeloNameScope::HeloNameScope(const QString& name)
{
    t_heloName = cleanHeloName(name).toStdString();
}

HeloNameScope::~HeloNameScope()
{
    t_heloName.clear();
}

} // namespace SmtpVmimePlatform
