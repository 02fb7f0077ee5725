#pragma once

#include <QString>

// VMime's platform handler for this program. It differs from the POSIX one
// in one thing: the host name VMime announces in EHLO/HELO is the name set
// for the SMTP session running on the calling thread (SmtpSettings::heloName),
// the machine's own name otherwise. Every user of VMime installs it through
// install(), so no one replaces it with a plain handler.
namespace SmtpVmimePlatform {

// Makes it VMime's handler; once per process, from any thread.
void install();

// The EHLO/HELO name for the calling thread while the scope lives. Characters
// that could end or split the command line are dropped; an empty result keeps
// the machine's name.
class HeloNameScope
{
public:
    explicit HeloNameScope(const QString& name);
    ~HeloNameScope();
    HeloNameScope(const HeloNameScope&) = delete;
    HeloNameScope& operator=(const HeloNameScope&) = delete;
};

// The name as it goes on the EHLO line (what HeloNameScope keeps).
QString cleanHeloName(const QString& name);

} // namespace SmtpVmimePlatform
