/*
 * Drives the account window's three lists (sender, subscription and bounce) through typing, row
 * changes, New and Delete, and checks the grid, the fields and the stored rows. emailField and
 * kTables map a tab index from 0 to 2 to its e-mail field and its table. twoRecords builds two
 * saved records on a tab and leaves row 1 current. storedEmail then reads a row's address back
 * from the database by the row's key. ValidateBeforeLeaveTest runs one case per typed address, and
 * each case says whether the row may be left.
 */
#include "WindowFixture.h"

#include "accounts/ui/frmLog.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccMitt.h"
#include "tests/support/CaseName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using ledgeron::AccountGrid;
using ledgeron::AccountTab;

namespace {

// The e-mail field and the key text of a tab's record.
QLineEdit* emailField(ledgeron::frmMain& w, int tab)
{
    // Tab 0 is the sender tab, whose field has its own name; any other index falls through to the
    // bounce tab.
    switch (tab) {
    case 0:
        return w.senderTab()->txtAccEmail;
    case 1:
        return w.subRemTab()->txtEmail;
    default:
        return w.bounceTab()->txtEmail;
    }
}

// Indexed by tab, in the same order as emailField.
const char* const kTables[] = {"AC01_ACCOUNT", "SR01_SUBREM_IMP", "BC01_BOUNCE_IMP"};

class ListsWindowTest : public WindowFixture
{
protected:
    // Two records typed into the tab's list; the second one current.
    void twoRecords(int index)
    {
        AccountTab* t = window->tab(index);
        window->TB->setSelectedIndex(index);
        for (const char* address : {"uno@example.it", "due@example.it"}) {
            click(t->cmdNuovo);
            // The sender record also needs a name, taken from the part of the address before the
            // @, so "uno" and then "due".
            if (index == 0)
                window->senderTab()->txtAccNome->setText(QString::fromLatin1(address).section(u'@', 0, 0));
            emailField(*window, index)->setText(QString::fromLatin1(address));
            // Leaving a row saves it; New leaves it too.
        }
        // The second record is saved by going back to the first.
        clickCell(t->grid(), 1, 1);
        ASSERT_EQ(t->grid()->Row(), 1);
    }
    QString storedEmail(int index, int row)
    {
        const QString table = QString::fromLatin1(kTables[index]);
        // The sender table's key column is ID; the other two tables use AccountID.
        const QString key = index == 0 ? QStringLiteral("ID") : QStringLiteral("AccountID");
        qint64 id = 0;
        // keyOf fills id with the key of the record at this grid row, and that key picks the
        // stored row to read.
        window->tab(index)->keyOf(row, &id);
        return stored(QStringLiteral("SELECT Email FROM %1 WHERE %2 = ?").arg(table, key), {id}).toString();
    }
};

// One address case: the tab, the text typed over the first record's address, and whether clicking
// away may leave the row. name labels the generated test.
struct LeaveCase
{
    const char* name;
    int tab;
    const char* typed;
    bool leaves;
};

class ValidateBeforeLeaveTest : public ListsWindowTest, public ::testing::WithParamInterface<LeaveCase>
{
};

} // namespace

TEST_P(ValidateBeforeLeaveTest, ARowIsLeftAndSavedOnlyWithAValidAddress)
{
    open();
    const int index = GetParam().tab;
    twoRecords(index);
    AccountTab* t = window->tab(index);
    const QString typed = QString::fromUtf8(GetParam().typed);
    // Row 1 is current after twoRecords, so this text replaces the first record's address.
    emailField(*window, index)->setText(typed);
    auto shown = answerNext();
    // Clicking row 2 tries to leave row 1, which checks the typed address before anything is
    // saved.
    clickCell(t->grid(), 2, 2);
    if (GetParam().leaves) {
        EXPECT_EQ(t->grid()->Row(), 2);
        // The stored address is compared with the trimmed text, while the grid cell must match the
        // text as typed. The sender grid shows the address in column 2, the other grids in column
        // 1.
        EXPECT_EQ(storedEmail(index, 1), typed.trimmed());
        EXPECT_EQ(t->grid()->cell(1, index == 0 ? 2 : 1), typed);
        EXPECT_EQ(emailField(*window, index)->text(), QStringLiteral("due@example.it")) << "the next record shows";
    } else {
        EXPECT_TRUE(shown->seen);
        EXPECT_EQ(shown->instruction, context().text(QStringLiteral("EmailNonValida")));
        EXPECT_EQ(t->grid()->Row(), 1) << "the row is not left";
        EXPECT_EQ(storedEmail(index, 1), QStringLiteral("uno@example.it")) << "and not saved";
        EXPECT_EQ(emailField(*window, index)->text(), typed) << "what was typed stays";
    }
}

// A plus sign, a long top-level ending and an extra subdomain pass. A missing dot in the domain,
// an empty field, a leading blank and a second @ keep the row.
INSTANTIATE_TEST_SUITE_P(Lists, ValidateBeforeLeaveTest,
                         ::testing::Values(LeaveCase{"SenderValid", 0, "nuovo@example.it", true},
                                           LeaveCase{"SenderNoDomainDot", 0, "nuovo@example", false},
                                           LeaveCase{"SenderPlus", 0, "a+b@example.it", true},
                                           LeaveCase{"SenderEmpty", 0, "", false},
                                           LeaveCase{"SubscriptionValid", 1, "liste@example.com", true},
                                           LeaveCase{"SubscriptionBlankAround", 1, " liste@example.com", false},
                                           LeaveCase{"SubscriptionLongEnding", 1, "liste@example.museum", true},
                                           LeaveCase{"BounceValid", 2, "ritorni@mail.example.org", true},
                                           LeaveCase{"BounceTwoAts", 2, "a@b@example.org", false}),
                         testsupport::CaseName());

TEST_F(ListsWindowTest, ClickingAnotherCellOfTheRowSavesAndShowsTheSameRecord)
{
    open();
    twoRecords(1);
    ledgeron::SubRemTab* t = window->subRemTab();
    t->txtServer->setText(QStringLiteral("pop.example.it"));
    // Column 2 of the same row: the record is saved but stays current, and the grid cell shows the
    // server just typed.
    clickCell(t->grid(), 1, 2);
    EXPECT_EQ(t->grid()->Row(), 1);
    EXPECT_EQ(t->grid()->cell(1, 2), QStringLiteral("pop.example.it"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT ServerAddress FROM SR01_SUBREM_IMP WHERE Email = 'uno@example.it'")).toString(),
        QStringLiteral("pop.example.it"));
    EXPECT_EQ(t->txtServer->text(), QStringLiteral("pop.example.it"));
}

TEST_F(ListsWindowTest, DeletingAMiddleRowShowsTheNextAndTheLastClearsTheFields)
{
    open();
    ledgeron::BounceTab* t = window->bounceTab();
    window->TB->setSelectedIndex(2);
    // Three records end up in grid rows 1 to 3; the middle one, b, is then made current.
    for (const char* address : {"a@example.it", "b@example.it", "c@example.it"}) {
        click(t->cmdNuovo);
        t->txtEmail->setText(QString::fromLatin1(address));
    }
    clickCell(t->grid(), 2, 1);
    ASSERT_EQ(t->txtEmail->text(), QStringLiteral("b@example.it"));

    // No keeps everything.
    auto no = answerNext(4);
    click(t->cmdElimina);
    ASSERT_TRUE(no->seen);
    EXPECT_EQ(no->actionKey, QStringLiteral("BOUNCE_DEL"));
    EXPECT_EQ(no->instruction, context().text(QStringLiteral("EliminareQuestoAccount")));
    EXPECT_EQ(t->grid()->Rows(), 4);
    // The pending action key is still set after the refused delete.
    EXPECT_EQ(bMessage::AZIONE_DA_CONFERMARE(), QStringLiteral("BOUNCE_DEL"));

    auto yes = answerNext(2);
    click(t->cmdElimina);
    ASSERT_TRUE(yes->seen);
    EXPECT_EQ(t->grid()->Rows(), 3);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM BC01_BOUNCE_IMP WHERE Email = 'b@example.it'")).toInt(), 0);
    // After the delete, the fields show whichever record the grid made current.
    EXPECT_EQ(t->txtEmail->text(), t->grid()->cell(t->grid()->Row(), 1));
    EXPECT_FALSE(window->EliminazioneInCorso);

    // Two more confirmed deletes empty the list.
    for (int left = 2; left >= 1; --left) {
        auto again = answerNext(2);
        click(t->cmdElimina);
        ASSERT_TRUE(again->seen);
    }
    EXPECT_EQ(t->grid()->Rows(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM BC01_BOUNCE_IMP")).toInt(), 0);
    EXPECT_EQ(t->txtEmail->text(), QString());
    // With no record left, the fields go back to their defaults (port 110, the finish box checked)
    // and the editing controls are disabled.
    EXPECT_EQ(t->txtPorta->text(), QStringLiteral("110"));
    EXPECT_TRUE(t->chkRitFinish->isChecked());
    EXPECT_FALSE(t->txtEmail->isEnabled());
    EXPECT_FALSE(t->cmdElimina->isEnabled());
    EXPECT_FALSE(t->cmdSalva->isEnabled());
    EXPECT_FALSE(t->mnuPopNewAccount->isEnabled());

    // Delete on an empty list asks nothing.
    auto asked = answerNext(4);
    // The button is enabled by hand so that the click reaches its handler even with no rows.
    t->cmdElimina->setEnabled(true);
    t->cmdElimina->click();
    QApplication::processEvents();
    EXPECT_FALSE(asked->seen);
}

TEST_F(ListsWindowTest, ARowWhoseRecordCannotBeDeletedStaysInTheList)
{
    open();
    ledgeron::SenderTab* t = window->senderTab();
    click(t->cmdNuovo);
    t->txtAccNome->setText(QStringLiteral("Uno"));
    t->txtAccEmail->setText(QStringLiteral("uno@example.it"));
    // Another program holds the database for writing meanwhile.
    QSqlDatabase other = accounts();
    // The other connection gives up on a lock at once, while the window's connection waits only
    // 100 ms. The window's delete therefore fails quickly instead of blocking the test.
    platform::Database::exec(other, QStringLiteral("PRAGMA busy_timeout = 0"));
    platform::Database::exec(QSqlDatabase::database(QStringLiteral("ledgeron_accounts")),
                             QStringLiteral("PRAGMA busy_timeout = 100"));
    // BEGIN IMMEDIATE takes the write lock on the accounts database for the length of the click
    // below.
    QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE"));
    // The confirm dialog carries an action key and is answered 2; the error dialog has no key and
    // is answered 1.
    auto yes = answerNext(2, [](TaskDialog& d) { return !d.actionKey().isEmpty(); });
    auto error = answerNext(1, [](TaskDialog& d) { return d.actionKey().isEmpty(); });
    click(t->cmdElimina);
    // Rolled back right after the click so that the count below can read the table.
    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    ASSERT_TRUE(yes->seen);
    EXPECT_TRUE(error->seen);
    EXPECT_EQ(t->grid()->Rows(), 2) << "the record is still there, so is its row";
    EXPECT_FALSE(window->EliminazioneInCorso);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM AC01_ACCOUNT")).toInt(), 1);
}

TEST_F(ListsWindowTest, NewKeepsWhatWasTypedIntoTheRecordItLeaves)
{
    open();
    ledgeron::SenderTab* t = window->senderTab();
    click(t->cmdNuovo);
    t->txtAccNome->setText(QStringLiteral("Primo"));
    t->txtAccEmail->setText(QStringLiteral("primo@example.it"));
    click(t->cmdNuovo);
    // The second New makes three grid rows: row 0, the saved record in row 1, and a current, empty
    // record in row 2 whose test state is 0.
    EXPECT_EQ(t->grid()->Rows(), 3);
    EXPECT_EQ(t->grid()->Row(), 2);
    EXPECT_EQ(t->txtAccNome->text(), QString()) << "the new record shows";
    EXPECT_EQ(t->grid()->cell(2, 3), QString());
    EXPECT_EQ(t->grid()->testState(2), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT Email FROM AC01_ACCOUNT WHERE Nome = 'Primo'")).toString(),
              QStringLiteral("primo@example.it"));

    // With an invalid address on screen no new row comes.
    t->txtAccNome->setText(QStringLiteral("Secondo"));
    // An address with no @ fails the check, so New shows a message and adds no row.
    t->txtAccEmail->setText(QStringLiteral("secondo"));
    auto shown = answerNext();
    click(t->cmdNuovo);
    EXPECT_TRUE(shown->seen);
    EXPECT_EQ(t->grid()->Rows(), 3);
    EXPECT_FALSE(window->NuovoInCorso);
}

TEST_F(ListsWindowTest, ListsShowTheStoredRecordsWithTheirTestPictures)
{
    {
        QSqlDatabase acc =
            platform::Database::open(dataFolder + QStringLiteral("pmr_account.mdb"), QStringLiteral("fixture_acc"));
        AccountSchema::create(acc);
        // One sender record per test state, inserted so that grid rows 1 to 4 hold states 0, 1, 2
        // and 7.
        for (int state : {0, 1, 2, 7}) {
            platform::Database::exec(
                acc,
                QStringLiteral(
                    "INSERT INTO AC01_ACCOUNT (Nome, Email, Server, TestState, TestLog) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("Conto %1").arg(state), QStringLiteral("c%1@example.it").arg(state),
                 QStringLiteral("smtp%1.example.it").arg(state), state, QStringLiteral("log of %1").arg(state)});
        }
    }
    // The argument 0 opens the window on the sender tab.
    open({QStringLiteral("0")});
    AccountGrid* g = window->senderTab()->grid();
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(window->senderTab()->txtAccNome->text(), QStringLiteral("Conto 0"));
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(g->testState(row), QList<int>({0, 1, 2, 7}).at(row - 1));
    // Column 0 is hidden, and column 4 holds the Test picture that is double-clicked below.
    EXPECT_TRUE(g->isColumnHidden(0));
    EXPECT_EQ(g->columnWidth(1), 120);
    EXPECT_EQ(g->columnWidth(4), 60);
    EXPECT_EQ(window->subRemTab()->grid()->columnWidth(1), 240);

    // Double-clicking the Test cell of the failed record opens its test log.
    auto logShown = std::make_shared<QString>();
    auto readOnly = std::make_shared<bool>(false);
    watchModal<ledgeron::frmLog>([logShown, readOnly](ledgeron::frmLog& log) {
        *logShown = log.TestoLog();
        *readOnly = log.txtLog->isReadOnly();
        log.reject();
    });
    // Grid row 3 holds the record with state 2. The model index is zero-based, so grid row 3 is
    // model row 2.
    clickCell(g, 3, 4);
    const QRect cell = g->visualRect(g->model()->index(2, 4));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(*logShown, QStringLiteral("log of 2"));
    EXPECT_TRUE(*readOnly);

    // A passed record's Test cell opens nothing.
    auto opened = std::make_shared<bool>(false);
    watchModal<ledgeron::frmLog>([opened](ledgeron::frmLog& log) {
        *opened = true;
        log.reject();
    });
    // Grid row 2, model row 1, holds the record with state 1.
    clickCell(g, 2, 4);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 4)).center());
    QApplication::processEvents();
    EXPECT_FALSE(*opened);
}
