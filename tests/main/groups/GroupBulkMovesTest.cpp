/*
 * Checks that two bulk commands, splitting a group and deleting a branch, give identical results
 * whether the recipient indexes are kept up to date row by row or dropped and made again.
 * BulkWork::setRebuildMinRows sets the row count from which a command rebuilds the indexes. It is
 * global, so TearDown restores the default. Each case runs once on a separate database with a huge
 * threshold and once on the fixture database with threshold 1, and the two runs are compared as
 * text.
 */
#include "GroupsFixture.h"

#include "main/frame/ConfirmedActions.h"
#include "main/groups/GroupCommands.h"
#include "main/listwindow/BulkWork.h"
#include "tests/support/CaseName.h"

#include <functional>

namespace {

// Every row and every group as text, to compare two runs of a command.
QStringList contents(const QSqlDatabase& db)
{
    // Group lines look like "G|id|name|parent" and follow the recipient rows, so any difference in
    // groups shows up in the comparison.
    QStringList out = ListFixture::recipientRows(db);
    QSqlQuery g = platform::Database::exec(db, QStringLiteral("SELECT id, nome, id_up FROM tb_gruppi ORDER BY id"));
    while (g.next())
        out << QStringLiteral("G|%1|%2|%3").arg(g.value(0).toString(), g.value(1).toString(), g.value(2).toString());
    return out;
}

// A group "Big" of 60 rows with 6 values of rgs (and two blank ones) under a
// branch "Top", 20 rows in the root and one in the bin: both commands below
// move most of the list.
void fill(const QSqlDatabase& db)
{
    // Returns the new group's id.
    auto group = [&](const QString& name, qint64 parent) {
        return platform::Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)"),
                                        {name, parent})
            .lastInsertId()
            .toLongLong();
    };
    auto add = [&](qint64 folder, const QString& email, bool sel, const QVariant& rgs) {
        platform::Database::exec(
            db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email, sel, rgs) VALUES (?, ?, ?, ?)"),
            {folder, email, sel ? 1 : 0, rgs});
    };
    // In a fresh database "Top" gets id 1 and "Big" gets id 2. The cases below split group 2 and
    // delete branch 1 on that basis.
    const qint64 top = group(QStringLiteral("Top"), 0);
    const qint64 big = group(QStringLiteral("Big"), top);
    const QStringList values = {QStringLiteral("Roma"), QStringLiteral("ROMA"),   QStringLiteral("l'Aquila"),
                                QStringLiteral("Bari"), QStringLiteral("Torino"), QStringLiteral("Zara")};
    for (int i = 0; i < 60; ++i)
        add(big, QStringLiteral("b%1@x.it").arg(i), i % 3 == 0, QVariant(values.at(i % values.size())));
    // The blank and null values stay in "Big" when it is split.
    add(big, QStringLiteral("blank@x.it"), false, QVariant(QStringLiteral("  ")));
    add(big, QStringLiteral("null@x.it"), true, QVariant(QMetaType::fromType<QString>()));
    for (int i = 0; i < 20; ++i)
        add(0, QStringLiteral("r%1@x.it").arg(i), i % 2 == 0, QVariant(QStringLiteral("Roma")));
    // That makes 60 + 2 + 20 + 1 = 83 rows in all.
    add(-1, QStringLiteral("bin@x.it"), true, QVariant());
}

struct MoveCase
{
    const char* name;
    // The result comes back as text, so the two runs can be compared with EXPECT_EQ.
    std::function<QString(const QSqlDatabase&)> run; // what the command returned, as text
};

class GroupBulkMovesTest : public GroupsFixture, public ::testing::WithParamInterface<MoveCase>
{
protected:
    void TearDown() override
    {
        BulkWork::setRebuildMinRows(BulkWork::RebuildMinRows);
        GroupsFixture::TearDown();
    }
};

// The same command, once with the indexes kept up to date row by row and once
// with them made again, gives the same result, rows, groups and indexes.
TEST_P(GroupBulkMovesTest, MakingTheIndexesAgainGivesTheSameResult)
{
    const MoveCase& c = GetParam();
    fill(db);
    const QStringList indexes = recipientIndexes(db);
    QString keptResult;
    QStringList kept;
    {
        QSqlDatabase other = platform::Database::open(
            testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/other.mdb"), QStringLiteral("other"));
        ListDatabaseSchema::create(other);
        fill(other);
        // No command reaches a million rows, so this run keeps the indexes row by row.
        BulkWork::setRebuildMinRows(1000000);
        keptResult = c.run(other);
        kept = contents(other);
        // Waits for BulkWork's checkpoints before this database is closed.
        BulkWork::waitForCheckpoints();
    }
    platform::Database::close(QStringLiteral("other"));

    BulkWork::setRebuildMinRows(1);
    // Each command moves at least the 60 rows of "Big" out of 83.
    ASSERT_TRUE(BulkWork::rebuilds(60, 83)) << "the cases must make the indexes again";
    EXPECT_EQ(c.run(db), keptResult);
    EXPECT_EQ(contents(db), kept);
    // The rebuilt indexes must match those taken before the command.
    EXPECT_EQ(recipientIndexes(db), indexes);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
    EXPECT_EQ(orphanRows(), 0);
    BulkWork::waitForCheckpoints();
}

INSTANTIATE_TEST_SUITE_P(Commands, GroupBulkMovesTest,
                         ::testing::Values(MoveCase{"SplitOfAGroup",
                                                    [](const QSqlDatabase& db) {
                                                        QStringList made;
                                                        for (const GroupCommands::Group& g :
                                                             GroupCommands::split(db, 2, QStringLiteral("rgs")))
                                                            made << QStringLiteral("%1:%2:%3:%4:%5")
                                                                        .arg(g.id)
                                                                        .arg(g.name)
                                                                        .arg(g.parent)
                                                                        .arg(g.total)
                                                                        .arg(g.selected);
                                                        return made.join(u',');
                                                    }},
                                           MoveCase{"DeletionOfABranch",
                                                    [](const QSqlDatabase& db) {
                                                        // The text is the parent key, then "=", then the
                                                        // removed group ids.
                                                        QString parent;
                                                        QStringList gone;
                                                        for (qint64 id :
                                                             ConfirmedActions::EliminaNodiRecorsivi(db, 1, &parent))
                                                            gone << QString::number(id);
                                                        return parent + QLatin1Char('=') + gone.join(u',');
                                                    }}),
                         testsupport::CaseName());

class GroupBulkEdgeTest : public GroupsFixture
{
protected:
    void TearDown() override
    {
        BulkWork::setRebuildMinRows(BulkWork::RebuildMinRows);
        GroupsFixture::TearDown();
    }
};

TEST_F(GroupBulkEdgeTest, SplitOfAGroupWithoutValuesMovesNothing)
{
    // The single row has no rgs value. The split makes no group, moves the row nowhere and leaves
    // the indexes as they were, even with threshold 1.
    const qint64 g = addGroup(QStringLiteral("G"));
    add(g, QStringLiteral("a@x"));
    const QStringList indexes = recipientIndexes(db);
    BulkWork::setRebuildMinRows(1);
    EXPECT_TRUE(GroupCommands::split(db, g, QStringLiteral("rgs")).isEmpty());
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {g}), 1);
    EXPECT_EQ(recipientIndexes(db), indexes);
}

TEST_F(GroupBulkEdgeTest, DeletionOfAnEmptyBranchRemovesItsGroups)
{
    // A branch of two groups with no rows: both groups go and the root row stays.
    const qint64 a = addGroup(QStringLiteral("A"));
    addGroup(QStringLiteral("B"), a);
    add(0, QStringLiteral("root@x"));
    BulkWork::setRebuildMinRows(1);
    EXPECT_EQ(ConfirmedActions::EliminaNodiRecorsivi(db, a).size(), 2);
    EXPECT_EQ(groupCount(), 0);
    EXPECT_EQ(count(QStringLiteral("id_grp = 0")), 1);
}

} // namespace
