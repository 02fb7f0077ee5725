/*
 * Tests the start-up sequence against a scripted dialog layer. One group covers the shared paths
 * and values derived from the folders. Another covers provisioning of the data folder, settings,
 * path file, grid layout, placement file and databases, and reading the list path file. The rest
 * cover choosing the list database, opening the connections, upgrading the list's columns, the
 * connection log lines and the write probe. FakeUi answers from queues and records every call in
 * order, so tests can compare the exact sequence of messages and dialogs. The context is a shared
 * instance, so each test resets it and sets its values in SetUp and closes connections in
 * TearDown.
 */
#include "main/frame/Startup.h"
#include "main/frame/DatabasePathFile.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/Provisioning.h"
#include "main/frame/StartupUi.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

// Scripted answers; records what start-up showed.
class FakeUi : public StartupUi
{
public:
    // Each call to the chooser takes the first remaining entry, so the list is consumed in the
    // order the dialogs appear.
    QStringList choices;      // answers of the open dialog, in order ("" = cancel)
    QList<bool> closeAnswers; // answers to "close the program?"
    // One entry per call, tagged by kind; the not-found and start-error entries carry their text
    // so tests can check which path or error was shown.
    QStringList shown;

    void showDatabaseNotFound(const QString& path) override { shown << QStringLiteral("notfound:") + path; }
    void showOldVersion() override { shown << QStringLiteral("old"); }
    void showFormatError(const QString&) override { shown << QStringLiteral("format"); }
    QString chooseDatabaseFile() override
    {
        shown << QStringLiteral("dialog");
        // Out of answers: cancel, and the close question below says yes.
        return choices.isEmpty() ? QString() : choices.takeFirst();
    }
    bool askCloseProgram() override
    {
        shown << QStringLiteral("close?");
        // With no scripted answer the close question gets yes, so an unscripted chooser cancel
        // ends start-up with Quit.
        return closeAnswers.isEmpty() ? true : closeAnswers.takeFirst();
    }
    void showStartError(const QString& text) override { shown << QStringLiteral("start:") + text; }
    void showApplicationError(const QString& routine, int, const QString&) override
    {
        shown << QStringLiteral("apperror:") + routine;
    }
};

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context outlives single tests; reset clears what an earlier test left, and
        // setSharedValues then fills the paths and field names the tests read.
        PostmireContext::reset();
        Startup::setSharedValues(ctx());
    }
    void TearDown() override
    {
        // Connections are closed before reset, so no named connection from this test is still
        // registered when the next one opens its own.
        Startup::closeConnections();
        PostmireContext::reset();
    }
    static PostmireContext& ctx() { return PostmireContext::instance(); }
    // The inner block destroys the handle before the named connection is closed. The extra
    // tb_blocklist table is what start-up reports as an old version, as the tests expecting "old"
    // show.
    static void makeList(const QString& path, bool oldVersion = false)
    {
        {
            QSqlDatabase db = Database::open(path, QStringLiteral("fixture"));
            ListDatabaseSchema::create(db);
            if (oldVersion)
                Database::exec(db, QStringLiteral("CREATE TABLE tb_blocklist (email TEXT)"));
        }
        Database::close(QStringLiteral("fixture"));
    }
    static void writeText(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    FakeUi ui;
};

} // namespace

TEST_F(StartupTest, SharedValuesFollowTheFolders)
{
    // 28 field names, with email at index 12.
    EXPECT_EQ(ctx().CAMPI_DESTINATARI.size(), 28);
    EXPECT_EQ(ctx().CAMPI_DESTINATARI.first(), QStringLiteral("rgs"));
    EXPECT_EQ(ctx().CAMPI_DESTINATARI.at(12), QStringLiteral("email"));
    EXPECT_EQ(ctx().CAMPI_DESTINATARI.last(), QStringLiteral("ora3"));
    EXPECT_TRUE(ctx().PATH_FILEIMP.startsWith(TestEnvironment::dataRoot()));
    EXPECT_TRUE(ctx().PATH_FILEIMP.endsWith(QStringLiteral("Quarvo System Data/Postmire 4/")));
    // History and the SMS accounts database both sit directly under the data folder path.
    EXPECT_EQ(ctx().PATH_HISTORY, ctx().PATH_FILEIMP + QStringLiteral("History/"));
    EXPECT_EQ(ctx().PATH_ACCSMS, ctx().PATH_FILEIMP + QStringLiteral("pmr_accsms.mdb"));
    EXPECT_TRUE(ctx().APP_HTML.endsWith(QStringLiteral("/Html/")));
    // The version text pads the minor to two digits, so 4.8 gives 4.08.
    EXPECT_EQ(Startup::APP_VERS(), QStringLiteral("Ver. 4.8"));
    EXPECT_EQ(Startup::versionText(), QStringLiteral("4.08"));
    EXPECT_EQ(Startup::APP_NAME(), QStringLiteral("Postmire"));
}

TEST_F(StartupTest, ProvisioningMakesEverythingOnceAndKeepsWhatIsThere)
{
    const Provisioning::Report first = Provisioning::run();
    ASSERT_TRUE(first.ok()) << first.errors.join(u'\n').toStdString();
    const QString data = ctx().PATH_FILEIMP;
    for (const char* sub : {"History", "Elaboration", "Template", "Memory"})
        EXPECT_TRUE(QFileInfo(data + QString::fromLatin1(sub)).isDir()) << sub;
    EXPECT_TRUE(QFileInfo(platform::Paths::settingsFolder()).isDir());
    QStringList lines;
    // A fresh path file holds the header and the placeholder XXX, which reads back as the default
    // list in the data folder.
    ASSERT_TRUE(platform::TextFile::readLines(data + QStringLiteral("pathDBase.dll"), &lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[Path database Postmire]"), QStringLiteral("XXX")}));
    ASSERT_TRUE(platform::TextFile::readLines(data + QStringLiteral("MainGrid.dll"), &lines));
    EXPECT_EQ(lines.size(), 64);
    EXPECT_EQ(lines.at(32 + 1).mid(8).trimmed(), QStringLiteral("id"));
    EXPECT_EQ(lines.at(32 + 2).mid(8).trimmed(), QStringLiteral("id_grp"));
    EXPECT_EQ(lines.at(32 + 3).mid(8).trimmed(), QStringLiteral("sel"));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("frmPostmire.dll")));
    EXPECT_EQ(ListDatabaseSchema::ControllaFormatoDB(data + QStringLiteral("pmr_data.mdb")),
              ListDatabaseSchema::FormatOk);
    // Every provisioned database must already exist and contain at least one table; the handle is
    // cleared before the named connection is closed.
    for (const auto& db : Provisioning::databaseFiles()) {
        QSqlDatabase c = Database::openExisting(data + db.name, QStringLiteral("check"));
        EXPECT_FALSE(Database::tables(c).isEmpty()) << db.name.toStdString();
        c = QSqlDatabase();
        Database::close(QStringLiteral("check"));
    }

    // A user's list and files stay as they are at the next start.
    ASSERT_TRUE(DatabasePathFile::write(data, QStringLiteral("/elsewhere/list.mdb")));
    const Provisioning::Report second = Provisioning::run();
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.created.isEmpty()) << second.created.join(u' ').toStdString();
    EXPECT_EQ(DatabasePathFile::read(data).path, QStringLiteral("/elsewhere/list.mdb"));
}

TEST_F(StartupTest, ProvisioningReportsADataFolderThatCannotBeMade)
{
    // A file where the data root's folder should be.
    const QString blocker = platform::Paths::dataRoot() + QStringLiteral("Quarvo System Data");
    // A plain file under the folder's name keeps the folder from being made, so the report fails
    // and no data folder appears.
    writeText(blocker, "not a folder");
    const Provisioning::Report r = Provisioning::run();
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(QFileInfo(ctx().PATH_FILEIMP).isDir());
}

namespace {

struct PathCase
{
    const char* name;
    QByteArray content; // UTF-8 text written as UTF-16 unless raw
    bool ok;
    const char* expected; // "<data>" stands for the data folder
};

class PathFile : public ::testing::TestWithParam<PathCase>
{
protected:
    // Only the data folder is made, without provisioning, so the file each case writes is the only
    // path file there.
    void SetUp() override { QDir().mkpath(platform::Paths::dataFolder()); }
};

} // namespace

TEST_P(PathFile, ReadsTheListPath)
{
    const PathCase& c = GetParam();
    const QString data = platform::Paths::dataFolder();
    // A null array stands for the Missing case and writes no file. The Empty case uses "", which
    // is not null and writes an empty file.
    if (!c.content.isNull()) {
        ASSERT_TRUE(
            platform::TextFile::writeUtf16(data + QStringLiteral("pathDBase.dll"), QString::fromUtf8(c.content)));
    }
    const DatabasePathFile::Result r = DatabasePathFile::read(data);
    EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
    if (c.ok) {
        QString expected = QString::fromUtf8(c.expected);
        expected.replace(QStringLiteral("<data>"), data);
        EXPECT_EQ(r.path, expected);
    } else {
        EXPECT_FALSE(r.error.isEmpty());
    }
}

// A second line of XXX in any case, with blanks, means the default list in the data folder. Any
// other second line is kept exactly, blanks included, and later lines are ignored. The header's
// text is not checked, so "[x]" passes. A missing or empty file, a single line or a blank second
// line is an error.
INSTANTIATE_TEST_SUITE_P(
    Files, PathFile,
    ::testing::Values(PathCase{"Default", "[Path database Postmire]\r\nXXX\r\n", true, "<data>pmr_data.mdb"},
                      PathCase{"DefaultAnyCaseAndBlanks", "[x]\r\n xxx \r\n", true, "<data>pmr_data.mdb"},
                      PathCase{"PathKeepsItsBlanks", "[x]\r\n /tmp/a list.mdb \r\nmore\r\n", true, " /tmp/a list.mdb "},
                      PathCase{"Missing", QByteArray(), false, ""},
                      PathCase{"OneLine", "[Path database Postmire]\r\n", false, ""}, PathCase{"Empty", "", false, ""},
                      PathCase{"EmptySecondLine", "[x]\r\n\r\n", false, ""}),
    testsupport::CaseName());

TEST_F(StartupTest, DefaultListOpensWithoutAsking)
{
    ASSERT_TRUE(Provisioning::run().ok());
    // With the default path file and a valid list, settling shows nothing and fills PATH_DATABASE.
    ASSERT_EQ(Startup::settleListDatabase(ctx(), ui), Startup::Outcome::Go);
    EXPECT_EQ(ctx().PATH_DATABASE, ctx().PATH_FILEIMP + QStringLiteral("pmr_data.mdb"));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u' ').toStdString();
    ASSERT_EQ(Startup::openConnections(ctx(), ui), Startup::Outcome::Go);
    // Five connections are open after openConnections, while the report connection is not even
    // registered.
    for (const char* name :
         {PostmireContext::CONN_DATA, PostmireContext::CONN_HISTORYSTATS, PostmireContext::CONN_ACCOUNT,
          PostmireContext::CONN_ACCSMS, PostmireContext::CONN_HISTORYSMS})
        EXPECT_TRUE(PostmireContext::connection(name).isOpen()) << name;
    EXPECT_FALSE(PostmireContext::connection(PostmireContext::CONN_REPORT).isValid());
}

TEST_F(StartupTest, MissingListSaysSoThenTheChosenListIsRemembered)
{
    ASSERT_TRUE(Provisioning::run().ok());
    const QString data = ctx().PATH_FILEIMP;
    const QString missing = TestEnvironment::scratchFolder() + QStringLiteral("/gone.mdb");
    ASSERT_TRUE(DatabasePathFile::write(data, missing));
    const QString old = TestEnvironment::scratchFolder() + QStringLiteral("/old.mdb");
    makeList(old, true);
    const QString text = TestEnvironment::scratchFolder() + QStringLiteral("/text.mdb");
    writeText(text, "just some text, not a database at all........................................");
    const QString good = TestEnvironment::scratchFolder() + QStringLiteral("/good.mdb");
    makeList(good);

    // Trace: the missing path shows not-found, then the chooser. The cancel ("") brings the close
    // question, answered no, and the chooser again. The old list shows "old" and the text file
    // shows "format", each followed by the chooser. The good list is accepted and written back
    // into the path file.
    ui.choices = {QString(), old, text, good};
    ui.closeAnswers = {false};
    ASSERT_EQ(Startup::settleListDatabase(ctx(), ui), Startup::Outcome::Go);
    EXPECT_EQ(ui.shown, (QStringList{QStringLiteral("notfound:") + missing, QStringLiteral("dialog"),
                                     QStringLiteral("close?"), QStringLiteral("dialog"), QStringLiteral("old"),
                                     QStringLiteral("dialog"), QStringLiteral("format"), QStringLiteral("dialog")}));
    EXPECT_EQ(ctx().PATH_DATABASE, good);
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(data + QStringLiteral("pathDBase.dll"), &lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[Path database Postmire]"), good}));
}

TEST_F(StartupTest, OldListGoesToTheChooserAndClosingLeavesThePathFile)
{
    ASSERT_TRUE(Provisioning::run().ok());
    const QString data = ctx().PATH_FILEIMP;
    const QString old = TestEnvironment::scratchFolder() + QStringLiteral("/old.mdb");
    makeList(old, true);
    ASSERT_TRUE(DatabasePathFile::write(data, old));
    // Choices are left empty, so the chooser cancels and the default yes to closing gives Quit;
    // the path file keeps the old path.
    ASSERT_EQ(Startup::settleListDatabase(ctx(), ui), Startup::Outcome::Quit);
    EXPECT_EQ(ui.shown, (QStringList{QStringLiteral("old"), QStringLiteral("dialog"), QStringLiteral("close?")}));
    EXPECT_EQ(DatabasePathFile::read(data).path, old);
}

TEST_F(StartupTest, UnusablePathFileSendsToTheChooser)
{
    ASSERT_TRUE(Provisioning::run().ok());
    const QString data = ctx().PATH_FILEIMP;
    // A path file with only its header is reported as a format error before the chooser opens.
    ASSERT_TRUE(platform::TextFile::writeLines(data + QStringLiteral("pathDBase.dll"), {QStringLiteral("[x]")}));
    const QString good = TestEnvironment::scratchFolder() + QStringLiteral("/good.mdb");
    makeList(good);
    ui.choices = {good};
    ASSERT_EQ(Startup::settleListDatabase(ctx(), ui), Startup::Outcome::Go);
    EXPECT_EQ(ui.shown.first(), QStringLiteral("format"));
    EXPECT_EQ(DatabasePathFile::read(data).path, good);
}

TEST_F(StartupTest, ADatabaseThatCannotBeOpenedIsReportedNotFatal)
{
    ASSERT_TRUE(Provisioning::run().ok());
    // The account database damaged after the check: the start ends with a report.
    writeText(ctx().PATH_ACCOUNT, "damaged damaged damaged damaged damaged damaged damaged damaged damaged");
    ASSERT_EQ(Startup::settleListDatabase(ctx(), ui), Startup::Outcome::Go);
    EXPECT_EQ(Startup::openConnections(ctx(), ui), Startup::Outcome::Quit);
    ASSERT_FALSE(ui.shown.isEmpty());
    EXPECT_TRUE(ui.shown.last().startsWith(QStringLiteral("start:")));
    EXPECT_FALSE(PostmireContext::connection(PostmireContext::CONN_DATA).isValid());
}

TEST_F(StartupTest, UpgradeAddsTheMissingColumnsOfTheOpenList)
{
    ASSERT_TRUE(Provisioning::run().ok());
    {
        QSqlDatabase db =
            Database::openExisting(ctx().PATH_FILEIMP + QStringLiteral("pmr_data.mdb"), QStringLiteral("x"));
        // The column is dropped through its own named connection, which is closed after the block
        // so the handle is gone first.
        Database::exec(db, QStringLiteral("ALTER TABLE tb_destinatari DROP COLUMN delete_group_nome"));
    }
    Database::close(QStringLiteral("x"));
    ASSERT_EQ(Startup::settleListDatabase(ctx(), ui), Startup::Outcome::Go);
    ASSERT_EQ(Startup::openConnections(ctx(), ui), Startup::Outcome::Go);
    // The missing column is added back with no message shown.
    Startup::upgradeList(ui);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(Database::hasColumn(PostmireContext::connection(PostmireContext::CONN_DATA),
                                    QStringLiteral("tb_destinatari"), QStringLiteral("delete_group_nome")));
}

TEST_F(StartupTest, ConnectionLogLinesHaveTheirLabels)
{
    ASSERT_TRUE(Provisioning::run().ok());
    ASSERT_EQ(Startup::settleListDatabase(ctx(), ui), Startup::Outcome::Go);
    ASSERT_EQ(Startup::openConnections(ctx(), ui), Startup::Outcome::Go);
    ctx().UTENTE_WINDOWS = 1;
    const QStringList lines = Startup::connectionLogLines(ctx());
    // 13 lines, ending with a 70-dash rule and the heading for the function log.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.at(1), QStringLiteral("PATH_DB.............: ") + ctx().PATH_DATABASE);
    EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("CONN_BASE...........: QSQLITE")));
    EXPECT_EQ(lines.at(10), QStringLiteral("UtenteWindows.......: NormalUser"));
    EXPECT_EQ(lines.at(11), QString(70, u'-'));
    EXPECT_EQ(lines.at(12), QStringLiteral("### LOG FUNZIONI APPLICAZIONE ###"));
}

TEST_F(StartupTest, WriteTestTellsAWritableFolderFromAReadOnlyOne)
{
    const QString folder = TestEnvironment::scratchFolder() + QStringLiteral("/prog/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A writable folder gives 0, and the probe file IsAdmin.txt is removed again. A folder that
    // does not exist cannot be written and gives 1.
    EXPECT_EQ(Startup::ControllaUtenteWindows(folder), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("IsAdmin.txt")));
    EXPECT_EQ(Startup::ControllaUtenteWindows(folder + QStringLiteral("missing/")), 1);
}
