/*
 * Starts the sender program for a campaign, either at once through the process launcher or later
 * through the scheduler, using a task name and argument built from the campaign number. It also
 * checks the stored computer account against the current user.
 */
#include "main/sms/SmsLaunch.h"

#include "main/sms/SmsAccounts.h"
#include "platform/ProcessLauncher.h"
#include "platform/Scheduler.h"

#include <pwd.h>
#include <unistd.h>

SmsLaunch::SmsLaunch(platform::IScheduler& scheduler, platform::IProcessLauncher& launcher)
    : m_scheduler(scheduler), m_launcher(launcher)
{
}

QString SmsLaunch::taskName(qint64 campaignId)
{
    // Example: campaign 42 gives the task "PMR_SMS_42" and the argument "ID=42".
    return QStringLiteral("PMR_SMS_%1").arg(campaignId);
}

QStringList SmsLaunch::senderArguments(qint64 campaignId)
{
    return {QStringLiteral("ID=%1").arg(campaignId)};
}

QString SmsLaunch::senderProgram()
{
    return platform::ProcessLauncher::programPath(QStringLiteral("textvane"));
}

bool SmsLaunch::startNow(qint64 campaignId, QString* error)
{
    return m_launcher.startDetached(senderProgram(), senderArguments(campaignId), error);
}

bool SmsLaunch::schedule(qint64 campaignId, const QDateTime& when, QString* error)
{
    return m_scheduler.schedule(taskName(campaignId), when, senderProgram(), senderArguments(campaignId), error);
}

bool SmsLaunch::removeTask(qint64 campaignId, QString* error)
{
    return m_scheduler.remove(taskName(campaignId), error);
}

QString SmsLaunch::currentUser()
{
    // The name comes from the password database entry of the effective user id; only when there is
    // none is the USER environment variable used.
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

SmsLaunch::AccountCheck SmsLaunch::checkComputerAccount(const SmsAccounts& accounts, QString* storedUser)
{
    const std::optional<SmsComputerAccount> row = accounts.computerAccount();
    if (!row)
        return AccountCheck::Missing;
    if (storedUser)
        *storedUser = row->username;
    // An empty stored user name passes, and storedUser is set only when the row exists.
    if (!row->username.isEmpty() && row->username != currentUser())
        return AccountCheck::OtherUser;
    return AccountCheck::Ok;
}
