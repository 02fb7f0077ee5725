/*
 * Drives the main list window through its commands, panes, search, language texts, saved layouts
 * and helper windows, against the fixture's list and a context pointed at a scratch folder. SetUp
 * writes a placement with a known left and top; load() reopens the list connection if an earlier
 * shut-down closed it, then builds, loads and shows the window with a quit handler that only
 * counts. Commands are reached by pane and id through command() and fired through the
 * *_CommandClick entry points, and modal windows are answered in advance through onNextModal. Some
 * tests also open the account and history-statistics connections under the program's names and
 * close them at the end.
 */
#include "ListFixture.h"

#include "common/ui/bMessage.h"
#include "mailaccounts/AccountSchema.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/history/MailingHistoryModel.h"
#include "main/history/ui/HistoryWindows.h"
#include "main/history/ui/frmHistory.h"
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"
#include "main/language/ui/bLANGMain.h"
#include "main/listwindow/GridLayout.h"
#include "main/listwindow/MailboxRunner.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/frmMain.h"
#include "main/send/HistorySchema.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/common/ModalDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {

class frmMainTest : public ListFixture
{
protected:
    // Every test starts from a reset context whose import folder is the scratch folder and whose
    // database is the fixture's list.
    void SetUp() override
    {
        ListFixture::SetUp();
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        c.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
        c.PATH_DATABASE = path;
        placementFile = c.PATH_FILEIMP + QLatin1String(Placement::FileName);
        Placement start = Placement::designed();
        // A placement with its own left and top, written before each load, so the window always
        // starts from a known position.
        start.mnLeft = 300;
        start.mnTop = 150;
        ASSERT_TRUE(start.write(placementFile));
    }
    void TearDown() override
    {
        PostmireContext::reset();
        ListFixture::TearDown();
    }
    // The caller owns the returned window; a test that drops it destroys the window at once.
    std::unique_ptr<frmMain> load()
    {
        // The shut-down closes the list connection; every window opens it anew.
        if (!QSqlDatabase::database(QString::fromLatin1(Conn), false).isOpen())
            db = platform::Database::open(path, QString::fromLatin1(Conn));
        auto w = std::make_unique<frmMain>();
        w->setQuitHandler([this] { ++quits; });
        w->Form_Load();
        w->show();
        return w;
    }
    // Counts finished shut-downs; the handler replaces quitting the application.
    int quits = 0;
    QString placementFile;
};

TEST_F(frmMainTest, OpensTheRootFolderWithItsRowsAndCounters)
{
    add(0, QStringLiteral("uno@x.it"), true, QStringLiteral("Beta"));
    add(0, QStringLiteral("due@x.it"), false, QStringLiteral("Alfa"));
    // Folder -1 is the bin, so only two of the three rows are shown.
    add(-1, QStringLiteral("bin@x.it"), true);
    auto w = load();
    auto* grd = w->findChild<QTableView*>(QStringLiteral("Grd"));
    ASSERT_NE(grd, nullptr);
    EXPECT_EQ(grd->model()->rowCount(), 2);
    EXPECT_EQ(w->gridModel()->valueAt(0, QStringLiteral("email")).toString(), QStringLiteral("due@x.it"));
    EXPECT_EQ(PostmireContext::instance().TOT_DEST, 2);
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 1);
    auto* totals = w->findChild<QLabel*>(QStringLiteral("lblTotali"));
    ASSERT_NE(totals, nullptr);
    // Two recipients in the groups, one of them selected; the bin's row counts for neither.
    EXPECT_EQ(totals->text(),
              bVAR::stcTotalDest + QLatin1Char('2') + QStringLiteral("   ") + bVAR::stcTotalSel + QLatin1Char('1'));
    EXPECT_TRUE(w->command(QStringLiteral("DksGrid"), QStringLiteral("cmdPopMailingUserDuplica"))->isEnabled());
    // Nothing has been changed yet, so undo has nothing to act on.
    EXPECT_FALSE(w->command(QStringLiteral("DksGrid"), QStringLiteral("cmdUndoUser"))->isEnabled());
    EXPECT_TRUE(w->command(QStringLiteral("Dks"), QStringLiteral("cmdInvia"))->isEnabled());
    // Loading writes the grid layout file if there is none.
    EXPECT_TRUE(QFileInfo::exists(w->gridLayoutFile()));
}

TEST_F(frmMainTest, FilterBarNarrowsTheRowsAndClearingRestoresThem)
{
    add(0, QStringLiteral("rossi@x.it"));
    add(0, QStringLiteral("verdi@x.it"));
    auto w = load();
    auto* filter = w->findChild<QTableWidget*>(QStringLiteral("GrdFilter"));
    ASSERT_NE(filter, nullptr);
    const int col = w->gridModel()->columnOf(QStringLiteral("email"));
    ASSERT_GE(col, 0);
    filter->item(0, col)->setText(QStringLiteral("ross"));
    EXPECT_EQ(w->gridModel()->rowCount(), 1);
    EXPECT_FALSE(PostmireContext::instance().FILTRO_GRIGLIA.isEmpty());
    w->DksGrid_CommandClick(QStringLiteral("cmdFilterClear"));
    EXPECT_EQ(w->gridModel()->rowCount(), 2);
    EXPECT_TRUE(PostmireContext::instance().FILTRO_GRIGLIA.isEmpty());
    // A date that cannot be read is reported, emptied and filters nothing.
    bool told = false;
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        told = true;
        d.done(1);
    });
    // Text typed in a date column must be read as a date before it can filter.
    filter->item(0, w->gridModel()->columnOf(QStringLiteral("data1")))->setText(QStringLiteral("not a date"));
    EXPECT_TRUE(told);
    EXPECT_EQ(w->gridModel()->rowCount(), 2);
    EXPECT_TRUE(filter->item(0, w->gridModel()->columnOf(QStringLiteral("data1")))->text().isEmpty());
}

TEST_F(frmMainTest, GridCommandsChangeTheFolderAndTheCounts)
{
    add(0, QStringLiteral("a@x.it"));
    auto w = load();
    // The new recipient goes into the open folder, so the grid grows from 1 to 2 rows.
    w->DksGrid_CommandClick(QStringLiteral("cmdPopMailingUserNew"));
    EXPECT_EQ(w->gridModel()->rowCount(), 2);
    // Selecting the whole group marks both rows, so TOT_SEL becomes 2.
    w->DksGrid_CommandClick(QStringLiteral("cmdPopMailingSelAllGRP"));
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 2);
    w->OpenFolder(QStringLiteral("C0"), QStringLiteral("Cestino"));
    EXPECT_EQ(w->gridModel()->rowCount(), 0);
    // Adding recipients is turned off while the bin is open.
    EXPECT_FALSE(w->command(QStringLiteral("DksGrid"), QStringLiteral("cmdPopMailingUserNew"))->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("rctHead"))->isVisible());
}

TEST_F(frmMainTest, SearchPanelFindsAcrossFolders)
{
    add(0, QStringLiteral("rossi@x.it"));
    add(4, QStringLiteral("rossi@y.it"));
    // Rows in folders 0, 4 and -2; the search finds 2 of them, so the folder -2 row is left out.
    add(-2, QStringLiteral("rossi@z.it"));
    auto w = load();
    w->Dks_CommandClick(QStringLiteral("cmdCerca"));
    auto* conds = w->findChild<QTableWidget*>(QStringLiteral("GrdCondizioni"));
    ASSERT_NE(conds, nullptr);
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("PicRicerca"))->isVisible());
    // Column 2 of a condition row holds the value to look for.
    conds->item(0, 2)->setText(QStringLiteral("rossi"));
    w->DksRicercaCallCommandClick(QStringLiteral("cmdEsegui"));
    EXPECT_EQ(PostmireContext::instance().TOT_RICERCA, 2);
    EXPECT_EQ(w->foundIds().size(), 2);
    EXPECT_TRUE(w->command(QStringLiteral("DksRicerca"), QStringLiteral("cmdUserDel"))->isEnabled());
    // A date field in the last row: its "contains" becomes "equal" and a
    // spare row follows.
    const QStringList ops = bVAR::RicComboOperatori.split(QLatin1Char('|'));
    conds->item(0, 0)->setText(bVAR::xxxData1);
    EXPECT_EQ(conds->rowCount(), 2);
    EXPECT_EQ(conds->item(0, 1)->text(), ops.value(0));
    EXPECT_EQ(conds->item(1, 1)->text(), ops.value(1));
    w->DksRicercaCallCommandClick(QStringLiteral("cmdFilterClear"));
    EXPECT_EQ(conds->rowCount(), 1);
    // Clearing leaves one empty condition row and empties the results, so the delete command goes
    // off again.
    EXPECT_EQ(w->searchModel()->rowCount(), 0);
    EXPECT_FALSE(w->command(QStringLiteral("DksRicerca"), QStringLiteral("cmdUserDel"))->isEnabled());
}

TEST_F(frmMainTest, LayoutsAreSavedAtShutDownAndRestoredAtStart)
{
    add(0, QStringLiteral("a@x.it"));
    {
        auto w = load();
        w->findChild<QToolBar*>(QStringLiteral("Toolbar"))->hide();
        w->resize(640, 480);
        // The placement file is removed first, so its presence afterwards shows the shut-down
        // wrote it.
        QFile::remove(placementFile);
        w->ChiudiProgramma(true);
        // The inner scope destroys the window only after the shut-down has run.
        EXPECT_EQ(quits, 1);
    }
    for (const char* f : {"LayoutMain.dll", "LayoutGrid.dll"})
        EXPECT_TRUE(QFileInfo::exists(platform::Paths::settingsFolder() + QString::fromLatin1(f))) << f;
    // The shut-down closed the list connection, which is why load() reopens it.
    EXPECT_FALSE(QSqlDatabase::database(QString::fromLatin1(Conn), false).isOpen());
    Placement saved;
    ASSERT_TRUE(saved.read(placementFile));
    EXPECT_GT(saved.mnWidth, 0);
    auto again = load();
    // The hidden toolbar stays hidden on the next start, and its menu check follows.
    EXPECT_FALSE(again->findChild<QToolBar*>(QStringLiteral("Toolbar"))->isVisible());
    EXPECT_FALSE(again->command(QStringLiteral("Dks"), QStringLiteral("cmdViewToolbar"))->isChecked());
}

TEST_F(frmMainTest, LanguageTextsReachTheirCommandsPanesAndHeaders)
{
    // The run's one language load happens first, as at start-up; the texts
    // set here then stand for the current language's.
    bLANG::CaricaLingua();
    // Clears whatever the language load put in, so only the texts assigned below are present.
    WindowTexts::clear();
    const QString w = QStringLiteral("frmMain.");
    WindowTexts::assign(w + QStringLiteral("Dks.Commands.GetToolButton(\"cmdInvia\").Caption"), QStringLiteral("Send"));
    WindowTexts::assign(w + QStringLiteral("Dks.Commands.GetToolButton(\"cmdPopMailingUserDel\").Caption"),
                        QStringLiteral("Delete recipient (menu)"));
    // The same command id gets its own text in each pane: the DksGrid button and the Dks menu
    // entry each keep theirs.
    WindowTexts::assign(w + QStringLiteral("DksGrid.Commands.GetToolButton(\"cmdPopMailingUserDel\").Caption"),
                        QStringLiteral("Delete recipient"));
    WindowTexts::assign(w + QStringLiteral("Dks.Commands.GetPopupMenu(\"mnuFile\").Caption"), QStringLiteral("&File!"));
    WindowTexts::assign(w + QStringLiteral("Dks.Commands.GetStatic(\"stcHelp\").Text"), QStringLiteral("Ready..."));
    WindowTexts::assign(w + QStringLiteral("Dks.DockWindows(\"dckGruppi\").Caption"), QStringLiteral("Groups"));
    WindowTexts::assign(w + QStringLiteral("GrdCondizioni.TextMatrix(0, 3)"), QStringLiteral("Condition"));
    auto win = load();
    EXPECT_EQ(win->command(QStringLiteral("Dks"), QStringLiteral("cmdInvia"))->text(), QStringLiteral("Send"));
    EXPECT_EQ(win->command(QStringLiteral("DksGrid"), QStringLiteral("cmdPopMailingUserDel"))->text(),
              QStringLiteral("Delete recipient"));
    EXPECT_EQ(win->command(QStringLiteral("Dks"), QStringLiteral("cmdPopMailingUserDel"))->text(),
              QStringLiteral("Delete recipient (menu)"));
    EXPECT_EQ(win->findChild<QMenu*>(QStringLiteral("mnuFile"))->title(), QStringLiteral("&File!"));
    EXPECT_EQ(win->findChild<QLabel*>(QStringLiteral("stcHelp"))->text(), QStringLiteral("Ready..."));
    EXPECT_EQ(win->findChild<QDockWidget*>(QStringLiteral("dckGruppi"))->windowTitle(), QStringLiteral("Groups"));
    auto* conds = win->findChild<QTableWidget*>(QStringLiteral("GrdCondizioni"));
    EXPECT_EQ(conds->horizontalHeaderItem(3)->text(), QStringLiteral("Condition"));
    // Header 2 was given no text, so it keeps the window's built-in one.
    EXPECT_EQ(conds->horizontalHeaderItem(2)->text(), QStringLiteral("Valore"));
    // The texts are global, so they are cleared here to keep them out of later tests.
    WindowTexts::clear();
}

TEST_F(frmMainTest, LaterWindowsTakeOverCommandsAndTheTreeOpensFolders)
{
    auto w = load();
    QAction* history = w->command(QStringLiteral("Dks"), QStringLiteral("cmdHistory"));
    // cmdHistory has no action until a later window registers one, so it starts disabled.
    EXPECT_FALSE(history->isEnabled());
    int shown = 0;
    w->registerCommand(QStringLiteral("cmdHistory"), [&] { ++shown; });
    EXPECT_TRUE(history->isEnabled());
    w->Dks_CommandClick(QStringLiteral("cmdHistory"));
    EXPECT_EQ(shown, 1);
    QStringList opened;
    // With an opener set, tree commands go through it; force true is marked with "!". It still
    // opens the folder, so currentNodeKey follows.
    w->setFolderOpener([&](const QString& key, bool force) {
        opened << key + (force ? QStringLiteral("!") : QString());
        w->OpenFolder(key, key);
    });
    w->Dks_CommandClick(QStringLiteral("cmdBlockList"));
    w->Dks_CommandClick(QStringLiteral("cmdCerca"));
    // The block list opens B0 and the search opens T0, both with force true.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("B0!"), QStringLiteral("T0!")}));
    EXPECT_EQ(w->currentNodeKey(), QStringLiteral("T0"));
}

TEST_F(frmMainTest, HistoryCommandShowsTheMailingsNewestFirst)
{
    const QString folder = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
    QSqlDatabase stats = platform::Database::open(folder + QStringLiteral("stats.db"),
                                                  QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
    HistorySchema::createStats(stats);
    for (const char* subject : {"Primo", "Secondo"})
        platform::Database::exec(stats,
                                 QStringLiteral("INSERT INTO tb_invii (pmz_subject, email_daspedire) VALUES (?, 5)"),
                                 {QString::fromLatin1(subject)});
    // The pane builder is static and adds the history windows to each frmMain built after this
    // call.
    frmMain::setPaneBuilder([](frmMain& w) { HistoryWindows::install(w); });
    auto w = load();
    QAction* history = w->command(QStringLiteral("Dks"), QStringLiteral("cmdHistory"));
    ASSERT_TRUE(history->isEnabled());
    // A mailing recorded after the window was made shows at the next opening.
    platform::Database::exec(stats,
                             QStringLiteral("INSERT INTO tb_invii (pmz_subject, email_daspedire) VALUES ('Terzo', 5)"));
    QList<qint64> ids;
    QWidget* owner = nullptr;
    testsupport::onNextModal<frmHistory>([&](frmHistory& h) {
        for (int r = 0; r < h.model()->rowCount(); ++r)
            ids << h.model()->idAt(r);
        owner = h.parentWidget();
        h.reject();
    });
    history->trigger();
    // Three rows came from three inserts, so ids 1, 2, 3 are listed newest first as 3, 2, 1, and
    // the dialog is a child of the main window.
    EXPECT_EQ(ids, (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(owner, w.get());
    // The builder, the window and the local handle are dropped before the connection is closed, so
    // no handle to it remains.
    frmMain::setPaneBuilder({});
    w.reset();
    stats = QSqlDatabase();
    platform::Database::close(QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
}

TEST_F(frmMainTest, MailboxCheckKeepsTheListConnectionCommandsOffWhileItRuns)
{
    auto w = load();
    QAction* open = w->command(QStringLiteral("Dks"), QStringLiteral("cmdMailingApri"));
    QAction* compact = w->command(QStringLiteral("Dks"), QStringLiteral("cmdMailingCompact"));
    ASSERT_TRUE(open->isEnabled());
    // The run ends with its outcome message: answered here.
    testsupport::onNextModal<QDialog>([](QDialog& d) { d.done(1); });
    w->Dks_CommandClick(QStringLiteral("cmdCheckAutomation"));
    MailboxRunner* runner = w->currentMailboxRunner();
    ASSERT_NE(runner, nullptr);
    bool offWhileRunning = false;
    QObject::connect(runner, &MailboxRunner::runFinished, w.get(),
                     [&] { offWhileRunning = !open->isEnabled() && !compact->isEnabled(); });
    QSignalSpy idle(runner, &MailboxRunner::idle);
    // Waits up to 20 s for the run to end; processEvents lets what the window queued at the end
    // run before the checks.
    ASSERT_TRUE(idle.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(offWhileRunning);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(compact->isEnabled());
}

TEST_F(frmMainTest, MovingAFieldColumnRewritesTheGridLayoutAndFixedColumnsStay)
{
    add(0, QStringLiteral("a@x.it"));
    auto w = load();
    auto* grd = w->findChild<QTableView*>(QStringLiteral("Grd"));
    QHeaderView* h = grd->horizontalHeader();
    const QStringList before = w->gridModel()->columns();
    // A field column moves: the file follows and the next opening keeps it.
    h->moveSection(h->visualIndex(w->gridModel()->columnOf(QStringLiteral("email"))), 3);
    GridLayout saved;
    ASSERT_TRUE(GridLayout::read(w->gridLayoutFile(), &saved, nullptr));
    EXPECT_EQ(saved.key(4), QStringLiteral("email"));
    EXPECT_EQ(saved.key(1), QStringLiteral("id"));
    w->OpenFolder(QStringLiteral("K0"), QStringLiteral("Mailing List"));
    EXPECT_EQ(w->gridModel()->columns().value(3), QStringLiteral("email"));
    // id, id_grp and sel keep their places.
    const QStringList now = w->gridModel()->columns();
    // These moves reach the first columns, so they are undone: logical columns 0 and 1 stay in
    // visual places 0 and 1.
    h->moveSection(0, 6);
    h->moveSection(8, 1);
    EXPECT_EQ(h->logicalIndex(0), 0);
    EXPECT_EQ(h->logicalIndex(1), 1);
    ASSERT_TRUE(GridLayout::read(w->gridLayoutFile(), &saved, nullptr));
    // The refused moves left the file as it was after the email move, which differs from the
    // starting order.
    EXPECT_EQ(saved.dataKeys(), now);
    EXPECT_NE(before, now);
}

TEST_F(frmMainTest, ClosingTheWindowGoesThroughTheShutDown)
{
    auto w = load();
    // A plain window close goes through the same shut-down path, so the quit handler runs once.
    w->close();
    EXPECT_EQ(quits, 1);
}

} // namespace

TEST_F(frmMainTest, ListCleaningCommandsOpenTheirWindowsOnceForTheRun)
{
    auto w = load();
    struct Case
    {
        const char* command;
        const char* window;
    };
    for (const Case c : {Case{"cmdMailingEsportaDati", "frmExpDati"}, Case{"cmdMailingDelFromTxt", "frmDelFromTxt"},
                         Case{"cmdMailingBlockFromTxt", "frmBlockFromTxt"}}) {
        SCOPED_TRACE(c.command);
        QAction* a = w->command(QStringLiteral("Dks"), QString::fromLatin1(c.command));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        QStringList shown;
        // Each command is fired twice; both times the dialog shows under its own name.
        for (int round = 0; round < 2; ++round) {
            testsupport::onNextModal<QDialog>([&](QDialog& d) {
                shown << d.objectName();
                d.reject();
            });
            w->Dks_CommandClick(QString::fromLatin1(c.command));
        }
        EXPECT_EQ(shown, (QStringList{QString::fromLatin1(c.window), QString::fromLatin1(c.window)}));
        // Only one dialog of that name exists among the window's children, so the second click
        // reused the first.
        EXPECT_EQ(w->findChildren<QDialog*>(QString::fromLatin1(c.window)).size(), 1);
    }
}

TEST_F(frmMainTest, SendCommandWantsSelectedRecipientsThenOpensTheSendWindow)
{
    const QString folder = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
    AccountSchema::create(platform::Database::open(folder + QStringLiteral("acc.db"),
                                                   QString::fromLatin1(PostmireContext::CONN_ACCOUNT)));
    HistorySchema::createStats(platform::Database::open(folder + QStringLiteral("stats.db"),
                                                        QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS)));
    PostmireContext::instance().PATH_HISTORY = folder;
    // The only recipient is not selected, so sending must be refused.
    add(0, QStringLiteral("uno@x.it"), false);
    auto w = load();
    QAction* send = w->command(QStringLiteral("Dks"), QStringLiteral("cmdInvia"));
    EXPECT_TRUE(send->isEnabled());

    // Nobody selected: the user is told, no send window.
    QStringList shown;
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        shown << d.objectName();
        d.reject();
    });
    w->Dks_CommandClick(QStringLiteral("cmdInvia"));
    ASSERT_EQ(shown.size(), 1);
    // Some dialog appears, but it is the notice, not the send window.
    EXPECT_NE(shown.at(0), QStringLiteral("frmInvia"));

    add(0, QStringLiteral("due@x.it"), true);
    // recount() refreshes the selection count after the row added directly to the list; the send
    // check reads that count.
    w->recount();
    shown.clear();
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        shown << d.objectName();
        d.reject();
    });
    w->Dks_CommandClick(QStringLiteral("cmdInvia"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("frmInvia")});

    // The window is kept between openings: the options the user set are
    // there again, the message choice is not.
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        d.findChild<QCheckBox*>(QStringLiteral("chkReplyTo"))->setChecked(true);
        d.findChild<QLineEdit*>(QStringLiteral("txtReply"))->setText(QStringLiteral("risposte@x.it"));
        d.findChild<QCheckBox*>(QStringLiteral("chkContatore"))->setChecked(true);
        d.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(QStringLiteral("/tmp/m.msg"));
        d.reject();
    });
    w->Dks_CommandClick(QStringLiteral("cmdInvia"));
    QString reply;
    bool counter = false;
    // Set to a non-empty start value, so an empty result proves the field really was read and
    // emptied.
    QString file = QStringLiteral("unset");
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        reply = d.findChild<QLineEdit*>(QStringLiteral("txtReply"))->text();
        counter = d.findChild<QCheckBox*>(QStringLiteral("chkContatore"))->isChecked();
        file = d.findChild<QLineEdit*>(QStringLiteral("txtFile"))->text();
        d.reject();
    });
    w->Dks_CommandClick(QStringLiteral("cmdInvia"));
    EXPECT_EQ(reply, QStringLiteral("risposte@x.it"));
    EXPECT_TRUE(counter);
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(w->findChildren<QDialog*>(QStringLiteral("frmInvia")).size(), 1);
    // Both helper connections are closed so later tests can open them again under the same names.
    platform::Database::close(QString::fromLatin1(PostmireContext::CONN_ACCOUNT));
    platform::Database::close(QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
}

namespace {

// The size of the open list in the status bar: a list file that has gone is
// reported and shown as 0.
TEST_F(frmMainTest, AListFileThatHasGoneIsReportedWithItsSize)
{
    auto w = load();
    // The open list has a size above 0 MB.
    EXPECT_GT(w->GetSizeDatabaseMb(), 0.0);
    // The path now points at a file that does not exist, so the size can't be read.
    PostmireContext::instance().PATH_DATABASE = path + QStringLiteral(".gone");
    bool told = false;
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        told = true;
        d.done(1);
    });
    w->VisualizzaDatabaseInStatus();
    EXPECT_TRUE(told);
    // The last error names the routine that failed, not the status routine that called it.
    EXPECT_EQ(bMessage::lastError().ErrRoutine, QStringLiteral("GetSizeDatabaseMb()"));
    const QLabel* status = w->findChild<QLabel*>(QStringLiteral("stcDatabase"));
    ASSERT_NE(status, nullptr);
    // The status bar shows a size of 0 for the missing file.
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("DB: (0"))) << status->text().toStdString();
    // The context path is restored for the rest of the test.
    PostmireContext::instance().PATH_DATABASE = path;
}

// A current-language file that is there but cannot be read is reported;
// none at all (before the first choice) is not.
TEST_F(frmMainTest, AnUnreadableLanguageFileIsReported)
{
    const QString file = QDir(platform::Paths::settingsFolder()).filePath(QStringLiteral("LANGz.lng"));
    // Without the language file the check has nothing to report.
    QFile::remove(file);
    // The window returned here is not kept, so it is destroyed at the end of the statement.
    load();
    EXPECT_NE(bMessage::lastError().ErrRoutine, QStringLiteral("CheckLanguage()"));
    // A folder at the file's path: the file seems to be there but can't be read as a file.
    ASSERT_TRUE(QDir().mkpath(file));
    bool told = false;
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        told = true;
        d.done(1);
    });
    auto w = load();
    EXPECT_TRUE(told);
    EXPECT_EQ(bMessage::lastError().ErrRoutine, QStringLiteral("CheckLanguage()"));
}

} // namespace

TEST_F(frmMainTest, EditorCommandStartsTheEditorProgram)
{
    // The editor program must sit beside the test binary and be executable.
    ASSERT_TRUE(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/quillet")).isExecutable());
    // The editor inherits the test's folders; it closes itself once shown.
    qputenv("POSTMIRE_EXIT_AFTER_MS", "200");
    auto w = load();
    w->Dks_CommandClick(QStringLiteral("cmdEditor"));
    qunsetenv("POSTMIRE_EXIT_AFTER_MS");
    // The main program does not wait for it: its log tells that it ran and ended.
    const QString log = platform::Paths::dataFolder() + QStringLiteral("Log_Quillet.xt2");
    // The editor has ended once the last line of its log starts with "Fine applicazione...: ".
    auto ended = [&log] {
        QStringList lines;
        return platform::TextFile::readLines(log, &lines) && !lines.isEmpty() &&
               lines.last().startsWith(QStringLiteral("Fine applicazione...: "));
    };
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms for up to 90 s; the short event loop keeps the test's events running
    // while it waits.
    while (!ended() && clock.elapsed() < 90000) {
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
    }
    EXPECT_TRUE(ended());
    QStringList lines;
    platform::TextFile::readLines(log, &lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("### Command ###")));
    // No line with the "-- Command -- File:" prefix should appear in the editor's log for this
    // start.
    EXPECT_TRUE(lines.filter(QStringLiteral("-- Command -- File:")).isEmpty());
}
