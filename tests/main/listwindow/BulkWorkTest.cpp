/*
 * Tests BulkWork, which runs a statement over the recipients table. When the rows it changes are a
 * large share of the list, it drops the indexes and makes them again instead of keeping them up to
 * date row by row. Each GridCommands case runs once on a second file with the threshold out of
 * reach and once with it at 1, and the rows, index definitions and integrity check must match.
 * Other tests check a failing statement, index statistics and connection settings. The threshold
 * is process-wide, so TearDown puts the default back.
 */
#include "main/listwindow/BulkWork.h"
#include "main/listwindow/GridCommands.h"
#include "tests/main/listwindow/ListFixture.h"
#include "tests/support/CaseName.h"

#include <functional>

namespace {

class BulkWorkTest : public ListFixture
{
protected:
    void TearDown() override
    {
        BulkWork::setRebuildMinRows(BulkWork::RebuildMinRows);
        ListFixture::TearDown();
    }
    // A group of 60 rows (every second selected), 30 rows in the root (24
    // selected) and one in the bin: each command below changes a quarter of
    // the list or more.
    qint64 fill()
    {
        const qint64 g = addGroup(QStringLiteral("G"));
        for (int i = 0; i < 60; ++i)
            add(g, QStringLiteral("g%1@x.it").arg(i), i % 2 == 0, QStringLiteral("Ditta %1").arg(59 - i));
        for (int i = 0; i < 30; ++i)
            add(0, QStringLiteral("r%1@x.it").arg(i), i % 5 != 0, QStringLiteral("Root %1").arg(i));
        add(-1, QStringLiteral("bin@x.it"), true);
        return g;
    }
};

TEST(BulkWorkRuleTest, OnlyLargeSharesOfTheListRebuild)
{
    // Rebuilding needs at least RebuildMinRows changed rows and at least a quarter of the list: M
    // changed rows out of 4M rebuilds, M out of 4M + 1 does not.
    EXPECT_FALSE(BulkWork::rebuilds(BulkWork::RebuildMinRows - 1, BulkWork::RebuildMinRows));
    EXPECT_TRUE(BulkWork::rebuilds(BulkWork::RebuildMinRows, BulkWork::RebuildMinRows * 4));
    EXPECT_FALSE(BulkWork::rebuilds(BulkWork::RebuildMinRows, BulkWork::RebuildMinRows * 4 + 1));
    EXPECT_TRUE(BulkWork::rebuilds(1000000, 1000000));
}

struct CommandCase
{
    const char* name;
    // Runs the command on the given file and group and returns the rows it changed.
    std::function<qint64(const QSqlDatabase&, qint64 group)> run;
    qint64 changed;
};

class BulkWorkCommandTest : public BulkWorkTest, public ::testing::WithParamInterface<CommandCase>
{
};

// The same command, once with the indexes kept up to date row by row and once
// with them made again, leaves the same rows, the same indexes and a sound file.
TEST_P(BulkWorkCommandTest, RebuildingTheIndexesGivesTheSameResult)
{
    const CommandCase& c = GetParam();
    const qint64 g = fill();
    const QStringList indexes = recipientIndexes(db);
    // The same list once more, in a file of its own.
    QStringList kept;
    {
        // A scratch file with a connection name of its own.
        QSqlDatabase other = platform::Database::open(
            testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/other.mdb"), QStringLiteral("other"));
        ListDatabaseSchema::create(other);
        // Swapping db lets fill() write into the second file, and getting the same group id there
        // means g works on both.
        std::swap(db, other);
        EXPECT_EQ(fill(), g);
        std::swap(db, other);
        // Kept up to date: the threshold is out of reach.
        BulkWork::setRebuildMinRows(1000000);
        EXPECT_EQ(c.run(other, g), c.changed);
        kept = recipientRows(other);
        BulkWork::waitForCheckpoints();
    }
    platform::Database::close(QStringLiteral("other"));

    BulkWork::setRebuildMinRows(1);
    // With threshold 1, a command rebuilds when it changes at least a quarter of 91, that is 23
    // rows. Counts above 61 are capped at 60 because the bin case counts 121, more than the list
    // holds: emptying G moves 60 rows into the bin, which then holds 61.
    ASSERT_TRUE(BulkWork::rebuilds(c.changed > 61 ? 60 : c.changed, 91)) << "the case must make the indexes again";
    EXPECT_EQ(c.run(db, g), c.changed);
    EXPECT_EQ(recipientRows(db), kept);
    EXPECT_EQ(recipientIndexes(db), indexes);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BulkWorkCommandTest,
    ::testing::Values(CommandCase{"EmptyGroup",
                                  [](const QSqlDatabase& db, qint64 g) {
                                      return GridCommands::emptyFolder(db, g, QStringLiteral("G"));
                                  },
                                  60},
                      CommandCase{"BlockSelected",
                                  [](const QSqlDatabase& db, qint64 g) {
                                      return GridCommands::blockSelected(db, g, QStringLiteral("G"));
                                  },
                                  30},
                      CommandCase{"SelectAllOfGroup",
                                  [](const QSqlDatabase& db, qint64 g) {
                                      // Clearing every selection first makes setSelection change
                                      // all 60 rows of the group.
                                      platform::Database::exec(db, QStringLiteral("UPDATE tb_destinatari SET sel = 0"));
                                      return GridCommands::setSelection(db, g, true);
                                  },
                                  60},
                      CommandCase{"DeleteSelectedOfRoot",
                                  [](const QSqlDatabase& db, qint64) {
                                      return GridCommands::deleteSelected(db, 0, QStringLiteral("Mailing List"));
                                  },
                                  24},
                      CommandCase{"EmptyBinAfterEmptyingTheGroup",
                                  [](const QSqlDatabase& db, qint64 g) {
                                      return GridCommands::emptyFolder(db, g, QStringLiteral("G")) +
                                             GridCommands::emptyFolder(db, -1, QStringLiteral("Cestino"));
                                  },
                                  60 + 61}),
    testsupport::CaseName());

TEST_F(BulkWorkTest, AFailedStatementLeavesTheIndexesAndRows)
{
    fill();
    const QStringList indexes = recipientIndexes(db);
    const QStringList before = recipientRows(db);
    BulkWork::setRebuildMinRows(1);
    {
        // With threshold 1 and 91 rows the run takes the rebuild path. The statement names a
        // missing column and throws, and the transaction is never committed.
        BulkWork bulk(db);
        platform::Transaction t(db);
        EXPECT_THROW(
            bulk.run(QStringLiteral("UPDATE tb_destinatari SET no_such_column = 1"), {}, 91, BulkWork::Indexes::All),
            platform::DatabaseError);
    }
    EXPECT_EQ(recipientIndexes(db), indexes);
    EXPECT_EQ(recipientRows(db), before);
}

TEST_F(BulkWorkTest, IndexesWithStatisticsKeepThem)
{
    const qint64 g = fill();
    // ANALYZE fills sqlite_stat1, and the group indexes must still have rows there after being
    // made again.
    platform::Database::exec(db, QStringLiteral("ANALYZE"));
    BulkWork::setRebuildMinRows(1);
    EXPECT_EQ(GridCommands::emptyFolder(db, g, QStringLiteral("G")), 60);
    for (const char* name : {"ix_destinatari_grp_rgs", "ix_destinatari_grp_id_sel"})
        EXPECT_TRUE(platform::Database::scalar(db, QStringLiteral("SELECT 1 FROM sqlite_stat1 WHERE idx = ?"),
                                               {QString::fromLatin1(name)})
                        .isValid())
            << name;
}

TEST_F(BulkWorkTest, ConnectionSettingsComeBackAfterwards)
{
    fill();
    const QVariant cache = platform::Database::scalar(db, QStringLiteral("PRAGMA cache_size"));
    const QVariant autoCheckpoint = platform::Database::scalar(db, QStringLiteral("PRAGMA wal_autocheckpoint"));
    const QVariant secureDelete = platform::Database::scalar(db, QStringLiteral("PRAGMA secure_delete"));
    // The indexes are dropped and made again on the way.
    BulkWork::setRebuildMinRows(1);
    {
        BulkWork bulk(db);
        // While a BulkWork is alive, automatic checkpoints are off.
        EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA wal_autocheckpoint")).toInt(), 0);
        platform::Transaction t(db);
        bulk.run(QStringLiteral("UPDATE tb_destinatari SET sel = 1 - sel"), {}, 91, BulkWork::Indexes::Folder);
        t.commit();
    }
    BulkWork::waitForCheckpoints();
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA cache_size")), cache);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA wal_autocheckpoint")), autoCheckpoint);
    EXPECT_EQ(platform::Database::scalar(db, QStringLiteral("PRAGMA secure_delete")), secureDelete);
    // Flipping sel on all 91 rows turns the 55 selected into 36.
    EXPECT_EQ(count(QStringLiteral("sel = 1")), 91 - 55);
}

} // namespace
