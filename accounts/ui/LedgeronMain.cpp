/*
 * Runs the account program from start to event loop. It stores the arguments, keeps to one running
 * copy and loads the main window. A failed load is reported in a dialog and ends with exit code 1.
 * After a good load it shows the window, which closes on a termination signal or after a test
 * delay read from the environment. The window is unloaded once the event loop returns.
 */
#include "accounts/ui/LedgeronMain.h"

#include "accounts/LedgeronContext.h"
#include "accounts/LedgeronLog.h"
#include "accounts/ui/TabControl.h"
#include "accounts/ui/frmMain.h"
#include "common/MessageCodes.h"
#include "common/bFunctions.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

namespace LedgeronMain {

namespace {

using widgetsetup::restoreCursor;

// Every report line goes to standard output. The file copy is appended only when the variable
// names a file that opens; if the file cannot be opened, that copy is skipped without notice.
void report(const QString& line)
{
    QTextStream(stdout) << line << Qt::endl;
    const QString file = qEnvironmentVariable("POSTMIRE_REPORT_FILE");
    if (file.isEmpty())
        return;
    QFile f(file);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace

int Main(QApplication& app)
{
    QApplication::setApplicationName(LedgeronContext::projectName());
    LedgeronContext& context = LedgeronContext::instance();
    // mid(1) drops the program path, the first entry of the argument list.
    context.arguments = app.arguments().mid(1);

    // One running copy: a later one brings the first to the front and ends,
    // its tab number unused.
    platform::SingleInstance instance(LedgeronContext::projectName());
    if (!instance.tryStart())
        return 0;

    bFunctions::ControlloLingua(&context.CurrLanguage);
    // From here on, logging failures are shown to the user as application error dialogs.
    LedgeronLog::setFailureHandler([](const QString& routine, int line, const QString& description) {
        bMessage::ShowApplicationError(routine, line, description);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);

    ledgeron::frmMain window(context);
    QObject::connect(&instance, &platform::SingleInstance::raiseRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    QString error;
    // On failure the splash is closed and the wait cursor restored before the dialog appears. The
    // error text follows two line breaks, and the log is ended before returning 1.
    if (!window.Form_Load(&error)) {
        window.closeSplash();
        restoreCursor();
        bMessage::ShowMessage(context.text(QStringLiteral("Attenzione")), context.text(QStringLiteral("Attenzione")),
                              context.text(QStringLiteral("AvvioNonRiuscito")) + QStringLiteral("\r\n\r\n") + error,
                              LedgeronContext::APP_NAME(), MessageCodes::IconError, MessageCodes::IconProgram);
        LedgeronLog::Log_End();
        LedgeronLog::reset();
        return 1;
    }
    window.show();
    window.setWindowTitle(LedgeronContext::APP_NAME());
    window.closeSplash();
    restoreCursor();

    // A stop from outside closes the window the way its close box does.
    platform::TerminationSignals stopSignals;
    QObject::connect(&stopSignals, &platform::TerminationSignals::received, &window,
                     [&window](int) { window.close(); });

    bool ok = false;
    const int exitAfter = qEnvironmentVariableIntValue("POSTMIRE_EXIT_AFTER_MS", &ok);
    // The timed close runs only when the variable holds a whole number of zero or more; with 0 it
    // fires on the first pass of the event loop.
    if (ok && exitAfter >= 0) {
        report(QStringLiteral("MAIN_WINDOW_SHOWN"));
        QTimer::singleShot(exitAfter, &window, [&window] {
            report(QStringLiteral("MAIN_WINDOW visible=%1 tab=%2 title=%3")
                       .arg(window.isVisible() ? 1 : 0)
                       .arg(window.TB->selectedIndex())
                       .arg(window.windowTitle()));
            // The tab captions show which language the window took.
            QStringList tabs;
            for (int i = 0; i < window.TB->count(); ++i)
                tabs << window.TB->caption(i);
            report(QStringLiteral("MAIN_WINDOW_TEXTS ") + tabs.join(u'|'));
            window.close();
        });
    }
    const int code = app.exec();
    // Form_Unload runs after exec returns on every way out: the close box, a termination signal or
    // the timed test close.
    window.Form_Unload();
    LedgeronLog::reset();
    return code;
}

} // namespace LedgeronMain
