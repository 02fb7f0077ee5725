/*
 * Supplies the SMS windows with their databases and outside channels. completed copies the struct
 * and gives each null pointer or empty function a program-wide default. program takes the three
 * shared connections from PostmireContext and then completes the struct. The default HTTP client,
 * scheduler and launcher are function-local statics, created on first use and shared by every
 * window that falls back to them.
 */
#include "main/sms/ui/SmsWindowServices.h"

#include "common/ui/ShellFunctions.h"
#include "main/frame/PostmireContext.h"
#include "main/sms/SmsGateway.h"
#include "main/sms/SmsLaunch.h"
#include "platform/Http.h"
#include "platform/ProcessLauncher.h"
#include "platform/Scheduler.h"

#include <QFileDialog>

namespace {

platform::HttpClient& programHttp()
{
    static platform::HttpClient client;
    return client;
}

platform::AtScheduler& programScheduler()
{
    static platform::AtScheduler scheduler;
    return scheduler;
}

platform::ProcessLauncher& programLauncher()
{
    static platform::ProcessLauncher launcher;
    return launcher;
}

} // namespace

// Members that are already set, such as the fakes a test hands in, are kept as they are.
SmsWindowServices SmsWindowServices::completed() const
{
    SmsWindowServices s = *this;
    if (!s.http)
        s.http = &programHttp();
    if (!s.scheduler)
        s.scheduler = &programScheduler();
    if (!s.launcher)
        s.launcher = &programLauncher();
    // The lambda is called on each gateway() call, so the base URL is read at that moment rather
    // than once here.
    if (!s.gatewayBase)
        s.gatewayBase = [] { return SmsGateway::configuredBaseUrl(); };
    if (!s.chooseFile)
        s.chooseFile = [](QWidget* owner, const QString& title, const QString& filter, bool save) {
            // The name is used as typed: no extension is added.
            return save ? QFileDialog::getSaveFileName(owner, title, QString(), filter)
                        : QFileDialog::getOpenFileName(owner, title, QString(), filter);
        };
    if (!s.openLink)
        s.openLink = [](QWidget* owner, const QUrl& address) {
            return bFunctions::Navigate(owner, address.toString());
        };
    return s;
}

SmsWindowServices SmsWindowServices::program()
{
    SmsWindowServices s;
    s.list = PostmireContext::connection(PostmireContext::CONN_DATA);
    s.accounts = PostmireContext::connection(PostmireContext::CONN_ACCSMS);
    s.history = PostmireContext::connection(PostmireContext::CONN_HISTORYSMS);
    return s.completed();
}

SmsGateway SmsWindowServices::gateway() const
{
    // The pointers are used without checks, so call this only on a completed struct.
    return SmsGateway(*http, gatewayBase());
}

SmsLaunch SmsWindowServices::launch() const
{
    // Like gateway, this relies on completed having filled scheduler and launcher.
    return SmsLaunch(*scheduler, *launcher);
}
