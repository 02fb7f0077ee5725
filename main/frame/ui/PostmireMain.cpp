#include "main/frame/ui/PostmireMain.h"

#include "common/bError.h"
#include "common/bFunctions.h"
#include "common/ui/ShellFunctions.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "main/export/ui/frmDelDoppi.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/Provisioning.h"
#include "main/frame/Startup.h"
#include "main/frame/ui/StartupDialogs.h"
#include "main/frame/ui/bImpostazioni.h"
#include "main/frame/ui/frmMessage.h"
#include "main/frame/ui/frmSplash.h"
#include "main/language/FieldNames.h"
#include "main/language/WindowTexts.h"
#include "main/language/ui/bLANGMain.h"
#include "main/listwindow/MailboxTexts.h"
#include "main/send/MailingStart.h"
#include "main/send/SendTexts.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

namespace PostmireMain {

namespace {

// A window shown before long work on the window thread gets on the screen
// first: a real display maps it only after a round through the event loop,
// and paint before that is lost.
void waitUntilExposed(QWidget* window, int maxMs)
{
    QElapsedTimer waited;
    waited.start();
    QTimer wake; // the wait below always wakes up
    wake.start(20);
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < maxMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

namespace {

void raise(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// Closes the main window through its close path once at a time: a second
// request while the first one is still at work (an error dialog of the
// shut-down is up) is not stacked on it.
class SessionEnd
{
public:
    explicit SessionEnd(QMainWindow* window) : m_window(window) {}
    void closeMainWindow()
    {
        if (m_closing || !m_window)
            return;
        m_closing = true;
        m_window->close();
        m_closing = false;
    }

private:
    QPointer<QMainWindow> m_window;
    bool m_closing = false;
};

} // namespace

int Main(QApplication& app, const MainWindow& mainWindow)
{
    QApplication::setApplicationName(Startup::APP_NAME());
    PostmireContext& ctx = PostmireContext::instance();

    // One running copy: a later one brings the first to the front and ends.
    platform::SingleInstance instance(Startup::APP_NAME());
    if (!instance.tryStart())
        return 0;

    Startup::setSharedValues(ctx);
    // The message dialogs' host: the program's icon and the buttons' actions.
    frmMessage* messageHost = frmMessage::install(ctx);
    struct HostRelease
    {
        frmMessage* host;
        ~HostRelease()
        {
            bMessage::setHost(nullptr);
            delete host;
        }
    } hostRelease{messageHost};
    // Duplicate removals started outside their pane (end of a mailing, the
    // mailing details) report through the same message.
    frmDelDoppi::installResultMessage();
    // Failures of the log reach the user as application errors; the run goes on.
    bError::setFailureHandler([](const QString& routine, int line, const QString& description) {
        bMessage::ShowApplicationError(routine, line, description);
    });

    // First start: what an installation leaves in place.
    const Provisioning::Report provisioned = Provisioning::run();

    frmSplash splash;
    StartupDialogs dialogs(&splash);
    if (!provisioned.ok()) {
        dialogs.showStartError(provisioned.errors.join(QStringLiteral("\r\n")));
        return 1;
    }

    bError::LogSettings log;
    log.programTitle = Startup::APP_NAME();
    log.versionMajor = Startup::VersionMajor;
    log.versionMinor = Startup::VersionMinor;
    log.APP_PATH = ctx.APP_PATH;
    log.APP_REPORT = ctx.APP_REPORT;
    log.APP_HTML = ctx.APP_HTML;
    log.APP_DATA_ALLUSER = ctx.APP_DATA_ALLUSER;
    log.PATH_FILEIMP = ctx.PATH_FILEIMP;
    bError::Log_Init(log);

    bFunctions::ControlloLingua(&ctx.CurrLanguage);
    ctx.UTENTE_WINDOWS = Startup::ControllaUtenteWindows(ctx.APP_PATH);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    bError::Log_WriteFree(QStringLiteral("CARICO IL FORM SPLASH... "));
    splash.show();
    bFunctions::FormOnTop(&splash);
    waitUntilExposed(&splash, 500);
    splash.repaint();
    bLANG::setProgressBar(splash.PRG);

    if (Startup::settleListDatabase(ctx, dialogs) == Startup::Outcome::Quit ||
        Startup::openConnections(ctx, dialogs) == Startup::Outcome::Quit) {
        QApplication::restoreOverrideCursor();
        bLANG::setProgressBar(nullptr);
        bError::Log_End();
        return 0;
    }
    for (const QString& line : Startup::connectionLogLines(ctx))
        bError::Log_WriteFree(line);
    Startup::upgradeList(dialogs);

    bError::Log_WriteFree(QStringLiteral("CARICO I FORM MAIN e scarico il form splash... "));
    // The texts are in place before any window is built, so every window
    // shows the current language from its first showing.
    LanguageKeys::addModule(QStringLiteral("SendTexts"), &SendTexts::assign);
    LanguageKeys::addModule(QStringLiteral("MailboxTexts"), &MailboxTexts::assign);
    bLANG::CaricaLingua();
    // A mailing the previous run left unfinished (killed, power cut) is closed,
    // in the language just loaded, before anything shows the history or sends again.
    MailingStart::closeUnfinished(PostmireContext::connection(PostmireContext::CONN_HISTORYSTATS), ctx.PATH_HISTORY);
    FieldNames::CaricaNomiCampi(ctx.PATH_FILEIMP + QLatin1String(FieldNames::FileName));
    QMainWindow* main = mainWindow.create();
    messageHost->setMainWindow(main);
    QObject::connect(&splash, &frmSplash::unloaded, main, [main] { main->setEnabled(true); });
    QObject::connect(&instance, &platform::SingleInstance::raiseRequested, main, [main] { raise(main); });
    if (mainWindow.load)
        mainWindow.load(main);
    if (!bImpostazioni::placementApplied())
        bImpostazioni::LeggiIMP(main);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, main, [main] {
        if (!bImpostazioni::placementWritten())
            bImpostazioni::ScriviIMP(main);
    });
    main->show();
    main->setWindowTitle(Startup::APP_NAME()); // CambiaTitolo
    bLANG::setProgressBar(nullptr);
    splash.hide();
    splash.close();
    widgetsetup::restoreCursor();

    // A stop from outside (SIGTERM at shut-down, SIGHUP at log-off, SIGINT)
    // closes the program the way the close box does, so layouts, placement
    // and the log's closing lines are written. The session manager's end of
    // the session arrives as the application's Quit event, which closes the
    // top-level windows and so runs the same close path; its request to
    // save data also comes for mere checkpoints, so it does not close.
    SessionEnd sessionEnd(main);
    platform::TerminationSignals stopSignals;
    QObject::connect(&stopSignals, &platform::TerminationSignals::received, main,
                     [&sessionEnd](int) { sessionEnd.closeMainWindow(); });
    if (!stopSignals.isActive())
        bError::Log_WriteFree(QStringLiteral("TerminationSignals: ") + stopSignals.error());

    bool ok = false;
    const int exitAfter = qEnvironmentVariableIntValue("POSTMIRE_EXIT_AFTER_MS", &ok);
    if (ok && exitAfter >= 0) {
        QTextStream(stdout) << "MAIN_WINDOW_SHOWN" << Qt::endl;
        QTimer::singleShot(exitAfter, main, [main] {
            // What a test run checks: the main window as the user would see it.
            QTextStream(stdout) << "MAIN_WINDOW visible=" << (main->isVisible() ? 1 : 0)
                                << " title=" << main->windowTitle() << Qt::endl;
            // The menu titles show which language the window took.
            QStringList menus;
            for (const QAction* a : main->menuBar()->actions())
                menus << a->text();
            QTextStream(stdout) << "MAIN_WINDOW_TEXTS " << menus.join(u'|') << Qt::endl;
            main->close();
        });
    }

    const int code = app.exec();
    delete main;
    Startup::closeConnections();
    return code;
}

} // namespace PostmireMain
