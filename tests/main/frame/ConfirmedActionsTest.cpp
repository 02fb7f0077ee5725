/*
 * Runs ConfirmedActions::run with action keys against scratch databases and checks the rows, files
 * and window callbacks it leaves behind. SetUp resets the PostmireContext singleton, opens the
 * list database and the history stats database under the context's connection names, creates their
 * schemas and registers three fakes as ctx.views. The fakes record each callback as a string in
 * order, so tests compare whole call sequences. Folder keys are "K<id>" for groups plus "C0",
 * "S0", "B0" and "T0", and folders map to the id_grp numbers 0, -1, -2 and -3 used throughout.
 */
#include "main/frame/ConfirmedActions.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/PostmireContext.h"
#include "main/send/HistorySchema.h"
#include "platform/Database.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using platform::Database;
using platform::DatabaseError;
using testsupport::TestEnvironment;

namespace {

// One recipient row as read back by row(); the two delete_group_ columns stay QVariant so a test
// can tell a null origin from a zero or empty one.
struct Row
{
    qint64 id_grp;
    QVariant delete_group_id;
    QVariant delete_group_nome;
};

// Stands in for the recipient grid: each refresh appends its name to calls, and foundIds hands
// back whatever a test put in found as the current search results.
class FakeList : public ListViews
{
public:
    void requeryGrid() override { calls << QStringLiteral("requeryGrid"); }
    void recount() override { calls << QStringLiteral("recount"); }
    void rerunSearch() override { calls << QStringLiteral("rerunSearch"); }
    QList<qint64> foundIds() const override { return found; }
    QStringList calls;
    QList<qint64> found;
};

// Stands in for the groups pane: each label refresh records its folder key, so an expected list
// such as {"C0", "S0"} reads as trash plus new subscriptions. An empty node means nothing is
// selected, and groupsDeleted keeps the ids and records the parent key it was given.
class FakeGroups : public GroupViews
{
public:
    // Tests set node through select(); left empty, it lets actions that need a selection find
    // none.
    std::optional<Node> selectedNode() const override { return node; }
    // Tests expect this name as delete_group_nome for rows moved out of the root list, which has
    // no tb_gruppi row.
    QString rootFolderName() const override { return QStringLiteral("Lista principale"); }
    void refreshTrashLabel() override { calls << QStringLiteral("C0"); }
    void refreshSubscriptionsLabel() override { calls << QStringLiteral("S0"); }
    void refreshBlockListLabel() override { calls << QStringLiteral("B0"); }
    void refreshSearchLabel() override { calls << QStringLiteral("T0"); }
    void groupsDeleted(const QList<qint64>& ids, const QString& parentKey) override
    {
        deleted = ids;
        calls << QStringLiteral("groupsDeleted ") + parentKey;
    }
    std::optional<Node> node;
    QStringList calls;
    QList<qint64> deleted;
};

// Stands in for the history window: current is the mailing row in focus, and setClosable records
// "locked" for false and "closable" for true, so lock and unlock order shows in calls.
class FakeHistory : public HistoryViews
{
public:
    std::optional<qint64> currentMailingId() const override { return current; }
    void refreshHistory() override { calls << QStringLiteral("refresh"); }
    void setClosable(bool closable) override
    {
        calls << (closable ? QStringLiteral("closable") : QStringLiteral("locked"));
    }
    std::optional<qint64> current;
    QStringList calls;
};

class ConfirmedActionsTest : public ::testing::Test
{
protected:
    // Reset comes first so no state from an earlier test survives; the history folder is created
    // because mailing files are written into it and removed from it.
    void SetUp() override
    {
        PostmireContext::reset();
        PostmireContext& ctx = PostmireContext::instance();
        ctx.PATH_HISTORY = TestEnvironment::scratchFolder() + QStringLiteral("/History/");
        QDir().mkpath(ctx.PATH_HISTORY);
        list = Database::open(TestEnvironment::scratchFolder() + QStringLiteral("/pmr_data.mdb"),
                              QString::fromLatin1(PostmireContext::CONN_DATA));
        ListDatabaseSchema::create(list);
        stats = Database::open(TestEnvironment::scratchFolder() + QStringLiteral("/pmr_historystats.mdb"),
                               QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
        HistorySchema::createStats(stats);
        // The fakes are fixture members, so the pointers stay valid for the whole test and are
        // cleared by the reset in TearDown.
        ctx.views = {&listViews, &groupViews, &historyViews};
    }
    // The fixture's QSqlDatabase copies are cleared before the named connections are closed, so
    // the fixture holds no copy of them by then. CONN_HISTORYDETAIL is closed too because one
    // history test opens it.
    void TearDown() override
    {
        PostmireContext::reset();
        list = QSqlDatabase();
        stats = QSqlDatabase();
        Database::close(QString::fromLatin1(PostmireContext::CONN_DATA));
        Database::close(QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
        Database::close(QString::fromLatin1(PostmireContext::CONN_HISTORYDETAIL));
    }

    void group(qint64 id, const QString& name, qint64 parent)
    {
        Database::exec(list, QStringLiteral("INSERT INTO tb_gruppi (id, nome, id_up) VALUES (?, ?, ?)"),
                       {id, name, parent});
    }
    // Returns the new row's id as max(id), which holds because each test inserts its rows one at a
    // time into a fresh table. sel is stored as 1 or 0.
    qint64 recipient(qint64 folder, bool selected, const QString& email = QStringLiteral("a@example.org"))
    {
        Database::exec(list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (?, ?, ?)"),
                       {folder, selected ? 1 : 0, email});
        return Database::scalar(list, QStringLiteral("SELECT max(id) FROM tb_destinatari")).toLongLong();
    }
    // A missing row comes back with id_grp -999, the value tests use to prove a row was deleted
    // for good rather than moved.
    Row row(qint64 id)
    {
        QSqlQuery q = Database::exec(
            list, QStringLiteral("SELECT id_grp, delete_group_id, delete_group_nome FROM tb_destinatari WHERE id = ?"),
            {id});
        if (!q.next())
            return {-999, {}, {}};
        return {q.value(0).toLongLong(), q.value(1), q.value(2)};
    }
    // where is pasted into the SQL as is, so callers pass a complete condition such as "id_grp =
    // -1", or "1=1" for all rows.
    qint64 count(const QString& where)
    {
        return Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE ") + where)
            .toLongLong();
    }
    void select(const QString& key, const QString& name) { groupViews.node = GroupViews::Node{key, name}; }
    // A fresh ConfirmedActions is built on the context singleton for each call, so nothing carries
    // over between runs except the databases and the fakes.
    ConfirmedActions::Outcome run(const QString& key) { return ConfirmedActions(PostmireContext::instance()).run(key); }

    QSqlDatabase list;
    QSqlDatabase stats;
    FakeList listViews;
    FakeGroups groupViews;
    FakeHistory historyViews;
};

} // namespace

// Emptying the trash (-1) deletes its rows whether selected or not, leaves the root row (0) alone,
// and refreshes only the trash label and the grid.
TEST_F(ConfirmedActionsTest, EmptyingTheTrashDeletesItsRowsForGood)
{
    recipient(-1, false);
    recipient(-1, true);
    const qint64 kept = recipient(0, false);
    select(QStringLiteral("C0"), QStringLiteral("Cestino"));
    run(ConfirmedActions::GRIGLIA_SvuotaCartella);
    EXPECT_EQ(count(QStringLiteral("1=1")), 1);
    EXPECT_EQ(row(kept).id_grp, 0);
    EXPECT_EQ(groupViews.calls, QStringList{QStringLiteral("C0")});
    EXPECT_EQ(listViews.calls, QStringList{QStringLiteral("requeryGrid")});
}

namespace {

// One folder the grid can show: key is what the groups pane reports, number is the id_grp its rows
// carry, and folderName is what a moved row must record as its origin.
struct FolderCase
{
    const char* name;
    const char* key;
    const char* folderName;
    qint64 number;
    const char* specialLabel; // refreshed besides the trash label, "" for none
};

class ConfirmedFolderMove : public ConfirmedActionsTest, public ::testing::WithParamInterface<FolderCase>
{
};

} // namespace

// Every row of the folder goes to the trash (-1), selected or not, with its origin id and name
// recorded. The control row sits in another folder: group 40000 when the case is the root list,
// the root list otherwise.
TEST_P(ConfirmedFolderMove, EmptyingAFolderMovesEveryRowToTheTrashKeepingItsOrigin)
{
    const FolderCase& c = GetParam();
    group(40000, QStringLiteral("Dell'Acqua"), 0);
    const qint64 a = recipient(c.number, false);
    const qint64 b = recipient(c.number, true);
    const qint64 other = recipient(c.number == 0 ? 40000 : 0, true);
    select(QString::fromLatin1(c.key), QString::fromUtf8(c.folderName));
    run(ConfirmedActions::GRIGLIA_SvuotaCartella);
    for (qint64 id : {a, b}) {
        const Row r = row(id);
        EXPECT_EQ(r.id_grp, -1);
        EXPECT_EQ(r.delete_group_id.toLongLong(), c.number);
        EXPECT_EQ(r.delete_group_nome.toString(), QString::fromUtf8(c.folderName));
    }
    EXPECT_NE(row(other).id_grp, -1);
    // The trash label is always refreshed; new subscriptions and the block list also refresh their
    // own label, after it.
    QStringList labels{QStringLiteral("C0")};
    if (*c.specialLabel)
        labels << QString::fromLatin1(c.specialLabel);
    EXPECT_EQ(groupViews.calls, labels);
}

// Only the sel = 1 row moves; the grid is requeried and then recounted, in that order.
TEST_P(ConfirmedFolderMove, DeletingTheSelectedMovesOnlyThem)
{
    const FolderCase& c = GetParam();
    group(40000, QStringLiteral("Dell'Acqua"), 0);
    const qint64 plain = recipient(c.number, false);
    const qint64 chosen = recipient(c.number, true);
    select(QString::fromLatin1(c.key), QString::fromUtf8(c.folderName));
    run(ConfirmedActions::GRIGLIA_CancellaSelezionati);
    EXPECT_EQ(row(plain).id_grp, c.number);
    EXPECT_EQ(row(chosen).id_grp, -1);
    EXPECT_EQ(row(chosen).delete_group_id.toLongLong(), c.number);
    EXPECT_EQ(listViews.calls, (QStringList{QStringLiteral("requeryGrid"), QStringLiteral("recount")}));
}

// As with deleting, but the target is the block list (-2); in the block-list case the row keeps
// id_grp -2 and records -2 as its origin.
TEST_P(ConfirmedFolderMove, BlockingTheSelectedMovesOnlyThemToTheBlockList)
{
    const FolderCase& c = GetParam();
    group(40000, QStringLiteral("Dell'Acqua"), 0);
    const qint64 plain = recipient(c.number, false);
    const qint64 chosen = recipient(c.number, true);
    select(QString::fromLatin1(c.key), QString::fromUtf8(c.folderName));
    run(ConfirmedActions::GRIGLIA_MoveToBlockListSelezionati);
    EXPECT_EQ(row(plain).id_grp, c.number);
    EXPECT_EQ(row(chosen).id_grp, -2);
    EXPECT_EQ(row(chosen).delete_group_id.toLongLong(), c.number);
    EXPECT_EQ(row(chosen).delete_group_nome.toString(), QString::fromUtf8(c.folderName));
    EXPECT_TRUE(groupViews.calls.contains(QStringLiteral("B0")));
}

// Each case runs all three folder tests above; CaseName names each instance, and the group case
// uses a name with an apostrophe.
INSTANTIATE_TEST_SUITE_P(Folders, ConfirmedFolderMove,
                         ::testing::Values(FolderCase{"GroupWithApostropheAndBigId", "K40000", "Dell'Acqua", 40000, ""},
                                           FolderCase{"RootList", "K0", "Lista principale", 0, ""},
                                           FolderCase{"NewSubscriptions", "S0", "Nuove iscrizioni", -3, "S0"},
                                           FolderCase{"BlockList", "B0", "Block list", -2, "B0"}),
                         testsupport::CaseName{});

// In the trash, deleting the selected removes them for good (row reads back -999) instead of
// moving them to the trash again.
TEST_F(ConfirmedActionsTest, DeletingTheSelectedInTheTrashDeletesOnlyThem)
{
    const qint64 plain = recipient(-1, false);
    const qint64 chosen = recipient(-1, true);
    select(QStringLiteral("C0"), QStringLiteral("Cestino"));
    run(ConfirmedActions::GRIGLIA_CancellaSelezionati);
    EXPECT_EQ(row(plain).id_grp, -1);
    EXPECT_EQ(row(chosen).id_grp, -999);
}

// The groups-pane action needs no selected node: it deletes every trash row whatever its sel value
// and leaves the block-list row.
TEST_F(ConfirmedActionsTest, TrashOfTheGroupsPaneDeletesEveryTrashRow)
{
    recipient(-1, false);
    recipient(-1, true);
    recipient(-2, true);
    run(ConfirmedActions::GRUPPI_SvuotaCestino);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 0);
    EXPECT_EQ(count(QStringLiteral("id_grp = -2")), 1);
}

// The search action moves each found row whatever its sel value, recording the root name for
// id_grp 0 and the tb_gruppi name for group 7. The found row whose group 99 has no tb_gruppi row
// stays where it is, and the row not among the results stays too. The search is rerun, then the
// trash and search labels are refreshed.
TEST_F(ConfirmedActionsTest, SearchActionsMoveTheFoundRowsRootListIncluded)
{
    group(7, QStringLiteral("Clienti"), 0);
    const qint64 inRoot = recipient(0, true);
    const qint64 inGroup = recipient(7, false);
    const qint64 notFound = recipient(7, true);
    const qint64 orphan = recipient(99, true); // its group has no row
    listViews.found = {inRoot, inGroup, orphan};
    select(QStringLiteral("T0"), QStringLiteral("Risultati"));
    run(ConfirmedActions::SEARCH_SvuotaCartella);
    EXPECT_EQ(row(inRoot).id_grp, -1);
    EXPECT_EQ(row(inRoot).delete_group_id.toLongLong(), 0);
    EXPECT_EQ(row(inRoot).delete_group_nome.toString(), QStringLiteral("Lista principale"));
    EXPECT_EQ(row(inGroup).id_grp, -1);
    EXPECT_EQ(row(inGroup).delete_group_id.toLongLong(), 7);
    EXPECT_EQ(row(inGroup).delete_group_nome.toString(), QStringLiteral("Clienti"));
    EXPECT_EQ(row(notFound).id_grp, 7);
    EXPECT_EQ(row(orphan).id_grp, 99);
    EXPECT_EQ(listViews.calls, QStringList{QStringLiteral("rerunSearch")});
    EXPECT_EQ(groupViews.calls, (QStringList{QStringLiteral("C0"), QStringLiteral("T0")}));
}

// No node is selected here: the search actions work from foundIds alone. The second run marks the
// remaining row selected to show deleting takes it to the trash.
TEST_F(ConfirmedActionsTest, SearchSelectedActionsTakeOnlySelectedFoundRows)
{
    group(7, QStringLiteral("Clienti"), 0);
    const qint64 chosen = recipient(7, true);
    const qint64 plain = recipient(7, false);
    listViews.found = {chosen, plain};
    run(ConfirmedActions::SEARCH_MoveToBlockListSelezionati);
    EXPECT_EQ(row(chosen).id_grp, -2);
    EXPECT_EQ(row(plain).id_grp, 7);
    EXPECT_EQ(groupViews.calls, (QStringList{QStringLiteral("B0"), QStringLiteral("T0")}));
    listViews.found = {plain};
    Database::exec(list, QStringLiteral("UPDATE tb_destinatari SET sel = 1 WHERE id = ?"), {plain});
    run(ConfirmedActions::SEARCH_CancellaSelezionati);
    EXPECT_EQ(row(plain).id_grp, -1);
}

// found is empty, so no root row moves even though one is selected.
TEST_F(ConfirmedActionsTest, SearchWithoutResultsMovesNothing)
{
    recipient(0, true);
    recipient(0, false);
    run(ConfirmedActions::SEARCH_SvuotaCartella);
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 2);
}

// With the search node selected, the grid action works on foundIds, not on id_grp 0, so the second
// root row stays put.
TEST_F(ConfirmedActionsTest, GridActionsOnTheSearchResultsActOnTheFoundRowsNotTheRootList)
{
    const qint64 found = recipient(0, true);
    const qint64 other = recipient(0, true);
    listViews.found = {found};
    select(QStringLiteral("T0"), QStringLiteral("Risultati"));
    run(ConfirmedActions::GRIGLIA_SvuotaCartella);
    EXPECT_EQ(row(found).id_grp, -1);
    EXPECT_EQ(row(other).id_grp, 0);
}

// The recursive CTE inserts 50000 root rows with sel = i % 2, so 25000 are selected. All ids are
// passed as found, and exactly the selected half must move. finish() releases the reading query
// before run writes to the table.
TEST_F(ConfirmedActionsTest, AManyRowSearchMovesInOneGo)
{
    Database::exec(list, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                        "50000) INSERT INTO tb_destinatari (id_grp, sel) SELECT 0, i % 2 FROM n"));
    QList<qint64> ids;
    QSqlQuery q = Database::exec(list, QStringLiteral("SELECT id FROM tb_destinatari"));
    while (q.next())
        ids.append(q.value(0).toLongLong());
    q.finish();
    listViews.found = ids;
    run(ConfirmedActions::SEARCH_CancellaSelezionati);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 25000);
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 25000);
}

// The tree is 3 > 40000 > 41000 plus siblings 42000 and 50. Deleting 40000 removes it and its
// child 41000. Each member row records its own group as origin, so the Milano row keeps 41000 and
// "Milano". Three tb_gruppi rows remain, and the pane is told the parent key K3 before the trash
// label refreshes.
TEST_F(ConfirmedActionsTest, DeletingAGroupTakesItsWholeBranchAndSelectsTheParent)
{
    group(3, QStringLiteral("Italia"), 0);
    group(40000, QStringLiteral("Nord"), 3);
    group(41000, QStringLiteral("Milano"), 40000);
    group(42000, QStringLiteral("Sud"), 3);
    group(50, QStringLiteral("Estero"), 0);
    const qint64 inNord = recipient(40000, false);
    const qint64 inMilano = recipient(41000, true);
    const qint64 inEstero = recipient(50, false);
    select(QStringLiteral("K40000"), QStringLiteral("Nord"));
    run(ConfirmedActions::CancellaGruppo);
    EXPECT_EQ(groupViews.deleted, (QList<qint64>{40000, 41000}));
    EXPECT_EQ(row(inNord).id_grp, -1);
    EXPECT_EQ(row(inNord).delete_group_nome.toString(), QStringLiteral("Nord"));
    EXPECT_EQ(row(inMilano).id_grp, -1);
    EXPECT_EQ(row(inMilano).delete_group_id.toLongLong(), 41000);
    EXPECT_EQ(row(inMilano).delete_group_nome.toString(), QStringLiteral("Milano"));
    EXPECT_EQ(row(inEstero).id_grp, 50);
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_gruppi")).toInt(), 3);
    EXPECT_EQ(groupViews.calls, (QStringList{QStringLiteral("groupsDeleted K3"), QStringLiteral("C0")}));
    EXPECT_EQ(listViews.calls, QStringList{QStringLiteral("recount")});
}

// Groups 1 and 2 name each other as parent; the walk from 1 collects {1, 2} and stops instead of
// cycling. It reports K2, the parent of group 1, through the out argument.
TEST_F(ConfirmedActionsTest, AParentLoopInTheGroupsEndsTheWalk)
{
    group(1, QStringLiteral("A"), 2);
    group(2, QStringLiteral("B"), 1);
    group(3, QStringLiteral("C"), 0);
    QString parent;
    const QList<qint64> deleted = ConfirmedActions::EliminaNodiRecorsivi(list, 1, &parent);
    EXPECT_EQ(deleted, (QList<qint64>{1, 2}));
    EXPECT_EQ(parent, QStringLiteral("K2"));
}

// Id 0 (the root list) and an id with no tb_gruppi row both yield an empty list, and the pane
// action on K0 changes no table and calls no view.
TEST_F(ConfirmedActionsTest, TheRootListAndMissingGroupsAreNeverDeleted)
{
    group(3, QStringLiteral("Italia"), 0);
    recipient(0, false);
    EXPECT_TRUE(ConfirmedActions::EliminaNodiRecorsivi(list, 0).isEmpty());
    EXPECT_TRUE(ConfirmedActions::EliminaNodiRecorsivi(list, 77).isEmpty());
    select(QStringLiteral("K0"), QStringLiteral("Lista principale"));
    run(ConfirmedActions::CancellaGruppo);
    EXPECT_EQ(Database::scalar(list, QStringLiteral("SELECT count(*) FROM tb_gruppi")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 1);
    EXPECT_TRUE(groupViews.calls.isEmpty());
}

// The trigger makes any tb_gruppi delete abort. The error reaches the caller as DatabaseError, the
// member row ends with its group and a null origin, and no view is touched.
TEST_F(ConfirmedActionsTest, AFailingGroupDeletionKeepsEverythingAndRefreshesNothing)
{
    group(3, QStringLiteral("Italia"), 0);
    const qint64 member = recipient(3, false);
    Database::exec(list, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tb_gruppi BEGIN SELECT "
                                        "RAISE(ABORT, 'locked'); END"));
    select(QStringLiteral("K3"), QStringLiteral("Italia"));
    EXPECT_THROW(run(ConfirmedActions::CancellaGruppo), DatabaseError);
    EXPECT_EQ(row(member).id_grp, 3);
    EXPECT_TRUE(row(member).delete_group_id.isNull());
    EXPECT_TRUE(groupViews.calls.isEmpty());
    EXPECT_TRUE(listViews.calls.isEmpty());
}

TEST_F(ConfirmedActionsTest, AFailingFolderMoveKeepsEveryRow)
{
    const qint64 first = recipient(0, false);
    recipient(0, false);
    // The second row's move fails: the first must not stay moved.
    Database::exec(list, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tb_destinatari WHEN old.id > ? BEGIN "
                                        "SELECT RAISE(ABORT, 'locked'); END")
                             .replace(QStringLiteral("?"), QString::number(first)));
    // Root rows selected: the grid action empties the root list, and the trigger aborts on the
    // second row's update.
    select(QStringLiteral("K0"), QStringLiteral("Lista principale"));
    EXPECT_THROW(run(ConfirmedActions::GRIGLIA_SvuotaCartella), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 2);
}

// No node is selected for the first two runs, and "Kx" carries no numeric id for the third, so all
// three leave the root row where it is.
TEST_F(ConfirmedActionsTest, WithoutASelectedNodeFolderActionsDoNothing)
{
    recipient(0, true);
    run(ConfirmedActions::GRIGLIA_SvuotaCartella);
    run(ConfirmedActions::GRIGLIA_MoveToBlockListSelezionati);
    select(QStringLiteral("Kx"), QStringLiteral("?"));
    run(ConfirmedActions::GRIGLIA_CancellaSelezionati);
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 1);
}

// Key matching is case-sensitive: the lower-case key reports ran false and leaves the trash row.
// ApriMailing only stores the answer in RISPOSTA_APRI_MAILING and touches no rows.
TEST_F(ConfirmedActionsTest, UnknownKeysDoNothingAndOpeningAListOnlyRecordsTheAnswer)
{
    recipient(-1, false);
    select(QStringLiteral("C0"), QStringLiteral("Cestino"));
    EXPECT_FALSE(run(QStringLiteral("griglia_svuotacartella")).ran);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 1);
    EXPECT_FALSE(PostmireContext::instance().RISPOSTA_APRI_MAILING);
    EXPECT_TRUE(run(ConfirmedActions::ApriMailing).ran);
    EXPECT_TRUE(PostmireContext::instance().RISPOSTA_APRI_MAILING);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 1);
}

// With views emptied, actions must still change the data without calling any window.
TEST_F(ConfirmedActionsTest, WithoutRegisteredWindowsTheDataStillChanges)
{
    PostmireContext::instance().views = {};
    recipient(-1, false);
    run(ConfirmedActions::GRUPPI_SvuotaCestino);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 0);
}

namespace {

// ASSERT_TRUE here ends only this helper on failure, not the calling test; the one-byte content
// just makes the file exist.
void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

// Adds mailings in the history stats database, each with a file at its detail database path, so
// tests can check rows and files together.
class ConfirmedHistoryTest : public ConfirmedActionsTest
{
protected:
    // Inserts the tb_invii row and attachments named a0.pdf, a1.pdf and so on, then writes the
    // placeholder detail file; returns the id it was given.
    qint64 mailing(qint64 id, int attachments)
    {
        Database::exec(stats, QStringLiteral("INSERT INTO tb_invii (id, pmz_subject) VALUES (?, 'x')"), {id});
        for (int i = 0; i < attachments; ++i)
            Database::exec(stats, QStringLiteral("INSERT INTO tb_invii_allegati (id_invio, nome) VALUES (?, ?)"),
                           {id, QStringLiteral("a%1.pdf").arg(i)});
        writeFile(ConfirmedActions::detailDatabasePath(PostmireContext::instance().PATH_HISTORY, id));
        return id;
    }
    qint64 statsCount(const QString& sql) { return Database::scalar(stats, sql).toLongLong(); }
    // Same path the action uses for the mailing's detail database, so tests check exactly the file
    // it should remove.
    QString detail(qint64 id)
    {
        return ConfirmedActions::detailDatabasePath(PostmireContext::instance().PATH_HISTORY, id);
    }
};

// Deleting the current row (40000) removes its tb_invii row, both attachments, its detail file and
// the "-wal" file beside it. Mailing 5 keeps its attachment and file. filesNotRemoved is empty
// when every file went, and the history refreshes once.
TEST_F(ConfirmedHistoryTest, DeletingOneMailingTakesItsAttachmentsAndDetailDatabase)
{
    mailing(40000, 2);
    mailing(5, 1);
    writeFile(detail(40000) + QStringLiteral("-wal"));
    historyViews.current = 40000;
    const auto outcome = run(ConfirmedActions::HISTORY_DelRiga);
    EXPECT_TRUE(outcome.filesNotRemoved.isEmpty());
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii WHERE id = 40000")), 0);
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii_allegati WHERE id_invio = 40000")), 0);
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii_allegati")), 1);
    EXPECT_FALSE(QFile::exists(detail(40000)));
    EXPECT_FALSE(QFile::exists(detail(40000) + QStringLiteral("-wal")));
    EXPECT_TRUE(QFile::exists(detail(5)));
    EXPECT_EQ(historyViews.calls, QStringList{QStringLiteral("refresh")});
}

// The placeholder is replaced by a real database opened under CONN_HISTORYDETAIL; the open
// connection must not keep the file from being removed.
TEST_F(ConfirmedHistoryTest, DeletingAMailingWhoseDetailIsOpenClosesItFirst)
{
    mailing(8, 0);
    QFile::remove(detail(8));
    Database::open(detail(8), QString::fromLatin1(PostmireContext::CONN_HISTORYDETAIL));
    historyViews.current = 8;
    run(ConfirmedActions::HISTORY_DelRiga);
    EXPECT_FALSE(QFile::exists(detail(8)));
}

// current is left empty, so the row and the detail file of mailing 5 both stay.
TEST_F(ConfirmedHistoryTest, WithoutACurrentRowNothingIsDeleted)
{
    mailing(5, 1);
    run(ConfirmedActions::HISTORY_DelRiga);
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii")), 1);
    EXPECT_TRUE(QFile::exists(detail(5)));
}

// Deleting all history empties both tables and removes every mailing's detail file, but leaves
// other files in the history folder. The window is locked first, refreshed, then made closable
// again.
TEST_F(ConfirmedHistoryTest, DeletingTheWholeHistoryKeepsTheWindowOpenMeanwhile)
{
    mailing(1, 1);
    mailing(2, 0);
    mailing(33000, 3);
    const QString unrelated = PostmireContext::instance().PATH_HISTORY + QStringLiteral("notes.txt");
    writeFile(unrelated);
    run(ConfirmedActions::HISTORY_DelAll);
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii")), 0);
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii_allegati")), 0);
    for (qint64 id : {1, 2, 33000})
        EXPECT_FALSE(QFile::exists(detail(id))) << id;
    EXPECT_TRUE(QFile::exists(unrelated));
    EXPECT_EQ(historyViews.calls,
              (QStringList{QStringLiteral("locked"), QStringLiteral("refresh"), QStringLiteral("closable")}));
}

// The trigger aborts any tb_invii delete; the attachment rows and the detail file survive. The
// window is locked and then made closable again, with no refresh between. Deleting the single row
// fails the same way and keeps both attachments.
TEST_F(ConfirmedHistoryTest, AFailingHistoryDeletionKeepsRowsAndFilesAndUnlocksTheWindow)
{
    mailing(1, 2);
    Database::exec(stats, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tb_invii BEGIN SELECT "
                                         "RAISE(ABORT, 'locked'); END"));
    EXPECT_THROW(run(ConfirmedActions::HISTORY_DelAll), DatabaseError);
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii_allegati")), 2);
    EXPECT_TRUE(QFile::exists(detail(1)));
    EXPECT_EQ(historyViews.calls, (QStringList{QStringLiteral("locked"), QStringLiteral("closable")}));
    historyViews.current = 1;
    EXPECT_THROW(run(ConfirmedActions::HISTORY_DelRiga), DatabaseError);
    EXPECT_EQ(statsCount(QStringLiteral("SELECT count(*) FROM tb_invii_allegati")), 2);
}

// With the stats connection closed, deleting all history raises DatabaseError instead of silently
// doing nothing.
TEST_F(ConfirmedHistoryTest, AClosedConnectionIsReportedNotIgnored)
{
    stats = QSqlDatabase();
    Database::close(QString::fromLatin1(PostmireContext::CONN_HISTORYSTATS));
    EXPECT_THROW(run(ConfirmedActions::HISTORY_DelAll), DatabaseError);
}
