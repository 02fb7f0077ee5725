// The built editor, run as the user and the main program run it.
#include "editor/EditorSession.h"
#include "messagefile/MessageFileWriter.h"
#include "tests/editor/EditorTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

using namespace editortest;
using testsupport::TestEnvironment;

namespace {

class EditorProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tmp = TestEnvironment::scratchFolder() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillet");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    }
    std::unique_ptr<QProcess> start(int exitAfterMs, const QStringList& args = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTMIRE_DOCUMENTS"), TestEnvironment::dataRoot());
        env.insert(QStringLiteral("POSTMIRE_CONFIG"), TestEnvironment::configFolder());
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
        env.insert(QStringLiteral("POSTMIRE_EXIT_AFTER_MS"), QString::number(exitAfterMs));
        p->setProcessEnvironment(env);
        p->setProgram(program);
        p->setArguments(args);
        p->start();
        return p;
    }
    static bool waitForOutput(QProcess& p, const QByteArray& text, int timeoutMs)
    {
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            p.waitForReadyRead(200);
            seen += p.readAllStandardOutput();
            if (seen.contains(text))
                return true;
            if (p.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    QStringList log() const { return readLines(dataFolder() + QStringLiteral("Log_Quillet.xt2")); }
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
    auto p = start(300);
    ASSERT_TRUE(p->waitForFinished(90000)) << p->readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("MAIN_WINDOW visible=1 title=Quillet - [NuovoFile.pmzx]\n")))
        << out.toStdString();
    const QStringList lines = log();
    EXPECT_TRUE(lines.contains(QStringLiteral("### CARICO I FORM ###")));
    EXPECT_TRUE(lines.contains(QStringLiteral("### Command ###")));
    EXPECT_TRUE(lines.filter(QStringLiteral("-- Command -- File:")).isEmpty());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Fine applicazione...: ")));
    // Its folders are made on a first start and its session folder is gone at the end.
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Memory")).isDir());
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Template/Simple")).isDir());
    EXPECT_TRUE(sessionFolders().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("frmQuillet.dll")));
}

TEST_F(EditorProgram, OpensTheFileNamedOnTheCommandLine)
{
    const QString folder = scratch(QStringLiteral("Mail box/"));
    MessageFileWriter::Content c;
    c.subject = QStringLiteral("Da riga di comando");
    c.body = QStringLiteral("<html><body><p>x</p></body></html>");
    ASSERT_TRUE(MessageFileWriter::write(folder + QStringLiteral("offer.pmzx"), c));
    // The path in double quotes, split at its blank as a shell would pass it unquoted.
    const QString quoted = u'"' + folder + QStringLiteral("offer.pmzx\"");
    auto p = start(1500, quoted.split(u' '));
    ASSERT_TRUE(p->waitForFinished(90000)) << p->readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("title=Quillet - [offer.pmzx]"))) << out.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("-- Command -- File: ") + folder + QStringLiteral("offer.pmzx")));
}

TEST_F(EditorProgram, TwoEditorsAppendToOneLog)
{
    auto first = start(6000);
    ASSERT_TRUE(waitForOutput(*first, "MAIN_WINDOW_SHOWN", 60000));
    auto second = start(200);
    ASSERT_TRUE(second->waitForFinished(90000));
    ASSERT_TRUE(first->waitForFinished(90000));
    const QStringList lines = log();
    EXPECT_EQ(lines.filter(QStringLiteral("### IMPOSTAZIONI - Quillet ###")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Fine applicazione...: ")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("### CARICO I FORM ###")).size(), 2);
    EXPECT_TRUE(sessionFolders().isEmpty());
}

TEST_F(EditorProgram, ACrashedEditorsFolderIsCleanedByTheNextStart)
{
    auto crashed = start(600000);
    ASSERT_TRUE(waitForOutput(*crashed, "MAIN_WINDOW_SHOWN", 60000));
    ::kill(pid_t(crashed->processId()), SIGKILL);
    crashed->waitForFinished(10000);
    ASSERT_EQ(sessionFolders().size(), 1);
    // Nothing was changed in it: the next start removes it without asking.
    auto next = start(300);
    ASSERT_TRUE(next->waitForFinished(90000));
    EXPECT_TRUE(QString::fromUtf8(next->readAllStandardOutput()).contains(QStringLiteral("MAIN_WINDOW visible=1")));
    EXPECT_TRUE(sessionFolders().isEmpty());
}

TEST_F(EditorProgram, AStopSignalClosesThroughTheClosePath)
{
    auto p = start(600000);
    ASSERT_TRUE(waitForOutput(*p, "MAIN_WINDOW_SHOWN", 60000));
    p->terminate();
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_TRUE(log().last().startsWith(QStringLiteral("Fine applicazione...: ")));
    EXPECT_TRUE(sessionFolders().isEmpty());
}
