/*
 * Checks that three main-window commands each start the separate account program built next to the
 * tests and that it opens on the tab the command asks for. SetUp prepares the shared context and
 * placement file the same way the grid tests do, creates a list database in the data folder, and
 * sets three environment variables that the started process inherits: a private temp folder, an
 * exit delay and a report file path. The test reads the report file for each start and waits for
 * the program's lock file to go before sending the next command. TearDown puts the saved variables
 * back.
 */
#include "ListFixture.h"

#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

// The main window's mail-account commands start the account program, a real
// process of the build, on their tab.
class MailAccountsCommandTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        c.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
        c.PATH_DATABASE = path;
        ASSERT_TRUE(Placement::designed().write(c.PATH_FILEIMP + QLatin1String(Placement::FileName)));
        // The account program finds the default list of the data folder.
        const QString data = platform::Paths::dataFolder();
        QDir().mkpath(data);
        // The database is only created and given the schema. Its handle is cleared before the
        // connection is closed.
        QSqlDatabase list = platform::Database::open(data + QStringLiteral("pmr_data.mdb"), QStringLiteral("ledg"));
        ListDatabaseSchema::create(list);
        list = QSqlDatabase();
        platform::Database::close(QStringLiteral("ledg"));
        report = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/shown.txt");
        const QString tmp = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        // The old values are saved before they are overwritten, so TearDown can put them back.
        saved = {{"TMPDIR", qgetenv("TMPDIR")},
                 {"POSTMIRE_EXIT_AFTER_MS", qgetenv("POSTMIRE_EXIT_AFTER_MS")},
                 {"POSTMIRE_REPORT_FILE", qgetenv("POSTMIRE_REPORT_FILE")}};
        qputenv("TMPDIR", tmp.toUtf8());
        qputenv("POSTMIRE_EXIT_AFTER_MS", "100");
        qputenv("POSTMIRE_REPORT_FILE", report.toUtf8());
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            // A variable that was unset or set to an empty value before is left unset afterwards.
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        PostmireContext::reset();
        ListFixture::TearDown();
    }
    QStringList shownLines() const
    {
        QFile f(report);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline, so each entry is one
        // reported line.
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString report;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

} // namespace

TEST_F(MailAccountsCommandTest, EachCommandOpensTheAccountProgramOnItsTab)
{
    // Without the program next to the test binary, the test stops here instead of waiting out the
    // timeouts below.
    ASSERT_TRUE(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/ledgeron")).isExecutable());
    auto w = std::make_unique<frmMain>();
    w->setQuitHandler([] {});
    w->Form_Load();
    int seen = 0;
    for (const auto& [command, tab] :
         {std::pair{"cmdFileAccount", 0}, std::pair{"cmdSubRemImp", 1}, std::pair{"mnuBounceImp", 2}}) {
        w->Dks_CommandClick(QString::fromLatin1(command));
        // One copy at a time: the next starts after this one has gone.
        const QString expected = QStringLiteral("MAIN_WINDOW visible=1 tab=%1 title=Ledgeron ").arg(tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownLines().size() >= seen + 2; }, 60000)) << command;
        const QStringList lines = shownLines();
        EXPECT_EQ(lines.value(seen + 1), expected) << command;
        // The next pass counts from every line read so far.
        seen = int(lines.size());
        // The copy that reported is on its way out: the next starts once its lock is gone.
        const QString lock = platform::SingleInstance(QStringLiteral("Ledgeron")).lockFilePath();
        // Waiting for the lock file to go keeps one copy running at a time, so the next command
        // starts a new process.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(lock); }, 20000)) << command;
    }
    w->close();
}
