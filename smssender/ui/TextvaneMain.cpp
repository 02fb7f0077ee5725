/*
 * Runs the sender for one campaign given on the command line. It takes a lock for that campaign,
 * opens the accounts and history databases and makes sure the history schema exists. It then
 * builds the CampaignSender with the gateway and the at-scheduler, and loads it. On Ready it shows
 * the tray window, wires the sender's signals to it and starts sending after a delay inside the
 * event loop. The exit code is 0 when there is nothing to do, and 1 on an invalid line, a database
 * or load error, or any failure the sender reports.
 */
#include "smssender/ui/TextvaneMain.h"

#include "common/ApplicationError.h"
#include "common/bFunctions.h"
#include "common/ui/ApplicationErrorBox.h"
#include "main/sms/SmsGateway.h"
#include "main/sms/SmsSchema.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "platform/Paths.h"
#include "platform/Scheduler.h"
#include "smssender/CampaignSender.h"
#include "smssender/TextvaneCommandLine.h"
#include "smssender/TextvaneTexts.h"
#include "smssender/ui/fTray.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLockFile>
#include <QTimer>

#include <cstdio>

namespace TextvaneMain {

namespace {

const QString AppTitle = QStringLiteral("Postmire");

bool headless()
{
    // Both platforms have no screen on which a message box could be shown.
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

void report(const QString& routine, const QString& description)
{
    // The error code is always 0 here; the routine and description come from the caller.
    const ApplicationError error{routine, 0, description};
    if (headless()) {
        // Nobody could close a box: the error output keeps the report.
        std::fprintf(stderr, "%s\n",
                     qPrintable(ApplicationError::title() + QStringLiteral("\n") + error.text(AppTitle)));
        return;
    }
    ApplicationErrorBox::show(error, AppTitle);
}

int startDelayMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("POSTMIRE_TEXTVANE_DELAY_MS", &ok);
    // Override for the start delay. A missing, non-numeric or negative value falls back to 2000
    // ms; for example "0" starts at once and "-5" waits 2000 ms.
    return ok && ms >= 0 ? ms : 2000;
}

} // namespace

int Main(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Textvane"));
    // mid(1) drops the program path before parsing.
    const TextvaneCommandLine line = TextvaneCommandLine::parse(app.arguments().mid(1));
    if (line.outcome == TextvaneCommandLine::Outcome::Nothing)
        return 0;
    if (line.outcome == TextvaneCommandLine::Outcome::Invalid) {
        report(QStringLiteral("mMain.Main()"), line.error);
        return 1;
    }
    const qint64 id = line.id;
    // No "ID" part or a number of zero or below ends silently with 0.
    if (id <= 0)
        return 0;

    const QString dataFolder = platform::Paths::dataFolder();
    // One sender per campaign; the lock of a sender that died is taken over.
    QLockFile lock(dataFolder + QStringLiteral("SMS_%1.lock").arg(id));
    lock.setStaleLockTime(0);
    // Does not wait: a second sender for the same campaign ends with 0 and a note on the error
    // output.
    if (!lock.tryLock(0)) {
        std::fprintf(stderr, "Campaign %lld is being sent by another sender.\n", static_cast<long long>(id));
        return 0;
    }

    QSqlDatabase accounts;
    QSqlDatabase history;
    try {
        accounts = platform::Database::openExisting(dataFolder + QStringLiteral("pmr_accsms.mdb"),
                                                    QStringLiteral("CONN_ACCSMS"));
        history = platform::Database::openExisting(dataFolder + QStringLiteral("pmr_historysms.mdb"),
                                                   QStringLiteral("CONN_HISTORYSMS"));
        // Runs on the history database before the sender loads from it.
        SmsSchema::createHistory(history);
    } catch (const platform::DatabaseError& e) {
        report(QStringLiteral("mFunction.CreaConnessione()"), e.text());
        return 1;
    }

    platform::HttpSession http;
    const SmsGateway gateway(http, SmsGateway::configuredBaseUrl());
    platform::AtScheduler scheduler;
    CampaignSender::Services services;
    services.history = history;
    services.accounts = accounts;
    services.gateway = &gateway;
    services.scheduler = &scheduler;
    // Asked again each time, so the language in force at each message is used.
    services.languageCode = [] { return bFunctions::SiglaLingua(); };
    CampaignSender sender(services, id);

    QString error;
    const CampaignSender::Load loaded = sender.load(&error);
    // Nothing to send ends with 0 without showing any window.
    if (loaded == CampaignSender::Load::NothingToSend)
        return 0;
    if (loaded == CampaignSender::Load::Failed) {
        report(QStringLiteral("mMain.CaricaContattiTray()"), error);
        return 1;
    }

    fTray window(id, TextvaneTexts::forCode(bFunctions::SiglaLingua()));
    window.setToSend(sender.toSend());
    window.GoToTray();

    int exitCode = 0;
    QObject::connect(&sender, &CampaignSender::progressed, &window, [&] {
        // Texts are looked up again on each update, so the caption follows a language change.
        window.setPercent(sender.percent(), TextvaneTexts::forCode(bFunctions::SiglaLingua()));
        window.setCounters(sender.sent(), sender.failed(), sender.remaining());
    });
    QObject::connect(&sender, &CampaignSender::failure, &window,
                     [&exitCode](const QString& routine, const QString& description) {
                         // Any reported failure makes the final exit code 1, even when the run
                         // goes on.
                         exitCode = 1;
                         report(routine, description);
                     });
    // Completed or not, the end of the run closes the window.
    QObject::connect(&sender, &CampaignSender::finished, &window, [&window] { window.closeForGood(); });
    QObject::connect(&window, &fTray::stopRequested, &sender, [&] {
        // Before start or after the end there is no run to stop, so the button closes the window
        // instead.
        if (sender.running())
            sender.stop();
        else
            window.closeForGood();
    });
    QObject::connect(
        &window, &fTray::closedForGood, &app, [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
    // The start waits the delay; the sender as context drops the call if the sender is gone.
    QTimer::singleShot(startDelayMs(), &sender, [&sender] { sender.start(); });
    const int code = app.exec();
    // A nonzero event loop code takes precedence over the code set by sender failures.
    return code != 0 ? code : exitCode;
}

} // namespace TextvaneMain
