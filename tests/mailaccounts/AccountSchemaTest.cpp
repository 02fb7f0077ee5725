/*
 * Checks that AccountSchema::create builds the four account tables, their columns and their
 * defaults on a fresh scratch database. It also checks that a second call keeps existing rows and
 * restores a dropped table. Each test opens its own connection named acc in SetUp and gives it up
 * in TearDown.
 */
#include "mailaccounts/AccountSchema.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

class AccountSchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = Database::open(TestEnvironment::scratchFolder() + QStringLiteral("/pmr_account.mdb"),
                            QStringLiteral("acc"));
    }
    void TearDown() override
    {
        // Clearing the handle first means the fixture holds no copy of the connection when
        // Database::close runs for that name.
        db = QSqlDatabase();
        Database::close(QStringLiteral("acc"));
    }
    QSqlDatabase db;
};

} // namespace

TEST_F(AccountSchemaTest, CreatesTheTablesWithTheirColumns)
{
    AccountSchema::create(db);
    const QStringList tables = Database::tables(db);
    for (const char* t : {"AC01_ACCOUNT", "SR01_SUBREM_IMP", "BC01_BOUNCE_IMP", "BR01_BOUNCE_RULE"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(Database::hasColumn(db, QStringLiteral("SR01_SUBREM_IMP"), QStringLiteral("SubFldSubscribeID")));
    EXPECT_TRUE(Database::hasColumn(db, QStringLiteral("BC01_BOUNCE_IMP"), QStringLiteral("WhenFinishDelete")));
    EXPECT_TRUE(Database::hasColumn(db, QStringLiteral("AC01_ACCOUNT"), QStringLiteral("TipoSSL")));
    // The stored user_version must equal AccountSchema::Version, so a schema change that does not
    // write the matching number fails here.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), AccountSchema::Version);
}

TEST_F(AccountSchemaTest, RunningTwiceKeepsTheRows)
{
    AccountSchema::create(db);
    Database::exec(db, QStringLiteral("INSERT INTO AC01_ACCOUNT (Nome) VALUES (?)"), {QStringLiteral("x")});
    // The second create must not rebuild the table: the single row inserted before it has to
    // survive, so the count stays at 1.
    AccountSchema::create(db);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM AC01_ACCOUNT")).toInt(), 1);
}

TEST_F(AccountSchemaTest, UpgradesAFileMissingTheRuleTable)
{
    AccountSchema::create(db);
    Database::exec(db, QStringLiteral("DROP TABLE BR01_BOUNCE_RULE"));
    // Dropping the table leaves a file that lacks BR01_BOUNCE_RULE; create must add the missing
    // table back to it.
    AccountSchema::create(db);
    EXPECT_TRUE(Database::tables(db).contains(QStringLiteral("BR01_BOUNCE_RULE")));
}

TEST_F(AccountSchemaTest, NewRowsGetTheDefaults)
{
    AccountSchema::create(db);
    Database::exec(db, QStringLiteral("INSERT INTO SR01_SUBREM_IMP DEFAULT VALUES"));
    Database::exec(db, QStringLiteral("INSERT INTO BC01_BOUNCE_IMP DEFAULT VALUES"));
    Database::exec(db, QStringLiteral("INSERT INTO AC01_ACCOUNT DEFAULT VALUES"));
    // DEFAULT VALUES leaves every column at its default. The two import tables expect port 110,
    // the account table expects 25 and the bounce import expects FixedFlag 1.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT Porta FROM SR01_SUBREM_IMP")).toInt(), 110);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT Porta FROM BC01_BOUNCE_IMP")).toInt(), 110);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT FixedFlag FROM BC01_BOUNCE_IMP")).toInt(), 1);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT Porta FROM AC01_ACCOUNT")).toInt(), 25);
}
