/*
 * Starts the editor process. prepareProcess adds the editor's web engine switches to the
 * environment, and startWebEngine, called in Main just before the main window is built, starts the
 * engine and puts back the user's own value. Main sets up the folders, the message host, the
 * editor session, the splash, the log and the account database. It then builds the window, offers
 * back the newest recovery copy and runs the event loop, tearing things down in reverse order
 * afterwards.
 */
#include "editor/ui/QuilletMain.h"

#include "common/MessageCodes.h"
#include "common/bFunctions.h"
#include "common/ui/ShellFunctions.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "editor/EditorSession.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/TemplateGallery.h"
#include "editor/bVAR.h"
#include "editor/ui/MessageFiles.h"
#include "editor/ui/SocialIconArt.h"
#include "editor/ui/frmMain.h"
#include "editor/ui/frmMessage.h"
#include "editor/ui/frmSplash.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SoftwareDrawing.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineProfile>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace QuilletMain {

namespace {

// Probes whether the program folder is writable: it returns 0 only when a file can be created,
// written and removed there, and 1 otherwise; Main logs 0 as administrator.
int ControllaUtenteWindows(const QString& programFolder)
{
    QFile probe(programFolder + QStringLiteral("IsAdmin.txt"));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const bool written = probe.write("Delete Me\r\n") > 0;
    probe.close();
    return written && probe.remove() ? 0 : 1;
}

// The web engine's switches as the user gave them (QTWEBENGINE_CHROMIUM_FLAGS),
// while the editor's own are added for the engine's start.
struct UserSwitches
{
    // held means the variable currently carries the editor's switches; set and value keep whether
    // the user had it and what it was, so it can be restored exactly, an unset variable included.
    bool held = false;
    bool set = false;
    QByteArray value;
};

UserSwitches& userSwitches()
{
    // Function-local static shared by prepareProcess and startWebEngine.
    static UserSwitches s;
    return s;
}

} // namespace

QString commandLinePath(const QStringList& arguments)
{
    // Everything after the program name becomes one path, with all quotes removed. Example:
    // quillet "/home/a b.pmzx" gives /home/a b.pmzx; with no arguments the result is empty.
    QString path = arguments.mid(1).join(u' ');
    path.remove(u'"');
    return path.trimmed();
}

bool offerRecovery(frmMain& window, const QString& elaborationFolder)
{
    QList<EditorSession::Orphan> orphans = EditorSession::orphans(elaborationFolder);
    EditorSession::Orphan* newest = nullptr;
    // Orphans without a recovery file are discarded at once. Of the rest, the one with the latest
    // savedAt is chosen, and the others are left as they are.
    for (EditorSession::Orphan& o : orphans) {
        if (o.recoveryFile.isEmpty())
            EditorSession::discard(o);
        else if (!newest || o.savedAt > newest->savedAt)
            newest = &o;
    }
    if (!newest)
        return false;
    const QString when = QLocale().toString(newest->savedAt, QLocale::ShortFormat);
    const QString what = newest->messagePath.isEmpty() ? QStringLiteral("NuovoFile.pmzx") : newest->messagePath;
    const int answer = bMessage::ShowMessageYesNo(
        QStringLiteral("RecuperaMessaggio"), bVAR::Attenzione, bVAR::recuperoTitolo,
        bVAR::recuperoTesto + QStringLiteral("\r\n\r\n") + what + QStringLiteral(" (") + when + u')',
        bVAR::recuperoNota, MessageCodes::IconQuestion, MessageCodes::IconProgram);
    // Any answer but Yes discards the copy, so it is not offered again.
    if (answer != MessageCodes::ButtonYes) {
        EditorSession::discard(*newest);
        return false;
    }
    const bool taken = window.files().recover(newest->recoveryFile, newest->messagePath);
    // The copy is discarded only when recovery succeeded; a failed one stays for the next start.
    if (taken)
        EditorSession::discard(*newest);
    return taken;
}

void prepareProcess()
{
    platform::drawWithoutOpenGL();
    // Chromium keeps a second zygote process for helpers that run without
    // its sandbox; the editor's pages never start one (a helper that needed
    // it would be started directly), so it is 20 MB held for nothing.
    UserSwitches& user = userSwitches();
    // Runs once until startWebEngine has restored the variable. The user's switches come first and
    // the editor's follow after a space, or the editor's stand alone when the user's are empty or
    // blank.
    if (!user.held) {
        user.held = true;
        user.set = qEnvironmentVariableIsSet(WebEngineSwitchesVariable);
        user.value = qgetenv(WebEngineSwitchesVariable);
        const QByteArray own = EditorWebEngineSwitches;
        qputenv(WebEngineSwitchesVariable, user.value.trimmed().isEmpty() ? own : user.value + ' ' + own);
    }
#ifdef __GLIBC__
    // Keeps glibc to a single malloc arena, so worker threads do not get arenas of their own.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void startWebEngine()
{
    // The default profile (the one of the editor's pages) starts the engine,
    // which reads its switches now.
    QWebEngineProfile::defaultProfile();
    UserSwitches& user = userSwitches();
    // Without a prior prepareProcess nothing is restored. Otherwise the variable gets back exactly
    // the user's value, or is removed when the user had not set it.
    if (!std::exchange(user.held, false))
        return;
    if (user.set)
        qputenv(WebEngineSwitchesVariable, user.value);
    else
        qunsetenv(WebEngineSwitchesVariable);
}

int Main(QApplication& app)
{
    platform::restoreDrawingVariables();
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QuilletContext& c = QuilletContext::instance();
    c.setFolders();
    QString error;
    // A first start before the main program ever ran still finds its folders.
    platform::Paths::ensureFolders(&error);
    TemplateGallery::provision(c.APP_PATH + QStringLiteral("Template"), c.APP_TEMPLATE);
    SocialIconArt::provision(c.APP_SOCIAL);

    frmMessage* host = frmMessage::install();
    // Runs on every return from Main, the early one after a failed session start included; the
    // host is detached from bMessage before it is deleted.
    struct HostRelease
    {
        frmMessage* host;
        ~HostRelease()
        {
            bMessage::setHost(nullptr);
            delete host;
        }
    } hostRelease{host};

    const QString elaboration = platform::Paths::dataSubfolder(QStringLiteral("Elaboration"));
    std::unique_ptr<EditorSession> session = EditorSession::start(elaboration, &error);
    // Without a session there is no editor: the error is shown in a plain message box and Main
    // returns 1.
    if (!session) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillet"), error);
        return 1;
    }

    frmSplash splash;
    splash.show();
    bFunctions::FormOnTop(&splash);
    splash.repaint();

    QString languageError;
    bFunctions::ControlloLingua(&c.CurrLanguage, &languageError);

    // The account database is the main program's: a missing one is noted,
    // one that cannot be opened is reported.
    QString accountError;
    // Opened only when the file exists; a failure is kept and shown only after Form_Load.
    if (QFileInfo(c.PATH_ACCOUNT).isFile()) {
        try {
            platform::Database::openExisting(c.PATH_ACCOUNT, QString::fromLatin1(QuilletContext::CONN_ACCOUNT));
        } catch (const platform::DatabaseError& e) {
            accountError = e.text();
        }
    }

    // The log is started with what othersRunning reports about other editor sessions in the same
    // folder.
    bError::InitError(c, EditorSession::othersRunning(elaboration, session.get()));
    if (!languageError.isEmpty())
        bError::wrtErr(QStringLiteral("SetVarCurrLanguage"), QStringLiteral("0"), 53, languageError);
    if (!QFileInfo(c.PATH_ACCOUNT).isFile())
        bError::wrtErrFree(QStringLiteral("PATH_ACCOUNT........: ") + c.PATH_ACCOUNT + QStringLiteral(" (missing)"));
    c.UTENTE_WINDOWS = ControllaUtenteWindows(c.APP_PATH);
    bError::wrtErrFree(c.UTENTE_WINDOWS == 0 ? QStringLiteral("UtenteWindows.......: Administrator")
                                             : QStringLiteral("UtenteWindows.......: NormalUser"));
    bError::wrtErrFree(QString(70, u'-'));
    bError::wrtErrFree(QStringLiteral("### LOG FUNZIONI APPLICAZIONE ###"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bError::wrtErrFree(QStringLiteral("### CARICO I FORM ###"));

    // The engine starts after the splash is shown and before frmMain exists; from here on the
    // variable holds the user's switches again.
    startWebEngine();
    auto* main = new frmMain(*session, host);
    main->Form_Load(commandLinePath(QCoreApplication::arguments()), &splash);
    widgetsetup::restoreCursor();
    if (!accountError.isEmpty())
        bMessage::ShowError(QStringLiteral("bMain"), QStringLiteral("Main()"), 6, 0, accountError);
    offerRecovery(*main, elaboration);

    // A stop from outside closes the editor the way the close box does.
    platform::TerminationSignals stopSignals;
    QPointer<frmMain> window(main);
    // Thanks to the QPointer, a signal that arrives after the window is deleted does nothing.
    QObject::connect(&stopSignals, &platform::TerminationSignals::received, main, [window](int) {
        if (window)
            window->close();
    });

    bool ok = false;
    // Test hook: with POSTMIRE_EXIT_AFTER_MS set to a whole number of 0 or more, the window
    // reports on stdout and closes itself after that many milliseconds. An unset or non-numeric
    // value leaves the hook off.
    const int exitAfter = qEnvironmentVariableIntValue("POSTMIRE_EXIT_AFTER_MS", &ok);
    if (ok && exitAfter >= 0) {
        QTextStream(stdout) << "MAIN_WINDOW_SHOWN" << Qt::endl;
        QTimer::singleShot(exitAfter, main, [main] {
            QTextStream(stdout) << "MAIN_WINDOW visible=" << (main->isVisible() ? 1 : 0)
                                << " title=" << main->windowTitle() << Qt::endl;
            // The menu titles and tab captions show which language the window took.
            QStringList texts;
            for (const QAction* a : main->menuBar()->actions())
                texts << a->text();
            for (int i = 0; i < main->Tbs->count(); ++i)
                texts << main->Tbs->tabText(i);
            QTextStream(stdout) << "MAIN_WINDOW_TEXTS " << texts.join(u'|') << Qt::endl;
            main->close();
        });
    }

    const int code = app.exec();
    // The window is deleted before the session finishes, and the account connection closes last.
    delete main;
    session->finish();
    platform::Database::close(QString::fromLatin1(QuilletContext::CONN_ACCOUNT));
    return code;
}

} // namespace QuilletMain
