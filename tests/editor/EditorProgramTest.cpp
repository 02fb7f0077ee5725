// The built editor, run as the user and the main program run it.
#include "editor/EditorSession.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/ProcessTree.h"
#include "tests/editor/EditorTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <utility>

using namespace editortest;
using testsupport::TestEnvironment;

namespace {

// Fixture that runs the built program as a separate process, with every folder it touches pointed
// into the test area so runs don't share state with a real user. SetUp fills tmp and program
// before any test calls start.
class EditorProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TMPDIR is later set to this folder, so the program's temporary files land in the scratch
        // area; mkpath does nothing when the folder already exists.
        tmp = TestEnvironment::scratchFolder() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        // The executable is looked for next to the test binary; the assertion stops the test early
        // and prints the path when it is missing or not executable.
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillet");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    }
    std::unique_ptr<QProcess> start(int exitAfterMs, const QStringList& args = {},
                                    const QList<std::pair<QString, QString>>& extraEnv = {})
    {
        // The process is returned already started; each caller waits on it itself, either for a
        // marker or for it to finish.
        auto p = std::make_unique<QProcess>();
        // Starts from the runner's environment, so variables not overridden below, such as HOME,
        // reach the program unchanged.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTMIRE_DOCUMENTS"), TestEnvironment::dataRoot());
        env.insert(QStringLiteral("POSTMIRE_CONFIG"), TestEnvironment::configFolder());
        env.insert(QStringLiteral("TMPDIR"), tmp);
        // Offscreen drawing lets the main window be shown with no display; the last test overrides
        // this with xcb.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
        // The exit delay in milliseconds makes the program close by itself, so tests can wait for
        // a normal exit instead of stopping it.
        env.insert(QStringLiteral("POSTMIRE_EXIT_AFTER_MS"), QString::number(exitAfterMs));
        // Extra pairs are inserted last, so one with the same name replaces a default above, as
        // the X server test does for QT_QPA_PLATFORM and the web engine flags.
        for (const auto& [name, value] : extraEnv)
            env.insert(name, value);
        p->setProcessEnvironment(env);
        p->setProgram(program);
        p->setArguments(args);
        p->start();
        return p;
    }
    // Output is added to one buffer across reads, so a marker split between two reads still
    // matches. The bytes read here are consumed, so a later readAllStandardOutput no longer holds
    // them.
    static bool waitForOutput(QProcess& p, const QByteArray& text, int timeoutMs)
    {
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            // waitForReadyRead can return before 200 ms; the loop condition checks the total time
            // again each round.
            p.waitForReadyRead(200);
            seen += p.readAllStandardOutput();
            if (seen.contains(text))
                return true;
            // Checked only after the search, so a marker written just before the process exits is
            // still found and returns true.
            if (p.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    QStringList log() const { return readLines(dataFolder() + QStringLiteral("Log_Quillet.xt2")); }
    // Session folders are the Quillet-* directories under Elaboration; after a clean exit the
    // program is expected to have removed its own.
    QStringList sessionFolders() const
    {
        return QDir(dataFolder() + QStringLiteral("Elaboration"))
            .entryList({QStringLiteral("Quillet-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QString tmp;
    QString program;
};

} // namespace

TEST_F(EditorProgram, StartsWithoutAFileAsTheMainProgramStartsIt)
{
    // No arguments, as the main program starts the editor without a file; 300 ms keeps the run
    // short.
    auto p = start(300);
    // Startup of the web engine can be slow, hence the 90 s limit; stderr is printed if it runs
    // out.
    ASSERT_TRUE(p->waitForFinished(90000)) << p->readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("MAIN_WINDOW visible=1 title=Quillet - [NuovoFile.pmzx]\n")))
        << out.toStdString();
    const QStringList lines = log();
    EXPECT_TRUE(lines.contains(QStringLiteral("### CARICO I FORM ###")));
    EXPECT_TRUE(lines.contains(QStringLiteral("### Command ###")));
    // With no file argument no line may name a file.
    EXPECT_TRUE(lines.filter(QStringLiteral("-- Command -- File:")).isEmpty());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Fine applicazione...: ")));
    // Its folders are made on a first start and its session folder is gone at the end.
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Memory")).isDir());
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Template/Simple")).isDir());
    EXPECT_TRUE(sessionFolders().isEmpty());
    // The placement file is written into the data folder when the program closes.
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("frmQuillet.dll")));
}

TEST_F(EditorProgram, OpensTheFileNamedOnTheCommandLine)
{
    // The folder name holds a blank, so the path breaks into two arguments when split.
    const QString folder = scratch(QStringLiteral("Mail box/"));
    MessageFileWriter::Content c;
    c.subject = QStringLiteral("Da riga di comando");
    c.body = QStringLiteral("<html><body><p>x</p></body></html>");
    ASSERT_TRUE(MessageFileWriter::write(folder + QStringLiteral("offer.pmzx"), c));
    // The path in double quotes, split at its blank as a shell would pass it unquoted.
    const QString quoted = u'"' + folder + QStringLiteral("offer.pmzx\"");
    // Splitting at the blank gives two arguments, the first starting with a double quote and the
    // second ending with one; the title and log checks pass only if the program joins them back
    // into the unquoted path.
    auto p = start(1500, quoted.split(u' '));
    ASSERT_TRUE(p->waitForFinished(90000)) << p->readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("title=Quillet - [offer.pmzx]"))) << out.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("-- Command -- File: ") + folder + QStringLiteral("offer.pmzx")));
}

TEST_F(EditorProgram, TwoEditorsAppendToOneLog)
{
    // The first editor stays up for 6 s, long enough for the second, which closes after 200 ms, to
    // start and finish while the first still runs.
    auto first = start(6000);
    // Waiting for the marker ensures the first editor has written its log header before the second
    // starts.
    ASSERT_TRUE(waitForOutput(*first, "MAIN_WINDOW_SHOWN", 60000));
    auto second = start(200);
    ASSERT_TRUE(second->waitForFinished(90000));
    ASSERT_TRUE(first->waitForFinished(90000));
    const QStringList lines = log();
    // Two headers and two end lines show the second start appended to the log instead of emptying
    // it.
    EXPECT_EQ(lines.filter(QStringLiteral("### IMPOSTAZIONI - Quillet ###")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Fine applicazione...: ")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("### CARICO I FORM ###")).size(), 2);
    EXPECT_TRUE(sessionFolders().isEmpty());
}

TEST_F(EditorProgram, ACrashedEditorsFolderIsCleanedByTheNextStart)
{
    // An exit delay of 600000 ms keeps the editor open; SIGKILL then ends it without its close
    // path running, so its session folder is left behind.
    auto crashed = start(600000);
    ASSERT_TRUE(waitForOutput(*crashed, "MAIN_WINDOW_SHOWN", 60000));
    ::kill(pid_t(crashed->processId()), SIGKILL);
    crashed->waitForFinished(10000);
    // Exactly one leftover folder, the killed editor's, is the state the next start has to clean.
    ASSERT_EQ(sessionFolders().size(), 1);
    // Nothing was changed in it: the next start removes it without asking.
    auto next = start(300);
    ASSERT_TRUE(next->waitForFinished(90000));
    EXPECT_TRUE(QString::fromUtf8(next->readAllStandardOutput()).contains(QStringLiteral("MAIN_WINDOW visible=1")));
    // The leftover is gone once the next editor has run and closed.
    EXPECT_TRUE(sessionFolders().isEmpty());
}

TEST_F(EditorProgram, AStopSignalClosesThroughTheClosePath)
{
    auto p = start(600000);
    ASSERT_TRUE(waitForOutput(*p, "MAIN_WINDOW_SHOWN", 60000));
    // On Unix terminate sends SIGTERM; the editor must then close normally, ending its log with
    // the closing line and removing its session folder.
    p->terminate();
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_TRUE(log().last().startsWith(QStringLiteral("Fine applicazione...: ")));
    EXPECT_TRUE(sessionFolders().isEmpty());
}

namespace {

// Reads a file from the Linux /proc folder of a process; an empty array means it could not be
// opened, for example when the process has already gone.
QByteArray procFile(qint64 pid, const char* name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// On a real X server the window system would load the OpenGL driver (with its
// shader compiler, tens of megabytes) for the web views; the editor draws in
// software instead, and the programs it starts get the user's environment.
// The web engine keeps no idle helper process.
TEST_F(EditorProgram, DrawsWithoutOpenGLAndLeavesTheEnvironmentOfItsProgramsAsItWas)
{
    QProcess x;
    // Xvfb is a virtual X server; with -displayfd 1 it writes the display number it picked to its
    // standard output, ended by a newline.
    x.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
             QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    ASSERT_TRUE(x.waitForStarted(10000)) << "Xvfb cannot be started";
    QByteArray display;
    // Up to 100 reads of 100 ms each, stopping once a newline shows the number is complete.
    for (int i = 0; i < 100 && !display.contains('\n'); ++i) {
        x.waitForReadyRead(100);
        display += x.readAllStandardOutput();
    }
    ASSERT_TRUE(display.contains('\n')) << x.readAllStandardError().toStdString();
    // A number read as "1\n" gives ":1" after trimming.
    const QString displayName = QStringLiteral(":") + QString::fromLatin1(display.trimmed());

    // This run uses a real X connection, and the web engine flags drop --disable-gpu, so the
    // editor itself must avoid loading OpenGL.
    auto p = start(6000, {},
                   {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                    {QStringLiteral("DISPLAY"), displayName},
                    {QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox")}});
    ASSERT_TRUE(waitForOutput(*p, "MAIN_WINDOW_SHOWN", 90000)) << p->readAllStandardError().toStdString();
    // The web engine's helper processes, started by the editor after it set up its drawing.
    QList<qint64> helpers;
    // The helpers may start a little after the window is shown, so children are polled up to 100
    // times, 100 ms apart.
    for (int i = 0; i < 100 && helpers.isEmpty(); ++i) {
        helpers = platform::childProcesses(p->processId());
        if (helpers.isEmpty())
            QThread::msleep(100);
    }
    // maps lists every file mapped into the editor's memory; each check below is a plain substring
    // match on it.
    const QByteArray maps = procFile(p->processId(), "maps");
    ASSERT_FALSE(maps.isEmpty());
    EXPECT_FALSE(maps.contains("_dri.so")) << "an OpenGL driver is loaded";
    EXPECT_FALSE(maps.contains("libGLX_mesa")) << "an OpenGL driver is loaded";
    // The picture codecs come only with the first picture sliced.
    EXPECT_FALSE(maps.contains("libfreeimage")) << "FreeImage is loaded at start";
    // Nor does the mail code (VMime, GnuTLS) come before a message is imported or sent.
    EXPECT_FALSE(maps.contains("libvmime")) << "VMime is loaded at start";
    EXPECT_FALSE(maps.contains("libgnutls")) << "GnuTLS is loaded at start";
    // Asserted only after the maps checks, so those still run and report even when no helper was
    // found.
    ASSERT_FALSE(helpers.isEmpty());
    for (const qint64 helper : helpers) {
        // One zygote, for the pages' renderers: none kept for helpers that
        // run without the sandbox, which the editor never starts.
        EXPECT_FALSE(procFile(helper, "cmdline").split('\0').contains("--no-zygote-sandbox")) << helper;
        // environ holds NAME=value entries separated by NUL bytes.
        const QList<QByteArray> environment = procFile(helper, "environ").split('\0');
        EXPECT_FALSE(environment.contains("QT_XCB_GL_INTEGRATION=none")) << helper;
        EXPECT_FALSE(environment.contains("QT_QPA_OFFSCREEN_NO_GLX=1")) << helper;
        // DISPLAY must reach each helper exactly as the test gave it to the editor.
        EXPECT_TRUE(environment.contains("DISPLAY=" + displayName.toLatin1())) << helper;
    }
    // The editor closes by itself after the 6000 ms given to start.
    ASSERT_TRUE(p->waitForFinished(90000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    // Xvfb is stopped only here; if an assertion ends the test earlier, the QProcess destructor
    // kills it instead.
    x.terminate();
    x.waitForFinished(10000);
}
