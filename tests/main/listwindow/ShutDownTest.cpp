/*
 * Drives the main window through its shut-down paths and through the end of an automatic mailbox
 * run, using the list database that ListFixture provides. SetUp points the shared PostmireContext
 * at a scratch folder and the fixture's list, and writes a designed placement file there. load()
 * builds, loads and shows an frmMain whose quit handler only counts calls, so each test can check
 * how many times the shut-down finished. Modal dialogs are answered in advance through
 * onNextModal, before the call that raises them.
 */
#include "ListFixture.h"

#include "common/ui/TaskDialog.h"
#include "mailaccounts/AccountSchema.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/language/bVAR.h"
#include "main/listwindow/MailboxRunner.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/frmMain.h"
#include "main/send/HistorySchema.h"
#include "tests/common/ModalDriver.h"

#include <QDialog>
#include <QDir>
#include <QSignalSpy>

#include <memory>

namespace {

// The main window's shut-down and the end of a mailbox run, as the user
// meets them.
class ShutDownTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // The context is a process-wide singleton, so it is reset before the test's own paths go
        // in.
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        c.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
        c.PATH_DATABASE = path;
        placementFile = c.PATH_FILEIMP + QLatin1String(Placement::FileName);
        // The shut-down writes the placement back to this same file, so the first test can block
        // that write by replacing the file.
        ASSERT_TRUE(Placement::designed().write(placementFile));
    }
    void TearDown() override
    {
        // The window goes first, before the named connections it may still hold are closed and
        // before the fixture drops its list.
        w.reset();
        for (const char* n : {PostmireContext::CONN_ACCOUNT, PostmireContext::CONN_HISTORYSTATS})
            platform::Database::close(QString::fromLatin1(n));
        PostmireContext::reset();
        ListFixture::TearDown();
    }
    void load()
    {
        w = std::make_unique<frmMain>();
        // Counting quits instead of ending the application keeps the test process alive and shows
        // whether the shut-down finished.
        w->setQuitHandler([this] { ++quits; });
        w->Form_Load();
        w->show();
    }
    // Passing false to QSqlDatabase::database only looks the connection up and does not open it,
    // so this reports the real state left by the window.
    bool listOpen() const { return QSqlDatabase::database(QString::fromLatin1(Conn), false).isOpen(); }

    std::unique_ptr<frmMain> w;
    QString placementFile;
    // Number of times the window finished its shut-down; it stays 0 while a close is refused.
    int quits = 0;
};

TEST_F(ShutDownTest, APlacementThatCannotBeWrittenKeepsTheWindowOpen)
{
    load();
    ASSERT_TRUE(QFile::remove(placementFile));
    // A folder with the file's name can't be opened as a file, so writing the placement fails on
    // close.
    ASSERT_TRUE(QDir().mkpath(placementFile)); // a folder where the file belongs
    int boxes = 0;
    // One message is expected for the failed write; it is counted and answered.
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        ++boxes;
        d.done(1);
    });
    w->close();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(listOpen());
    // Once the file can be written, closing works.
    ASSERT_TRUE(QDir().rmdir(placementFile));
    w->close();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(listOpen());
}

// No connection is left in use at exit, after the send window was open.
TEST_F(ShutDownTest, ConnectionsCloseForGoodAfterTheSendWindowWasUsed)
{
    const QString folder = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
    AccountSchema::create(platform::Database::open(folder + QStringLiteral("acc.db"),
                                                   QString::fromLatin1(PostmireContext::CONN_ACCOUNT)));
    HistorySchema::createStats(platform::Database::open(folder + QStringLiteral("stats.db"),
                                                        QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS)));
    PostmireContext::instance().PATH_HISTORY = folder;
    add(0, QStringLiteral("uno@x.it"), true);
    // With the fixture's handle dropped, any "still in use" warning at exit comes from a handle
    // held by the program.
    db = QSqlDatabase(); // the fixture's own handle is no user of the program's
    load();
    testsupport::onNextModal<QDialog>([](QDialog& d) { d.reject(); });
    w->Dks_CommandClick(QStringLiteral("cmdInvia"));

    // static because a capture-less lambda is needed to convert to the QtMessageHandler function
    // pointer; cleared so an earlier run leaves nothing behind.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
    // The previous handler is restored right after the call, so only the shut-down's messages are
    // collected.
    w->ChiudiProgramma(true);
    qInstallMessageHandler(previous);
    EXPECT_EQ(quits, 1);
    for (const QString& m : std::as_const(warnings))
        EXPECT_FALSE(m.contains(QStringLiteral("still in use"))) << m.toStdString();
    for (const char* n :
         {PostmireContext::CONN_DATA, PostmireContext::CONN_ACCOUNT, PostmireContext::CONN_HISTORYSTATS})
        EXPECT_FALSE(QSqlDatabase::contains(QString::fromLatin1(n))) << n;
}

// A mailbox run ends on the new-subscriptions folder with its report.
TEST_F(ShutDownTest, AMailboxRunEndsOnTheNewSubscriptionsWithItsReport)
{
    add(0, QStringLiteral("a@x.it"));
    // Folder -3 holds the row the run should end on; folder 0's row must not appear after the run.
    add(-3, QStringLiteral("nuovo@x.it"));
    // An account database without mailboxes: the run goes through none.
    const QString accounts = PostmireContext::instance().PATH_FILEIMP + QStringLiteral("pmr_account.mdb");
    AccountSchema::create(platform::Database::open(accounts, QStringLiteral("accounts-setup")));
    // The set-up connection is closed so that the run opens the account file under its own name.
    platform::Database::close(QStringLiteral("accounts-setup"));
    load();
    ASSERT_EQ(w->currentNodeKey(), QStringLiteral("K0"));
    QString title;
    QString instruction;
    QString footer;
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        title = d.windowTitle();
        instruction = d.mainInstruction();
        footer = d.footer();
        d.done(1);
    });
    w->Dks_CommandClick(QStringLiteral("cmdCheckAutomation"));
    MailboxRunner* runner = w->currentMailboxRunner();
    ASSERT_NE(runner, nullptr);
    QSignalSpy idle(runner, &MailboxRunner::idle);
    // Waits up to 20 s for the runner to report idle; processEvents then lets the pending report
    // dialog and the folder change run.
    ASSERT_TRUE(idle.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(title, bVAR::Magnifico);
    EXPECT_EQ(instruction, bVAR::Magnifico);
    EXPECT_EQ(footer, QStringLiteral("Ledgeron"));
    EXPECT_EQ(w->currentNodeKey(), QStringLiteral("S0"));
    // Only the folder -3 row is left in the grid, so the window moved from K0 to S0.
    ASSERT_EQ(w->gridModel()->rowCount(), 1);
    EXPECT_EQ(w->gridModel()->valueAt(0, QStringLiteral("email")).toString(), QStringLiteral("nuovo@x.it"));
}

} // namespace
