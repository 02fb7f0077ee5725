/*
 * Drives the real main window over a scratch list database and checks that the grid's current row
 * and the recipient editor stay in step as folders open and rows are added, duplicated, removed,
 * restored, searched and sorted. The fixture replaces the editor loader with a lambda that appends
 * each requested id to shown, so a test reads shown.last() as what the editor now holds, with 0
 * meaning cleared. SetUp must run before load(), because the window is built on the shared context
 * and placement file that SetUp prepares. Further tests cover the search conditions grid's
 * operator lists and date check, hover hints, per-column sort direction, the language tick and
 * menu help text.
 */
#include "ListFixture.h"

#include "common/ui/bMessage.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/language/bVAR.h"
#include "main/listwindow/LanguageChoice.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/ListDelegate.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Paths.h"
#include "tests/common/ModalDriver.h"
#include "tests/support/CaseName.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

#include <memory>

namespace {

// The main window over a small list, with the recipient editor replaced by a
// recorder of what it was asked to show.
class GridEditorSyncTest : public ListFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp opens the database and fills path, which is read two lines below.
        ListFixture::SetUp();
        // Resetting the shared context keeps values left by an earlier test out of this one.
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        // The trailing slash matters because the placement file name is appended to this path with
        // no separator.
        c.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
        c.PATH_DATABASE = path;
        // A fatal failure here makes gtest skip the test body, so no test runs without a placement
        // file.
        ASSERT_TRUE(Placement::designed().write(c.PATH_FILEIMP + QLatin1String(Placement::FileName)));
    }
    void TearDown() override
    {
        // The window goes first, so it never outlives the context and the connection it was built
        // on.
        w.reset();
        PostmireContext::reset();
        ListFixture::TearDown();
    }
    void load()
    {
        w = std::make_unique<frmMain>();
        // A quit handler that does nothing keeps any quit request from acting on the test process.
        w->setQuitHandler([] {});
        // Every id the window asks the editor to show is logged in order, including 0 when it
        // clears it.
        w->setRecipientLoader([this](qint64 id) { shown << id; });
        w->Form_Load();
        w->show();
        // Startup loads are dropped, so shown only records what the test's own actions cause.
        shown.clear();
    }
    // findChild returns nullptr if no child has that object name, and the callers dereference the
    // result without checking it.
    QTableView* grid() const { return w->findChild<QTableView*>(QStringLiteral("Grd")); }
    QTableView* searchGrid() const { return w->findChild<QTableView*>(QStringLiteral("GrdRicerca")); }
    QTableWidget* conditions() const { return w->findChild<QTableWidget*>(QStringLiteral("GrdCondizioni")); }
    // This is -1 when the grid has no current index, for example in an empty folder.
    int currentRow() const { return grid()->currentIndex().row(); }
    qint64 currentId() const { return w->gridModel()->idAt(currentRow()); }
    void makeCurrent(int row)
    {
        // The current cell is put on the email column of the given row, which moves the editor to
        // that row's recipient.
        grid()->setCurrentIndex(w->gridModel()->index(row, w->gridModel()->columnOf(QStringLiteral("email"))));
    }
    // Opens the search panel and runs a search for the text in the e-mail.
    void search(const QString& text)
    {
        // The search panel has to be opened first, or the conditions grid is not there to fill.
        w->Dks_CommandClick(QStringLiteral("cmdCerca"));
        // The text goes in row 0, column 2, and column 0 is left as the panel opens it.
        conditions()->item(0, 2)->setText(text);
        w->DksRicercaCallCommandClick(QStringLiteral("cmdEsegui"));
    }
    QString statusHelp() const { return w->findChild<QLabel*>(QStringLiteral("stcHelp"))->text(); }

    // The window is owned here and rebuilt by each load(), and TearDown destroys it.
    std::unique_ptr<frmMain> w;
    QList<qint64> shown;
};

TEST_F(GridEditorSyncTest, OpeningAFolderMakesItsFirstRowCurrent)
{
    // b is inserted first, but the default sort is by rgs ascending, so row 0 is A and the test
    // expects a, not the first id.
    add(0, QStringLiteral("b@x.it"), false, QStringLiteral("B"));
    const qint64 a = add(0, QStringLiteral("a@x.it"), false, QStringLiteral("A"));
    load();
    w->OpenFolder(QStringLiteral("K0"), QStringLiteral("Mailing List"));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(shown.last(), a);
    // An empty folder clears the editor.
    w->OpenFolder(QStringLiteral("C0"), QStringLiteral("Cestino"));
    EXPECT_FALSE(grid()->currentIndex().isValid());
    EXPECT_EQ(shown.last(), 0);
}

TEST_F(GridEditorSyncTest, NewRecipientBecomesTheCurrentRowOnItsSelectionCell)
{
    add(0, QStringLiteral("a@x.it"), false, QStringLiteral("A"));
    add(0, QStringLiteral("b@x.it"), false, QStringLiteral("B"));
    load();
    // Starting from row 1 shows that the new row takes the current index away from an existing
    // one.
    makeCurrent(1);
    w->DksGrid_CommandClick(QStringLiteral("cmdPopMailingUserNew"));
    // The newest id is read straight from the table, so the check does not depend on how the
    // window learns it.
    const qint64 newest =
        platform::Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_destinatari")).toLongLong();
    ASSERT_EQ(w->gridModel()->rowCount(), 3);
    ASSERT_GE(currentRow(), 0);
    EXPECT_EQ(currentId(), newest);
    // A new row gets its current cell on the sel column, not on the email column used by
    // makeCurrent.
    EXPECT_EQ(grid()->currentIndex().column(), w->gridModel()->columnOf(QStringLiteral("sel")));
    EXPECT_EQ(shown.last(), newest);
}

TEST_F(GridEditorSyncTest, NewRecipientIsFoundInADescendingSort)
{
    add(0, QStringLiteral("a@x.it"), false, QStringLiteral("A"));
    add(0, QStringLiteral("b@x.it"), false, QStringLiteral("B"));
    load();
    // First click on a header sorts descending: the new row, without a
    // name, comes last.
    QHeaderView* h = grid()->horizontalHeader();
    // Emitting the header signal directly is the same as a click, without any mouse geometry.
    emit h->sectionClicked(w->gridModel()->columnOf(QStringLiteral("rgs")));
    ASSERT_FALSE(w->gridModel()->sortAscending());
    w->DksGrid_CommandClick(QStringLiteral("cmdPopMailingUserNew"));
    const qint64 newest =
        platform::Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_destinatari")).toLongLong();
    // Rows B, A and the new row with no name: the descending sort puts the new row at index 2.
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(currentId(), newest);
}

TEST_F(GridEditorSyncTest, DuplicateMakesTheCopyCurrent)
{
    add(0, QStringLiteral("a@x.it"), false, QStringLiteral("A"));
    const qint64 b = add(0, QStringLiteral("b@x.it"), false, QStringLiteral("B"));
    add(0, QStringLiteral("c@x.it"), false, QStringLiteral("C"));
    load();
    makeCurrent(1);
    ASSERT_EQ(currentId(), b);
    // The duplicate command acts on row 1, the current row, which holds b.
    w->DksGrid_CommandClick(QStringLiteral("cmdPopMailingUserDuplica"));
    ASSERT_EQ(w->gridModel()->rowCount(), 4);
    // The copy is expected at row 2, right after the original and ahead of C.
    EXPECT_EQ(currentRow(), 2);
    EXPECT_NE(currentId(), b);
    // The copy keeps the original's e-mail under a new id.
    EXPECT_EQ(value(currentId(), QStringLiteral("email")).toString(), QStringLiteral("b@x.it"));
    EXPECT_EQ(shown.last(), currentId());
}

struct RemovingCase
{
    // Used by testsupport::CaseName to label the instance.
    const char* name;
    const char* command;
    // The id_grp value the removed recipient is expected to have after the command runs.
    qint64 target;
};

class RemovingCommandTest : public GridEditorSyncTest, public ::testing::WithParamInterface<RemovingCase>
{
};

TEST_P(RemovingCommandTest, LeavesTheNextRowCurrentSoASecondRunWorks)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"), false, QStringLiteral("A"));
    const qint64 b = add(g, QStringLiteral("b@x.it"), false, QStringLiteral("B"));
    const qint64 c = add(g, QStringLiteral("c@x.it"), false, QStringLiteral("C"));
    load();
    // "K" followed by the group id opens that group as a folder, and it holds A, B and C.
    w->OpenFolder(QStringLiteral("K%1").arg(g), QStringLiteral("Clienti"));
    makeCurrent(1);
    const QString command = QString::fromLatin1(GetParam().command);
    w->DksGrid_CommandClick(command);
    EXPECT_EQ(value(b, QStringLiteral("id_grp")).toLongLong(), GetParam().target);
    ASSERT_EQ(w->gridModel()->rowCount(), 2);
    // After B leaves, the current row stays at index 1, which now holds C, and the editor follows
    // it.
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(currentId(), c);
    EXPECT_EQ(shown.last(), c);
    // The second run acts on the row that took the place of the first.
    w->DksGrid_CommandClick(command);
    EXPECT_EQ(value(c, QStringLiteral("id_grp")).toLongLong(), GetParam().target);
    ASSERT_EQ(w->gridModel()->rowCount(), 1);
    // Only A is left, and the current index moves back to row 0 because row 1 no longer exists.
    EXPECT_EQ(currentRow(), 0);
    // The last one goes too: the editor is cleared.
    w->DksGrid_CommandClick(command);
    EXPECT_EQ(w->gridModel()->rowCount(), 0);
    EXPECT_EQ(shown.last(), 0);
}

// Each case runs the whole three-step sequence. Delete expects id_grp -1 and Block expects -2.
INSTANTIATE_TEST_SUITE_P(Commands, RemovingCommandTest,
                         ::testing::Values(RemovingCase{"Delete", "cmdPopMailingUserDel", -1},
                                           RemovingCase{"Block", "cmdMoveToBlockList", -2}),
                         testsupport::CaseName());

TEST_F(GridEditorSyncTest, UndoLeavesTheNextBinRowCurrent)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    const qint64 a = add(g, QStringLiteral("a@x.it"), false, QStringLiteral("A"));
    const qint64 b = add(g, QStringLiteral("b@x.it"), false, QStringLiteral("B"));
    load();
    w->OpenFolder(QStringLiteral("K%1").arg(g), QStringLiteral("Clienti"));
    // Each delete leaves the next row current, so the second one removes B after A.
    w->DksGrid_CommandClick(QStringLiteral("cmdPopMailingUserDel"));
    w->DksGrid_CommandClick(QStringLiteral("cmdPopMailingUserDel"));
    // Both deleted recipients show up in "C0", which the next assertion checks with a count of 2.
    w->OpenFolder(QStringLiteral("C0"), QStringLiteral("Cestino"));
    ASSERT_EQ(w->gridModel()->rowCount(), 2);
    w->DksGrid_CommandClick(QStringLiteral("cmdUndoUser"));
    // After the first undo, one row is left in this folder and it becomes current at row 0.
    EXPECT_EQ(currentRow(), 0);
    w->DksGrid_CommandClick(QStringLiteral("cmdUndoUser"));
    EXPECT_EQ(value(a, QStringLiteral("id_grp")).toLongLong(), g);
    EXPECT_EQ(value(b, QStringLiteral("id_grp")).toLongLong(), g);
    // Once the second undo empties the folder, the editor is cleared.
    EXPECT_EQ(shown.last(), 0);
}

TEST_F(GridEditorSyncTest, SearchWithoutHitsClearsTheEditorAndWithHitsShowsTheFirst)
{
    add(0, QStringLiteral("rossi@x.it"));
    add(0, QStringLiteral("verdi@x.it"));
    load();
    search(QStringLiteral("nessuno"));
    EXPECT_EQ(w->searchModel()->rowCount(), 0);
    // This is asserted rather than expected because calling last() on an empty list is not valid.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 0);
    // "@x.it" matches both e-mails, so there are two hits and the first one becomes current and
    // shown.
    search(QStringLiteral("@x.it"));
    ASSERT_EQ(w->searchModel()->rowCount(), 2);
    EXPECT_EQ(searchGrid()->currentIndex().row(), 0);
    EXPECT_EQ(shown.last(), w->searchModel()->idAt(0));
    // The reset empties the hits and the editor.
    w->DksRicercaCallCommandClick(QStringLiteral("cmdFilterClear"));
    EXPECT_EQ(shown.last(), 0);
}

TEST_F(GridEditorSyncTest, SearchRunsResetsAndSelectionsRefreshTheCounters)
{
    add(0, QStringLiteral("rossi@x.it"));
    add(0, QStringLiteral("verdi@x.it"));
    load();
    // The spy is attached after load(), so it only counts emissions caused by the search commands.
    QSignalSpy counts(w.get(), &frmMain::countsChanged);
    search(QStringLiteral("rossi"));
    EXPECT_GE(counts.size(), 1);
    counts.clear();
    w->DksRicercaCallCommandClick(QStringLiteral("cmdUserSelAllGRP"));
    ASSERT_GE(counts.size(), 1);
    // The second signal argument is checked. A search for "rossi" gives one hit, so selecting
    // every hit gives a count of 1, which matches TOT_SEL.
    EXPECT_EQ(counts.last().at(1).toLongLong(), 1);
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 1);
    counts.clear();
    w->DksRicercaCallCommandClick(QStringLiteral("cmdFilterClear"));
    EXPECT_GE(counts.size(), 1);
    // Clearing the search resets the hit total to zero as well as emptying the hits.
    EXPECT_EQ(PostmireContext::instance().TOT_RICERCA, 0);
}

TEST_F(GridEditorSyncTest, SingleHitMoveShowsTheHitThatTakesItsPlace)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"));
    add(g, QStringLiteral("b@x.it"));
    add(g, QStringLiteral("c@x.it"));
    load();
    search(QStringLiteral("@x.it"));
    ASSERT_EQ(w->searchModel()->rowCount(), 3);
    const qint64 second = w->searchModel()->idAt(1);
    const qint64 third = w->searchModel()->idAt(2);
    // Column 4 is arbitrary: any cell in row 1 makes that hit current.
    searchGrid()->setCurrentIndex(w->searchModel()->index(1, 4));
    EXPECT_EQ(shown.last(), second);
    QSignalSpy counts(w.get(), &frmMain::countsChanged);
    w->DksRicercaCallCommandClick(QStringLiteral("cmdUserDel"));
    EXPECT_EQ(value(second, QStringLiteral("id_grp")).toLongLong(), -1);
    ASSERT_EQ(w->searchModel()->rowCount(), 2);
    // The hit that took the deleted row's place at index 1 becomes current, and the hit total
    // drops from 3 to 2.
    EXPECT_EQ(searchGrid()->currentIndex().row(), 1);
    EXPECT_EQ(shown.last(), third);
    EXPECT_EQ(PostmireContext::instance().TOT_RICERCA, 2);
    EXPECT_GE(counts.size(), 1);
    w->DksRicercaCallCommandClick(QStringLiteral("cmdMoveToBlockList"));
    EXPECT_EQ(value(third, QStringLiteral("id_grp")).toLongLong(), -2);
    // Blocking the hit at row 1 leaves only one hit, so the current row falls back to 0.
    EXPECT_EQ(searchGrid()->currentIndex().row(), 0);
    w->DksRicercaCallCommandClick(QStringLiteral("cmdUserDel"));
    EXPECT_EQ(w->searchModel()->rowCount(), 0);
    EXPECT_EQ(shown.last(), 0);
}

TEST_F(GridEditorSyncTest, EditingAHitReloadsTheEditorAndASelectionRecounts)
{
    const qint64 id = add(0, QStringLiteral("rossi@x.it"));
    load();
    search(QStringLiteral("rossi"));
    // Clearing here means that shown.last() below can only come from the edit.
    shown.clear();
    RecipientGridModel* m = w->searchModel();
    ASSERT_TRUE(m->setData(m->index(0, m->columnOf(QStringLiteral("cap"))), QStringLiteral("10100")));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), id);
    // Editing a field other than sel leaves the selection count at 0.
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 0);
    // The selection is written through the check-state role, just as a click on the check box
    // does.
    ASSERT_TRUE(m->setData(m->index(0, m->columnOf(QStringLiteral("sel"))), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(value(id, QStringLiteral("sel")).toInt(), 1);
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 1);
}

class RefusedCellTest : public GridEditorSyncTest, public ::testing::WithParamInterface<bool>
{
};

// The parameter picks the grid: true edits the search results and false edits the main recipient
// grid.
TEST_P(RefusedCellTest, AWriteTheDatabaseRefusesIsReported)
{
    const qint64 id = add(0, QStringLiteral("rossi@x.it"));
    // The trigger aborts every update of cap with a known message, so the write fails inside the
    // database and not in the model's own checks.
    platform::Database::exec(db, QStringLiteral("CREATE TRIGGER no_cap BEFORE UPDATE OF cap ON tb_destinatari "
                                                "BEGIN SELECT RAISE(ABORT, 'cap refused'); END"));
    load();
    RecipientGridModel* m = w->gridModel();
    if (GetParam()) {
        search(QStringLiteral("rossi"));
        m = w->searchModel();
    }
    bool told = false;
    // The next modal dialog is answered automatically. told records that the failure was reported
    // to the user, and done(1) stops the dialog from blocking.
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        told = true;
        d.done(1);
    });
    EXPECT_FALSE(m->setData(m->index(0, m->columnOf(QStringLiteral("cap"))), QStringLiteral("10100")));
    EXPECT_TRUE(told);
    // The error is recorded under the routine that writes the field, and the database's own
    // message is carried through.
    EXPECT_EQ(bMessage::lastError().ErrRoutine, QStringLiteral("AggiornaCampoNelDatabase()"));
    EXPECT_TRUE(bMessage::lastError().ErrDescription.contains(QStringLiteral("cap refused")));
    // The aborted update leaves cap unset, and a null value reads as an empty string.
    EXPECT_TRUE(value(id, QStringLiteral("cap")).toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Grids, RefusedCellTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param) {
    return std::string(param.param ? "SearchGrid" : "RecipientGrid");
});

struct OperatorCase
{
    const char* name;
    // The field name is looked up with bVAR::byName. An empty name leaves the field cell empty.
    const char* caption; // caption string name; empty for an empty field cell
    // Indexes into the '|'-separated operator list that the row's field is expected to offer.
    QList<int> positions;
};

class OperatorListTest : public GridEditorSyncTest, public ::testing::WithParamInterface<OperatorCase>
{
};

TEST_P(OperatorListTest, OffersTheOperatorsOfTheRowsField)
{
    load();
    w->Dks_CommandClick(QStringLiteral("cmdCerca"));
    QTableWidget* conds = conditions();
    const QString captionName = QString::fromLatin1(GetParam().caption);
    // byName returns something that is dereferenced to get the caption text, so the name must
    // exist.
    conds->item(0, 0)->setText(captionName.isEmpty() ? QString() : *bVAR::byName(captionName));
    const QStringList all = bVAR::RicComboOperatori.split(QLatin1Char('|'));
    QStringList expected;
    for (int p : GetParam().positions)
        expected << all.value(p);
    auto* delegate = qobject_cast<ListDelegate*>(conds->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Columns 1, 3 and 5 all take operators and must offer the same list, and the message names
    // the failing column.
    for (int c : {1, 3, 5})
        EXPECT_EQ(delegate->itemsFor(conds->model()->index(0, c)), expected) << c;
    // Column 2 holds a value, not an operator, so it offers no list.
    EXPECT_TRUE(delegate->itemsFor(conds->model()->index(0, 2)).isEmpty());
    // A spare row below, without a field, offers the full list.
    if (conds->rowCount() > 1) {
        EXPECT_EQ(delegate->itemsFor(conds->model()->index(1, 1)), all);
    }
}

// For example, Selection offers only the first operator, while Date and Time offer every operator
// except position 1.
INSTANTIATE_TEST_SUITE_P(Fields, OperatorListTest,
                         ::testing::Values(OperatorCase{"Email", "xxxEmail", {0, 1, 2, 3, 4, 5, 6}},
                                           OperatorCase{"Date", "xxxData2", {0, 2, 3, 4, 5, 6}},
                                           OperatorCase{"Time", "xxxOra1", {0, 2, 3, 4, 5, 6}},
                                           OperatorCase{"Selection", "xxxSend", {0}},
                                           OperatorCase{"NoField", "", {0, 1, 2, 3, 4, 5, 6}}),
                         testsupport::CaseName());

TEST_F(GridEditorSyncTest, AnInvalidDateConditionOpensItsCellAgain)
{
    load();
    w->Dks_CommandClick(QStringLiteral("cmdCerca"));
    QTableWidget* conds = conditions();
    // Setting the field to the date caption makes the value entered in column 4 get checked as a
    // date.
    conds->item(0, 0)->setText(bVAR::xxxData1);
    bool told = false;
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        told = true;
        d.done(1);
    });
    // Eight digits are reformatted as dd/MM/yyyy, but 31 February does not exist, so a dialog must
    // report it.
    conds->item(0, 4)->setText(QStringLiteral("31022023"));
    EXPECT_TRUE(told);
    EXPECT_EQ(conds->item(0, 4)->text(), QStringLiteral("31/02/2023"));
    // Reopening the cell editor happens through the event loop, so pending events are run before
    // checking for it.
    QCoreApplication::processEvents();
    EXPECT_EQ(conds->currentRow(), 0);
    EXPECT_EQ(conds->currentColumn(), 4);
    bool editing = false;
    // The cell counts as open again if any line edit inside the viewport is visible.
    for (QLineEdit* e : conds->viewport()->findChildren<QLineEdit*>())
        editing = editing || e->isVisible();
    EXPECT_TRUE(editing);
}

TEST_F(GridEditorSyncTest, MouseOverTheGridsShowsTheirHints)
{
    // The recursive query inserts 1234 recipients into folder 0 in one statement, so the hint has
    // a count that needs a group separator.
    platform::Database::exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < 1234) INSERT INTO tb_destinatari (id_grp, email, sel) "
                                                "SELECT 0, 'r' || i || '@x.it', 0 FROM n"));
    load();
    QMouseEvent overGrid(QEvent::MouseMove, QPointF(10, 10), grid()->viewport()->mapToGlobal(QPointF(10, 10)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid()->viewport(), &overGrid);
    // The count goes through the default locale, so the expected text uses the same formatting,
    // for example "1,234" with an English locale.
    EXPECT_EQ(statusHelp(), QStringLiteral("Tot.Contacts: ") + QLocale().toString(1234));
    auto* filter = w->findChild<QTableWidget*>(QStringLiteral("GrdFilter"));
    QMouseEvent overFilter(QEvent::MouseMove, QPointF(5, 5), filter->viewport()->mapToGlobal(QPointF(5, 5)),
                           Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(filter->viewport(), &overFilter);
    EXPECT_EQ(statusHelp(), QStringLiteral("Filter Bars..."));
}

TEST_F(GridEditorSyncTest, EachColumnRemembersItsOwnSortDirection)
{
    // The names run opposite to the e-mails (a is Z, b is Y), so sorting by email and sorting by
    // rgs give different first rows.
    add(0, QStringLiteral("a@x.it"), false, QStringLiteral("Z"));
    add(0, QStringLiteral("b@x.it"), false, QStringLiteral("Y"));
    load();
    QHeaderView* h = grid()->horizontalHeader();
    const int email = w->gridModel()->columnOf(QStringLiteral("email"));
    const int rgs = w->gridModel()->columnOf(QStringLiteral("rgs"));
    emit h->sectionClicked(email);
    // The first click on a column sorts descending, so b comes first.
    EXPECT_FALSE(w->gridModel()->sortAscending());
    EXPECT_EQ(w->gridModel()->valueAt(0, QStringLiteral("email")).toString(), QStringLiteral("b@x.it"));
    emit h->sectionClicked(rgs);
    EXPECT_EQ(w->gridModel()->sortKey(), QStringLiteral("rgs"));
    // The first click on rgs is also descending: the direction belongs to each column, not to the
    // last sort.
    EXPECT_FALSE(w->gridModel()->sortAscending());
    // Back on the e-mail column: its own next direction, ascending.
    emit h->sectionClicked(email);
    // The second click on email flips only that column, to ascending, so a comes first again.
    EXPECT_TRUE(w->gridModel()->sortAscending());
    EXPECT_EQ(w->gridModel()->valueAt(0, QStringLiteral("email")).toString(), QStringLiteral("a@x.it"));
    EXPECT_EQ(currentRow(), 0);
    // A sort makes row 0 current and the editor shows its recipient.
    EXPECT_EQ(shown.last(), w->gridModel()->idAt(0));
    emit h->sectionClicked(rgs);
    // rgs also turns ascending on its own second click.
    EXPECT_TRUE(w->gridModel()->sortAscending());
}

TEST_F(GridEditorSyncTest, ChoosingALanguageKeepsTheTickUntilTheNextStart)
{
    // ITA is stored as the chosen language before the window is built, so the window starts with
    // it ticked.
    ASSERT_TRUE(LanguageChoice::SelectLanguage(QStringLiteral("ITA"), platform::Paths::settingsFolder()));
    load();
    QAction* ita = w->command(QStringLiteral("Dks"), QStringLiteral("cmdLangITA"));
    QAction* eng = w->command(QStringLiteral("Dks"), QStringLiteral("cmdLangENG"));
    ASSERT_TRUE(ita->isChecked());
    bool told = false;
    // Choosing a language opens a dialog that must be answered for trigger() to return.
    testsupport::onNextModal<QDialog>([&](QDialog& d) {
        told = true;
        d.done(1);
    });
    eng->trigger();
    EXPECT_TRUE(told);
    // The tick stays on ITA for the running window, even though ENG is already stored.
    EXPECT_TRUE(ita->isChecked());
    EXPECT_FALSE(eng->isChecked());
    QString ticked;
    ASSERT_TRUE(LanguageChoice::CheckLanguage(platform::Paths::settingsFolder(), &ticked));
    EXPECT_EQ(ticked, QStringLiteral("ENG"));
    // The next start ticks the new choice.
    w.reset();
    load();
    EXPECT_TRUE(w->command(QStringLiteral("Dks"), QStringLiteral("cmdLangENG"))->isChecked());
    EXPECT_FALSE(w->command(QStringLiteral("Dks"), QStringLiteral("cmdLangITA"))->isChecked());
}

TEST_F(GridEditorSyncTest, AHighlightedMenuShowsItsCaptionInTheHelpPane)
{
    load();
    auto* file = w->findChild<QMenu*>(QStringLiteral("mnuFile"));
    ASSERT_NE(file, nullptr);
    // The title is given an ampersand to show that the help text drops it and shows "File".
    file->setTitle(QStringLiteral("&File"));
    file->menuAction()->hover();
    EXPECT_EQ(statusHelp(), QStringLiteral("File"));
    auto* bounce = w->findChild<QMenu*>(QStringLiteral("mnuToolsBounce"));
    ASSERT_NE(bounce, nullptr);
    bounce->menuAction()->hover();
    // The expected text is taken from the menu's own title with ampersands removed, so it holds
    // for any caption.
    EXPECT_EQ(statusHelp(), bounce->title().remove(QLatin1Char('&')));
}

} // namespace
