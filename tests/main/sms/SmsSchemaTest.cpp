/*
 * Tests SmsSchema's table creation on a scratch database file. The account and history tables must
 * have exactly the listed columns in this order, and creating them again must keep existing rows.
 * An SMS02_MESSAGGI table that lacks SMS02_STATO must gain it as the last column, and new rows
 * must start with zero flags and null end fields. Each test opens the file under the connection
 * name sms in SetUp and closes it in TearDown.
 */
#include "main/sms/SmsSchema.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

// Gives each test a handle on a database file in the scratch folder, opened under one connection
// name.
class SmsSchemaTest : public ::testing::Test
{
protected:
    void SetUp() override { db = Database::open(TestEnvironment::scratchFolder() + QStringLiteral("/s.mdb"), conn); }
    void TearDown() override
    {
        // The handle is released before the close, so no copy of the connection is still held when
        // it is closed by name.
        db = QSqlDatabase();
        Database::close(conn);
    }
    const QString conn = QStringLiteral("sms");
    QSqlDatabase db;
};

// Turns a space separated string of column names into the list form that Database::columns
// returns.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(u' ');
}

} // namespace

TEST_F(SmsSchemaTest, AccountTablesKeepTheirColumnOrder)
{
    SmsSchema::createAccounts(db);
    EXPECT_EQ(Database::columns(db, QStringLiteral("SM01_ACCOUNT")),
              split("SM01_ID SM01_FORNITORE SM01_USERNAME SM01_PASSWORD SM01_DEFAULT_NUM SM01_DEFAULT_LBL "
                    "SM01_CREDITO_VAL SM01_CREDITO_BASIC SM01_CREDITO_CLASSIC"));
    EXPECT_EQ(Database::columns(db, QStringLiteral("SM00_AUTH")), split("SM00_CODE SM00_USERNAME SM00_PASSWORD"));
    // Creating again keeps what is there.
    Database::exec(db, QStringLiteral("INSERT INTO SM01_ACCOUNT (SM01_USERNAME) VALUES (?)"), {QStringLiteral("u")});
    // Calling createAccounts a second time must leave the row inserted after the first call in
    // place, so the tables are not recreated.
    SmsSchema::createAccounts(db);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM SM01_ACCOUNT")).toInt(), 1);
}

TEST_F(SmsSchemaTest, HistoryTablesKeepTheirColumnOrder)
{
    // SMS01_INVII must keep its 19 columns in this order; the registration tests read campaign
    // rows by these positions.
    SmsSchema::createHistory(db);
    EXPECT_EQ(Database::columns(db, QStringLiteral("SMS01_INVII")),
              split("SMS01_ID SMS01_DATAREG SMS01_ORAREG SMS01_DATAINI SMS01_ORAINI SMS01_DATAEND SMS01_ORAIEND "
                    "SMS01_SERVICESMS SMS01_TIPOSMS SMS01_NOMENUMERO SMS01_USERNAME SMS01_PASSWORD SMS01_SENDERNAME "
                    "SMS01_SENDERNUM SMS01_ELABORATO SMS01_DAINVIARE SMS01_INVIATI SMS01_FALLITI SMS01_RIMASTI"));
    EXPECT_EQ(Database::columns(db, QStringLiteral("SMS02_MESSAGGI")),
              split("SMS02_ID SMS02_ID_SMS01 SMS02_DATAINV SMS02_ORAINV SMS02_DESTINATARIO SMS02_TESTOSMS "
                    "SMS02_ELABORATO SMS02_INVIATO SMS02_RICEVUTO SMS02_ERRORE SMS02_ERRORE_DESC SMS02_STATO"));
}

TEST_F(SmsSchemaTest, AnEarlierHistoryFileGetsTheAddedColumnKeepingItsRows)
{
    // Builds SMS02_MESSAGGI with every column except SMS02_STATO, and one row, to see how
    // createHistory extends an existing table.
    Database::exec(
        db, QStringLiteral("CREATE TABLE SMS02_MESSAGGI (SMS02_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " SMS02_ID_SMS01 INTEGER NOT NULL, SMS02_DATAINV DATE, SMS02_ORAINV TIME,"
                           " SMS02_DESTINATARIO VARCHAR(50), SMS02_TESTOSMS TEXT,"
                           " SMS02_ELABORATO INTEGER NOT NULL DEFAULT 0, SMS02_INVIATO INTEGER NOT NULL DEFAULT 0,"
                           " SMS02_RICEVUTO INTEGER NOT NULL DEFAULT 0, SMS02_ERRORE INTEGER NOT NULL DEFAULT 0,"
                           " SMS02_ERRORE_DESC VARCHAR(255) NOT NULL DEFAULT '')"));
    Database::exec(db,
                   QStringLiteral("INSERT INTO SMS02_MESSAGGI (SMS02_ID_SMS01, SMS02_DESTINATARIO) VALUES (4, '+39')"));
    SmsSchema::createHistory(db);
    // The added column comes last, and the existing row reads 0 in it.
    EXPECT_EQ(Database::columns(db, QStringLiteral("SMS02_MESSAGGI")).last(), QStringLiteral("SMS02_STATO"));
    EXPECT_EQ(
        Database::scalar(db, QStringLiteral("SELECT SMS02_STATO FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = 4")).toInt(),
        0);
    SmsSchema::createHistory(db); // a second time changes nothing
    // Still 12 columns after the second call, so the column is not added twice.
    EXPECT_EQ(Database::columns(db, QStringLiteral("SMS02_MESSAGGI")).size(), 12);
}

TEST_F(SmsSchemaTest, NewRowsStartUnhandledWithEmptyEnds)
{
    SmsSchema::createHistory(db);
    // Only the start date and time are given; the processed flag must default to 0, and the end
    // date, end time and remaining count must default to null.
    Database::exec(db, QStringLiteral("INSERT INTO SMS01_INVII (SMS01_DATAINI, SMS01_ORAINI) VALUES (?, ?)"),
                   {QStringLiteral("2026-01-31"), QStringLiteral("09:30:00")});
    const qint64 id = Database::scalar(db, QStringLiteral("SELECT max(SMS01_ID) FROM SMS01_INVII")).toLongLong();
    // A 600 character text, longer than five parts allow, must be stored whole.
    const QString longText(600, u'x');
    Database::exec(db,
                   QStringLiteral("INSERT INTO SMS02_MESSAGGI (SMS02_ID_SMS01, SMS02_DESTINATARIO, SMS02_TESTOSMS) "
                                  "VALUES (?, ?, ?)"),
                   {id, QStringLiteral("+393331234567"), longText});
    QSqlQuery c = Database::exec(
        db, QStringLiteral("SELECT SMS01_ELABORATO, SMS01_DATAEND, SMS01_ORAIEND, SMS01_RIMASTI FROM SMS01_INVII"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toInt(), 0);
    EXPECT_TRUE(c.value(1).isNull());
    EXPECT_TRUE(c.value(2).isNull());
    EXPECT_TRUE(c.value(3).isNull());
    QSqlQuery m =
        Database::exec(db, QStringLiteral("SELECT SMS02_ELABORATO, SMS02_INVIATO, SMS02_RICEVUTO, SMS02_ERRORE, "
                                          "SMS02_ERRORE_DESC, SMS02_DATAINV, SMS02_TESTOSMS FROM SMS02_MESSAGGI"));
    ASSERT_TRUE(m.next());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.value(i).toInt(), 0) << i;
    EXPECT_EQ(m.value(4).toString(), QString());
    EXPECT_TRUE(m.value(5).isNull());
    EXPECT_EQ(m.value(6).toString(), longText);
}
