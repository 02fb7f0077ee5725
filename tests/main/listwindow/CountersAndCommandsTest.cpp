/*
 * Tests recipient counting, command enabling and grid commands against the list database that
 * ListFixture provides. The counting tests put rows in the root folder 0, in created groups and in
 * the fixed folders -1, -2 and -3. They then check that the status totals skip the fixed folders,
 * while the per-folder counts still report them as "total|selected". A parameterized test runs
 * EXPLAIN QUERY PLAN on each counting statement and requires a covering index. The enabling tests
 * map a folder key, plus whether rows are shown, to a fixed-size table of command states. The grid
 * command tests follow rows as they are moved to the bin (-1) or block list (-2) with their origin
 * recorded, restored by undo, or deleted for good.
 */
#include "ListFixture.h"

#include "main/listwindow/CommandEnabling.h"
#include "main/listwindow/GridCommands.h"
#include "main/listwindow/ListWindowSql.h"
#include "main/listwindow/RecipientCounters.h"
#include "tests/support/CaseName.h"

namespace {

class CountersTest : public ListFixture
{
};

TEST_F(CountersTest, EmptyListCountsZero)
{
    // On an empty list both totals are zero, and the per-folder string is "0|0" even for folder 4,
    // which no row or group refers to.
    const RecipientCounters::Counts c = RecipientCounters::statusTotals(db);
    EXPECT_EQ(c.total, 0);
    EXPECT_EQ(c.selected, 0);
    EXPECT_EQ(RecipientCounters::ConteggiaDestinatatiGruppo(db, 4), QStringLiteral("0|0"));
}

TEST_F(CountersTest, StatusTotalsLeaveOutTheFixedFolders)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(0, QStringLiteral("a@x.it"), true);
    add(g, QStringLiteral("a@x.it"), true);
    add(g, QStringLiteral("b@x.it"));
    add(-1, QStringLiteral("bin@x.it"), true);
    add(-2, QStringLiteral("block@x.it"), true);
    add(-3, QStringLiteral("new@x.it"), true);
    // Six rows are seeded, but only the three outside the fixed folders count: total 3, of which
    // the root row and g's first row are selected, so selected is 2.
    const RecipientCounters::Counts c = RecipientCounters::statusTotals(db);
    EXPECT_EQ(c.total, 3);
    EXPECT_EQ(c.selected, 2);
    // The format is "total|selected": group g holds a (selected) and b (not), giving "2|1". The
    // bin -1 can still be asked for directly, although statusTotals leaves it out.
    EXPECT_EQ(RecipientCounters::ConteggiaDestinatatiGruppo(db, 0), QStringLiteral("1|1"));
    EXPECT_EQ(RecipientCounters::ConteggiaDestinatatiGruppo(db, g), QStringLiteral("2|1"));
    EXPECT_EQ(RecipientCounters::ConteggiaDestinatatiGruppo(db, -1), QStringLiteral("1|1"));
    EXPECT_EQ(RecipientCounters::TotalCestino(db), 1);
    EXPECT_EQ(RecipientCounters::TotalBlockList(db), 1);
    EXPECT_EQ(RecipientCounters::TotalSubscribe(db), 1);
    // allFolderCounts returns a map keyed by folder id that includes the fixed folder -3; a folder
    // with no rows, such as 99, has no entry at all.
    const auto all = RecipientCounters::allFolderCounts(db);
    EXPECT_EQ(all.value(g).total, 2);
    EXPECT_EQ(all.value(g).selected, 1);
    EXPECT_EQ(all.value(-3).total, 1);
    EXPECT_FALSE(all.contains(99));
}

// One counting statement to check, with a name that labels the instantiated case.
struct CountQueryCase
{
    const char* name;
    const QString* sql; // the statement the counters run
    // Bound to the statement's placeholders in order; the list is empty for statements that take
    // none.
    QVariantList values;
};

class CountingQueries : public ListFixture, public ::testing::WithParamInterface<CountQueryCase>
{
};

// The statements the counters run are answered from an index alone, never
// by reading the table.
TEST_P(CountingQueries, AreAnsweredFromTheFolderIndex)
{
    const CountQueryCase& c = GetParam();
    // The SQL is prefixed so that SQLite returns the plan instead of running the query; column 3
    // of each plan row is the detail text.
    QSqlQuery q = platform::Database::exec(db, QStringLiteral("EXPLAIN QUERY PLAN ") + *c.sql, c.values);
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    // The whole plan is printed on failure, so a table scan shows up in the test output.
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX"))) << plan.toStdString();
}

// FolderCounts is bound to folder 1 and FolderTotal to the bin -1, purely to fill their
// placeholders.
INSTANTIATE_TEST_SUITE_P(Statements, CountingQueries,
                         ::testing::Values(CountQueryCase{"StatusTotals", &ListWindowSql::StatusTotals, {}},
                                           CountQueryCase{"FolderCounts", &ListWindowSql::FolderCounts, {1}},
                                           CountQueryCase{"FolderTotal", &ListWindowSql::FolderTotal, {-1}},
                                           CountQueryCase{"AllFolderCounts", &ListWindowSql::AllFolderCounts, {}}),
                         testsupport::CaseName());

// Digits are grouped by the locale's separator: a dot for Italian and a comma for English.
TEST(CountFormatTest, UsesTheLocaleGrouping)
{
    EXPECT_EQ(RecipientCounters::formatCount(1234567, QLocale(QLocale::Italian)), QStringLiteral("1.234.567"));
    EXPECT_EQ(RecipientCounters::formatCount(1234, QLocale(QLocale::English)), QStringLiteral("1,234"));
}

// The key is a folder key as the cases use it: "K0" for the root, "K12" for a group, and "C0",
// "B0" and "S0" for the bin, block list and subscriptions cases. rows says whether the grid shows
// any rows.
struct EnableCase
{
    const char* name;
    const char* key;
    bool rows;
    const char* enabled; // grid commands enabled, space separated
};

class GridEnablingTest : public ::testing::TestWithParam<EnableCase>
{
};

TEST_P(GridEnablingTest, CommandsPerFolderKind)
{
    const EnableCase& c = GetParam();
    const CommandEnabling::States st = CommandEnabling::grid(QString::fromLatin1(c.key), c.rows);
    const QStringList on = QString::fromLatin1(c.enabled).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Every state in the map is compared, so a command that is enabled but not listed also fails.
    // The map must hold exactly 11 commands.
    EXPECT_EQ(st.size(), 11);
    for (auto it = st.begin(); it != st.end(); ++it)
        EXPECT_EQ(it.value(), on.contains(it.key())) << it.key().toStdString();
}

// An empty bin and empty subscriptions enable nothing, while an empty group and an empty block
// list still allow cmdPopMailingUserNew. The undo commands appear only in the bin with rows, and
// the move-to-block-list commands only in the root and subscriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridEnablingTest,
    ::testing::Values(
        EnableCase{"RootWithRows", "K0", true,
                   "cmdPopMailingUserNew cmdPopMailingUserDuplica cmdPopMailingUserDel cmdPopMailingSvuotaCartella "
                   "cmdPopMailingDelAllSel cmdMoveToBlockList cmdMoveToBlockListAllSel cmdPopMailingSelAllGRP "
                   "cmdPopMailingSelNotGRP"},
        EnableCase{"EmptyGroup", "K12", false, "cmdPopMailingUserNew"},
        EnableCase{"BinWithRows", "C0", true,
                   "cmdPopMailingUserDel cmdPopMailingSvuotaCartella cmdPopMailingDelAllSel cmdPopMailingSelAllGRP "
                   "cmdPopMailingSelNotGRP cmdUndoUser cmdUndoSel"},
        EnableCase{"EmptyBin", "C0", false, ""}, EnableCase{"EmptyBlockList", "B0", false, "cmdPopMailingUserNew"},
        EnableCase{"BlockListWithRows", "B0", true,
                   "cmdPopMailingUserNew cmdPopMailingUserDel cmdPopMailingSvuotaCartella cmdPopMailingDelAllSel "
                   "cmdPopMailingSelAllGRP cmdPopMailingSelNotGRP"},
        EnableCase{"SubscriptionsWithRows", "S0", true,
                   "cmdPopMailingUserDel cmdPopMailingSvuotaCartella cmdPopMailingDelAllSel cmdMoveToBlockList "
                   "cmdMoveToBlockListAllSel cmdPopMailingSelAllGRP cmdPopMailingSelNotGRP"},
        EnableCase{"EmptySubscriptions", "S0", false, ""}),
    testsupport::CaseName());

// Only a few states are sampled for the root and for group K7: the root allows database-wide
// selection and a new group, but no delete. The fixed folders give 8 states, all off.
TEST(GroupsPaneEnablingTest, RootGroupAndFixedFolders)
{
    const auto root = CommandEnabling::groupsPane(QStringLiteral("K0"));
    EXPECT_TRUE(root.value(QStringLiteral("cmdPopMailingSelAllDB")));
    EXPECT_TRUE(root.value(QStringLiteral("cmdPopMailingNew")));
    EXPECT_FALSE(root.value(QStringLiteral("cmdPopMailingDel")));
    EXPECT_FALSE(root.value(QStringLiteral("cmdPopMailingSelAllGRP")));
    const auto group = CommandEnabling::groupsPane(QStringLiteral("K7"));
    EXPECT_FALSE(group.value(QStringLiteral("cmdDelDoppiDatabase")));
    EXPECT_TRUE(group.value(QStringLiteral("cmdDelDoppiGroup")));
    EXPECT_TRUE(group.value(QStringLiteral("cmdPopMailingDel")));
    for (const char* key : {"C0", "S0", "B0"}) {
        const auto fixed = CommandEnabling::groupsPane(QString::fromLatin1(key));
        EXPECT_EQ(fixed.size(), 8);
        for (bool on : fixed)
            EXPECT_FALSE(on) << key;
    }
}

TEST(SearchEnablingTest, RowCommandsFollowTheResults)
{
    for (bool rows : {true, false}) {
        // For search results all 7 states follow whether there are rows, and cmdEsegui is not
        // among them.
        const auto st = CommandEnabling::search(rows);
        EXPECT_EQ(st.size(), 7);
        EXPECT_FALSE(st.contains(QStringLiteral("cmdEsegui")));
        for (bool on : st)
            EXPECT_EQ(on, rows);
    }
}

class GridCommandsTest : public ListFixture
{
};

TEST_F(GridCommandsTest, NewRecipientStartsWithThePlaceholderUnselected)
{
    // A new row may be created straight into a fixed folder such as -2; it starts with
    // PlaceholderEmail and is unselected.
    const qint64 id = GridCommands::newRecipient(db, -2);
    EXPECT_EQ(value(id, QStringLiteral("id_grp")).toLongLong(), -2);
    EXPECT_EQ(value(id, QStringLiteral("email")).toString(), GridCommands::PlaceholderEmail);
    EXPECT_EQ(value(id, QStringLiteral("sel")).toInt(), 0);
}

TEST_F(GridCommandsTest, DuplicateCopiesEveryField)
{
    const qint64 id = add(0, QStringLiteral("a@x.it"), true, QStringLiteral("ACME"));
    // The date, time and extra columns are set by SQL so that the copy is compared on more than
    // what add() fills in.
    platform::Database::exec(db,
                             QStringLiteral("UPDATE tb_destinatari SET data1 = '2024-01-02', ora3 = '10:00:00', "
                                            "campo9 = 'z' WHERE id = ?"),
                             {id});
    const qint64 copy = GridCommands::duplicate(db, id);
    EXPECT_NE(copy, id);
    for (const char* c : {"id_grp", "email", "sel", "rgs", "data1", "ora3", "campo9"})
        EXPECT_EQ(value(copy, QString::fromLatin1(c)), value(id, QString::fromLatin1(c))) << c;
    // A missing source row throws DatabaseError instead of returning an id.
    EXPECT_THROW(GridCommands::duplicate(db, 9999), platform::DatabaseError);
}

TEST_F(GridCommandsTest, DeleteMovesToTheBinWithOriginThenDeletesForGood)
{
    // The apostrophe in the group name checks that the name is stored as given in
    // delete_group_nome.
    const qint64 g = addGroup(QStringLiteral("Clienti d'oro"));
    const qint64 id = add(g, QStringLiteral("a@x.it"));
    // Deleting from a group moves the row to the bin -1 and records its origin id and name.
    // Deleting again with the bin as the folder removes the row.
    GridCommands::deleteOne(db, g, QStringLiteral("Clienti d'oro"), id);
    EXPECT_EQ(value(id, QStringLiteral("id_grp")).toLongLong(), -1);
    EXPECT_EQ(value(id, QStringLiteral("delete_group_id")).toLongLong(), g);
    EXPECT_EQ(value(id, QStringLiteral("delete_group_nome")).toString(), QStringLiteral("Clienti d'oro"));
    GridCommands::deleteOne(db, -1, QStringLiteral("Cestino"), id);
    EXPECT_EQ(count(QStringLiteral("id = ?"), {id}), 0);
}

// undo returns the folder the row went back to: g for the row deleted from the group, and 0 for
// the row blocked from the root. Because both origins still exist, the only group remains g.
TEST_F(GridCommandsTest, UndoReturnsRowsToTheirOrigin)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    const qint64 fromGroup = add(g, QStringLiteral("a@x.it"));
    const qint64 fromRoot = add(0, QStringLiteral("b@x.it"));
    GridCommands::deleteOne(db, g, QStringLiteral("Clienti"), fromGroup);
    GridCommands::blockOne(db, 0, QStringLiteral("Root"), fromRoot);
    EXPECT_EQ(value(fromRoot, QStringLiteral("id_grp")).toLongLong(), -2);
    EXPECT_EQ(GridCommands::undo(db, fromGroup), g);
    EXPECT_EQ(GridCommands::undo(db, fromRoot), 0);
    EXPECT_EQ(value(fromRoot, QStringLiteral("id_grp")).toLongLong(), 0);
    EXPECT_TRUE(value(fromGroup, QStringLiteral("delete_group_id")).isNull());
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_gruppi")).toInt(), 1);
}

TEST_F(GridCommandsTest, UndoWithoutOriginMakesOneRestoredGroupForAll)
{
    // Neither row has an origin. The first undo creates "Restored Group" and also points b's
    // origin at it, so undoing b reuses that group, and only one group exists afterwards.
    const qint64 a = add(-1, QStringLiteral("a@x.it"));
    const qint64 b = add(-2, QStringLiteral("b@x.it"));
    const qint64 g = GridCommands::undo(db, a);
    EXPECT_GT(g, 0);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("SELECT nome FROM tb_gruppi WHERE id = ?"), {g}).toString(),
              QStringLiteral("Restored Group"));
    EXPECT_EQ(value(b, QStringLiteral("delete_group_id")).toLongLong(), g);
    EXPECT_EQ(GridCommands::undo(db, b), g);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_gruppi")).toInt(), 1);
}

TEST_F(GridCommandsTest, UndoToADeletedGroupMakesAGroupNamedAfterIt)
{
    const qint64 a = add(-1, QStringLiteral("a@x.it"));
    const qint64 b = add(-1, QStringLiteral("b@x.it"));
    // Both rows claim origin 57, a group that does not exist. undo makes a group named after that
    // id and redirects b to it as well.
    platform::Database::exec(db, QStringLiteral("UPDATE tb_destinatari SET delete_group_id = 57, "
                                                "delete_group_nome = 'Old'"));
    const qint64 h = GridCommands::undo(db, a);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("SELECT nome FROM tb_gruppi WHERE id = ?"), {h}).toString(),
              QStringLiteral("Restored Group 57"));
    EXPECT_EQ(value(b, QStringLiteral("delete_group_id")).toLongLong(), h);
}

TEST_F(GridCommandsTest, SelectionChangesOnlyTheFolderItself)
{
    const qint64 g = addGroup(QStringLiteral("Sub"));
    add(0, QStringLiteral("a@x.it"));
    add(0, QStringLiteral("b@x.it"));
    add(g, QStringLiteral("c@x.it"));
    // The call returns the number of rows changed: 2 root rows, then 0 when they are already
    // selected. Row c in the subgroup is never counted.
    EXPECT_EQ(GridCommands::setSelection(db, 0, true), 2);
    EXPECT_EQ(count(QStringLiteral("sel <> 0")), 2);
    EXPECT_EQ(GridCommands::setSelection(db, 0, true), 0);
    EXPECT_EQ(GridCommands::setSelection(db, 0, false), 2);
}

TEST_F(GridCommandsTest, BulkMovesKeepTheOriginAndCountTrueRows)
{
    const qint64 g = addGroup(QStringLiteral("G"));
    add(g, QStringLiteral("a@x.it"), true);
    add(g, QStringLiteral("b@x.it"), false);
    add(g, QStringLiteral("c@x.it"), true);
    // Trace: the 2 selected rows go to the block list with origin g. emptyFolder moves the
    // remaining b to the bin (1). Selecting and deleting in the bin removes b for good (1). A
    // fresh bin row is then emptied for good (1), which leaves only the two blocked rows.
    EXPECT_EQ(GridCommands::blockSelected(db, g, QStringLiteral("G")), 2);
    EXPECT_EQ(count(QStringLiteral("id_grp = -2 AND delete_group_id = ? AND delete_group_nome = 'G'"), {g}), 2);
    EXPECT_EQ(GridCommands::emptyFolder(db, g, QStringLiteral("G")), 1);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 1);
    platform::Database::exec(db, QStringLiteral("UPDATE tb_destinatari SET sel = 1 WHERE id_grp = -1"));
    EXPECT_EQ(GridCommands::deleteSelected(db, -1, QStringLiteral("Cestino")), 1);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 0);
    add(-1, QStringLiteral("x@x.it"));
    EXPECT_EQ(GridCommands::emptyFolder(db, -1, QStringLiteral("Cestino")), 1);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 2);
}

} // namespace
