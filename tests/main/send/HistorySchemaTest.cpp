/*
 * Checks the history database layout that HistorySchema builds. Each test opens its own scratch
 * file through platform::Database, creates the schema, and reads it back with Database::columns,
 * scalar and exec. The tests cover the mailing statistics tables and their columns, ids that hold
 * values wider than 32 bits, running creation again over existing rows, and the defaults of a new
 * detail row.
 */
#include "main/send/HistorySchema.h"

#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using platform::Database;

namespace {

// The file name is also the connection name, so each distinct file gets its own named connection.
QSqlDatabase openScratch(const QString& name)
{
    return Database::open(testsupport::TestEnvironment::scratchFolder() + u'/' + name, name);
}

} // namespace

TEST(HistorySchema, StatsTablesHoldTheMailingColumns)
{
    QSqlDatabase db = openScratch(QStringLiteral("stats.db"));
    // A stats database must be told apart from a detail one, and both checks read the schema just
    // created.
    HistorySchema::createStats(db);
    EXPECT_TRUE(HistorySchema::isStats(db));
    EXPECT_FALSE(HistorySchema::isDetail(db));
    const QStringList cols = Database::columns(db, QStringLiteral("tb_invii"));
    // Each expected column is checked on its own, so a failure names the missing one through the
    // streamed name. Extra columns in tb_invii do not fail the test.
    for (const char* c : {"id",
                          "acc_nome",
                          "acc_email",
                          "data_ini",
                          "ora_ini",
                          "data_end",
                          "ora_end",
                          "email_daspedire",
                          "email_inviate",
                          "email_fallite",
                          "email_rimaste",
                          "email_lette",
                          "conf_lettura",
                          "intervallo",
                          "timeout",
                          "replyto_sel",
                          "replyto_email",
                          "turbo_engine_sel",
                          "turbo_engine_num",
                          "pmz_subject",
                          "pmz_body",
                          "chiaveRND",
                          "pmz_totsize"})
        EXPECT_TRUE(cols.contains(QString::fromLatin1(c))) << c;
    // This column is kept out of the Latin-1 list because its name holds a non-ASCII letter, which
    // QStringLiteral carries as UTF-16.
    EXPECT_TRUE(cols.contains(QStringLiteral("pmz_priorità")));
    // Unlike tb_invii, the attachments table is compared whole, so it must have exactly these five
    // columns in this order.
    EXPECT_EQ(Database::columns(db, QStringLiteral("tb_invii_allegati")),
              (QStringList{QStringLiteral("id"), QStringLiteral("id_invio"), QStringLiteral("nome"),
                           QStringLiteral("path"), QStringLiteral("size")}));
}

TEST(HistorySchema, IdsAreSixtyFourBitAndCreationIsRepeatable)
{
    QSqlDatabase db = openScratch(QStringLiteral("stats.db"));
    HistorySchema::createStats(db);
    // 5000000000 is past the 32-bit signed maximum of 2147483647, so storing it and reading it
    // back proves the id column is 64-bit.
    Database::exec(db, QStringLiteral("INSERT INTO tb_invii (id, acc_nome) VALUES (?, ?)"),
                   {qint64(5000000000LL), QStringLiteral("a")});
    HistorySchema::createStats(db); // second call keeps the rows
    // No id is given here, so the new id follows the largest one: 5000000000 + 1 = 5000000001,
    // which is still above 32 bits.
    Database::exec(db, QStringLiteral("INSERT INTO tb_invii (acc_nome) VALUES ('b')"));
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_invii")).toLongLong(), 5000000001LL);
    // Two rows prove that the second createStats neither dropped nor emptied the table.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_invii")).toInt(), 2);
}

TEST(HistorySchema, DetailTableDefaultsToNotFailedAndNotRead)
{
    QSqlDatabase db = openScratch(QStringLiteral("1.mdb"));
    HistorySchema::createDetail(db);
    // The second call is deliberate: creation must not fail when the table already exists.
    HistorySchema::createDetail(db);
    EXPECT_TRUE(HistorySchema::isDetail(db));
    // Only the mailing id, the recipient id and the email are given, so every other column takes
    // its default.
    Database::exec(db, QStringLiteral("INSERT INTO CN03_DETAIL (CN03_IDINVIO, CN03_IDDEST, CN03_EMAIL) VALUES (?,?,?)"),
                   {qint64(7), qint64(9000000000LL), QStringLiteral("a@b.it")});
    QSqlQuery q = Database::exec(
        db, QStringLiteral("SELECT CN03_ID, CN03_IDDEST, CN03_FALLITA, CN03_LETTA, CN03_ERRORE FROM CN03_DETAIL"));
    ASSERT_TRUE(q.next());
    // The first row gets id 1 on its own. Its 64-bit recipient id reads back intact.
    EXPECT_EQ(q.value(0).toLongLong(), 1);
    EXPECT_EQ(q.value(1).toLongLong(), 9000000000LL);
    // The failed and read flags default to 0, and the error column stays null.
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_TRUE(q.value(4).isNull());
    // Pins the detail table at exactly 18 columns.
    EXPECT_EQ(Database::columns(db, QStringLiteral("CN03_DETAIL")).size(), 18);
}
