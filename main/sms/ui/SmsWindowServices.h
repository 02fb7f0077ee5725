#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;
class SmsGateway;
class SmsLaunch;
namespace platform {
class IHttpClient;
class IProcessLauncher;
class IScheduler;
} // namespace platform

// What the SMS windows work with: the three databases and the outside
// channels. Empty members fall back to the program's own (the shared
// connections, the real HTTP client, the at queue, the desktop); tests hand
// fixtures and fakes.
struct SmsWindowServices
{
    QSqlDatabase list;
    QSqlDatabase accounts;
    QSqlDatabase history;
    platform::IHttpClient* http = nullptr;
    platform::IScheduler* scheduler = nullptr;
    platform::IProcessLauncher* launcher = nullptr;
    // The gateway host (default: Servers.ini).
    std::function<QString()> gatewayBase;
    // A file dialog: the chosen path, empty when cancelled.
    std::function<QString(QWidget* owner, const QString& title, const QString& filter, bool save)> chooseFile;
    // Opens a web address (default: the desktop, http and https only).
    std::function<bool(QWidget* owner, const QUrl& address)> openLink;

    // The services with every empty member given its default.
    SmsWindowServices completed() const;
    // The shared connections of the main program.
    static SmsWindowServices program();

    SmsGateway gateway() const;
    SmsLaunch launch() const;
};
