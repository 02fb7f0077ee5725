#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {
class IProcessLauncher;
class IScheduler;
} // namespace platform

class SmsAccounts;

// Hands a registered campaign to the sender program Textvane: at once, or
// as a one-time task named "PMR_SMS_" and the campaign number that starts it
// at the planned time. The sender gets one argument, "ID=" and the number;
// nothing else of the campaign travels on a command line.
class SmsLaunch
{
public:
    SmsLaunch(platform::IScheduler& scheduler, platform::IProcessLauncher& launcher);

    static QString taskName(qint64 campaignId);
    static QStringList senderArguments(qint64 campaignId);
    // The sender program in the program folder.
    static QString senderProgram();

    bool startNow(qint64 campaignId, QString* error);
    bool schedule(qint64 campaignId, const QDateTime& when, QString* error);
    bool removeTask(qint64 campaignId, QString* error);

    // Whether campaigns may be scheduled with the stored computer account:
    // scheduled runs start as the user who schedules them, so a stored user
    // name of another user is refused.
    enum class AccountCheck { Ok, Missing, OtherUser };
    static AccountCheck checkComputerAccount(const SmsAccounts& accounts, QString* storedUser = nullptr);
    // The login name of the user running the program.
    static QString currentUser();

private:
    platform::IScheduler& m_scheduler;
    platform::IProcessLauncher& m_launcher;
};
