/*
 * Checks the list database's schema on scratch SQLite files opened through platform::Database.
 * ListDatabaseTest opens a file under one fixed connection name and lets
 * ListDatabaseSchema::create build the tables; the cases then inspect tables, columns, letter case
 * in comparisons, the id range and query plans. One parameterised suite writes small fixture files
 * and expects ControllaFormatoDB to give a fixed answer without changing the file. Another
 * rebuilds an old recipient table to check that AggiornoDatabaseVer406 adds only what is missing.
 * The last cases check ensureIndexes on lists that lack indexes or carry older ones.
 */
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

// Every case uses this one connection name, and TearDown closes it so the next case can open it
// again.
const QString Conn = QStringLiteral("listdb");

// Paths under the test's scratch folder, joined with a slash.
QString scratch(const char* name)
{
    return TestEnvironment::scratchFolder() + u'/' + QString::fromLatin1(name);
}

class ListDatabaseTest : public ::testing::Test
{
protected:
    // The member handle is cleared before the connection is closed by name, so no copy of it is
    // still held when the connection goes.
    void TearDown() override
    {
        db = QSqlDatabase();
        Database::close(Conn);
    }
    // Opens or creates the file and builds the schema on it; the handle stays in db for the case
    // and for TearDown.
    QSqlDatabase makeList(const QString& file)
    {
        db = Database::open(file, Conn);
        ListDatabaseSchema::create(db);
        return db;
    }
    QSqlDatabase db;
};

} // namespace

TEST_F(ListDatabaseTest, CreateMakesEveryTableWithTheRecipientColumns)
{
    makeList(scratch("pmr_data.mdb"));
    const QStringList tables = Database::tables(db);
    EXPECT_TRUE(tables.contains(QStringLiteral("tb_destinatari")));
    EXPECT_TRUE(tables.contains(QStringLiteral("tb_gruppi")));
    EXPECT_TRUE(tables.contains(QStringLiteral("tb_subscribe")));
    // A new list has no tb_blocklist; a file that has one is what the format check below reports
    // as an old version.
    EXPECT_FALSE(tables.contains(QStringLiteral("tb_blocklist")));

    QStringList expected;
    for (const auto& c : ListDatabaseSchema::recipientColumns())
        expected << c.name;
    // The table's columns must follow recipientColumns in order, not just as a set.
    EXPECT_EQ(Database::columns(db, QStringLiteral("tb_destinatari")), expected);
    // id, id_grp, sel, the 28 recipient fields, the two 4.06 columns and id_grp_v3.
    EXPECT_EQ(expected.size(), 34);
    // tb_gruppi has exactly these five columns, in this order.
    EXPECT_EQ(Database::columns(db, QStringLiteral("tb_gruppi")),
              (QStringList{QStringLiteral("id"), QStringLiteral("nome"), QStringLiteral("id_up"),
                           QStringLiteral("id_v3"), QStringLiteral("id_up_v3")}));
}

TEST_F(ListDatabaseTest, CreateTwiceKeepsRows)
{
    makeList(scratch("pmr_data.mdb"));
    Database::exec(db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (?, ?)"),
                   {0, QStringLiteral("a@b.it")});
    // Calling create on a list that already has its tables leaves the rows in place: one row
    // before and one after.
    ListDatabaseSchema::create(db);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_destinatari")).toInt(), 1);
}

TEST_F(ListDatabaseTest, BlockListRowWithOnlyAddressAndFolderReadsUnselected)
{
    makeList(scratch("pmr_data.mdb"));
    // Only the email and folder -2 are given, so sel must default to 0 and the other fields stay
    // NULL.
    Database::exec(db, QStringLiteral("INSERT INTO tb_destinatari (email, id_grp) VALUES (?, ?)"),
                   {QStringLiteral("x@y.it"), -2});
    QSqlQuery q = Database::exec(db, QStringLiteral("SELECT sel, rgs, data1, delete_group_id FROM tb_destinatari"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_TRUE(q.value(3).isNull());
}

TEST_F(ListDatabaseTest, AddressesAndNamesCompareWithoutLetterCase)
{
    makeList(scratch("pmr_data.mdb"));
    Database::exec(db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email, rgs) VALUES (0, ?, ?)"),
                   {QStringLiteral("Mario.Rossi@Example.IT"), QStringLiteral("ACME Srl")});
    Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, 0)"),
                   {QStringLiteral("Clienti")});
    // Lower-case text finds the mixed-case row on both email and rgs, and CLIENTI finds Clienti,
    // so equality on these columns ignores letter case.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE email = ? AND rgs = ?"),
                               {QStringLiteral("mario.rossi@example.it"), QStringLiteral("acme srl")})
                  .toInt(),
              1);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_gruppi WHERE nome = ?"),
                               {QStringLiteral("CLIENTI")})
                  .toInt(),
              1);
}

TEST_F(ListDatabaseTest, IdsAreSixtyFourBit)
{
    makeList(scratch("pmr_data.mdb"));
    // 5000000000 is past the 32-bit range. The next automatic id after it is 5000000001, so ids
    // follow the largest one and are stored in 64 bits.
    const qint64 big = Q_INT64_C(5000000000);
    Database::exec(db, QStringLiteral("INSERT INTO tb_destinatari (id, id_grp, email) VALUES (?, 0, 'a@b.it')"), {big});
    Database::exec(db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (0, 'c@d.it')"));
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_destinatari")).toLongLong(), big + 1);
}

TEST_F(ListDatabaseTest, FolderQueriesUseTheIndexes)
{
    makeList(scratch("pmr_data.mdb"));
    // Collects the detail column (index 3) of SQLite's EXPLAIN QUERY PLAN rows, one step per line,
    // so the cases can search it for index names.
    const auto plan = [this](const char* sql) {
        QString text;
        QSqlQuery q = Database::exec(db, QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(sql));
        while (q.next())
            text += q.value(3).toString() + u'\n';
        return text;
    };
    // A folder count with a selection filter, a folder in rgs order and an address lookup in
    // folder -2 must each use an index.
    EXPECT_TRUE(plan("SELECT count(*) FROM tb_destinatari WHERE id_grp = 3 AND sel = 1").contains(u"INDEX"));
    EXPECT_TRUE(
        plan("SELECT id FROM tb_destinatari WHERE id_grp = 3 ORDER BY rgs").contains(u"ix_destinatari_grp_rgs"));
    EXPECT_TRUE(plan("SELECT id FROM tb_destinatari WHERE email = 'a@b.it' AND id_grp = -2").contains(u"INDEX"));
    // Paging a folder by id from a given id on must need no temporary sort.
    EXPECT_FALSE(plan("SELECT id FROM tb_destinatari WHERE id_grp = 3 AND id > 10 ORDER BY id LIMIT 100")
                     .contains(u"TEMP B-TREE"));
    // A filtered folder and a folder in address order read the folder's rows
    // in id order (along the table), never one by one in name order.
    EXPECT_TRUE(plan("SELECT id, cog FROM tb_destinatari WHERE id_grp = 3 AND loc LIKE '%a%' ESCAPE '\\'"
                     " ORDER BY +rgs, id LIMIT 200")
                    .contains(u"ix_destinatari_grp_id_sel (id_grp=?)"));
    EXPECT_TRUE(plan("SELECT id, cog FROM tb_destinatari WHERE id_grp = 3 ORDER BY email, id LIMIT 200")
                    .contains(u"ix_destinatari_grp_id_sel (id_grp=?)"));
}

TEST(RecipientColumns, WidthsAndNames)
{
    // Text columns have widths, such as 255 for email and 10 for cap; data1 and unknown names give
    // 0.
    EXPECT_EQ(ListDatabaseSchema::fieldWidth(QStringLiteral("email")), 255);
    EXPECT_EQ(ListDatabaseSchema::fieldWidth(QStringLiteral("cap")), 10);
    EXPECT_EQ(ListDatabaseSchema::fieldWidth(QStringLiteral("delete_group_nome")), 50);
    EXPECT_EQ(ListDatabaseSchema::fieldWidth(QStringLiteral("data1")), 0);
    EXPECT_EQ(ListDatabaseSchema::fieldWidth(QStringLiteral("nothere")), 0);
    // isRecipientColumn matches names exactly: campo9 is one, but a name followed by extra SQL is
    // not, and neither is the upper-case EMAIL.
    EXPECT_TRUE(ListDatabaseSchema::isRecipientColumn(QStringLiteral("campo9")));
    EXPECT_FALSE(ListDatabaseSchema::isRecipientColumn(QStringLiteral("email; DROP TABLE x")));
    EXPECT_FALSE(ListDatabaseSchema::isRecipientColumn(QStringLiteral("EMAIL")));
}

// Format check on small fixture files made by each case.
namespace {

// Which small file each format case writes before the check.
enum class Fixture { GoodList, OldVersion, NoSubscribe, NoSubscribeOld, OtherSqlite, TextFile, EmptyFile, Missing };

// name labels the case, expected is the exact answer ControllaFormatoDB must give, and reason says
// whether it must also fill in a reason text.
struct FormatCase
{
    const char* name;
    Fixture fixture;
    const char* expected;
    bool reason;
};

// Text and empty files are written as raw bytes, and a missing one is not made at all. Every other
// fixture opens the file as a database, builds or alters it, then closes it.
void writeFixture(const QString& file, Fixture fixture)
{
    const QString conn = QStringLiteral("fixture");
    switch (fixture) {
    case Fixture::TextFile:
    case Fixture::EmptyFile: {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (fixture == Fixture::TextFile)
            f.write("Questo non e' un database.\r\nSecond line of text that is long enough to fill a header.\r\n");
        return;
    }
    case Fixture::Missing:
        return;
    default:
        break;
    }
    {
        // The inner braces end this handle before the connection is closed by name below.
        QSqlDatabase d = Database::open(file, conn);
        switch (fixture) {
        case Fixture::GoodList:
        case Fixture::OldVersion:
            // A full schema plus a tb_blocklist table is the old-version shape.
            ListDatabaseSchema::create(d);
            if (fixture == Fixture::OldVersion)
                Database::exec(d, QStringLiteral("CREATE TABLE tb_blocklist (id INTEGER PRIMARY KEY, email TEXT)"));
            break;
        case Fixture::NoSubscribe:
        case Fixture::NoSubscribeOld:
            ListDatabaseSchema::create(d);
            // Dropping tb_subscribe leaves the schema incomplete, with or without tb_blocklist,
            // and both must read as a format error rather than an old version.
            Database::exec(d, QStringLiteral("DROP TABLE tb_subscribe"));
            if (fixture == Fixture::NoSubscribeOld)
                Database::exec(d, QStringLiteral("CREATE TABLE tb_blocklist (id INTEGER PRIMARY KEY, email TEXT)"));
            break;
        default:
            // OtherSqlite: a valid database with none of the list tables.
            Database::exec(d, QStringLiteral("CREATE TABLE tb_account (id INTEGER PRIMARY KEY, nome TEXT)"));
            break;
        }
    }
    Database::close(conn);
}

class FormatCheck : public ::testing::TestWithParam<FormatCase>
{
};

} // namespace

TEST_P(FormatCheck, GivesTheExpectedAnswer)
{
    const FormatCase& c = GetParam();
    const QString file = scratch("list.mdb");
    writeFixture(file, c.fixture);
    // Reads the file's bytes before the check; a file that cannot be opened gives an empty array.
    const QByteArray before = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString reason;
    EXPECT_EQ(ListDatabaseSchema::ControllaFormatoDB(file, &reason), QString::fromLatin1(c.expected));
    // OldVersion is the one answer other than OK that gives no reason; every format error must
    // fill in its reason.
    EXPECT_EQ(!reason.isEmpty(), c.reason) << reason.toStdString();
    // The check leaves the file as it was and no connection behind.
    QFile after(file);
    if (after.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(after.readAll(), before);
    }
    // Any connection the check opened, named with ControllaFormatoDB at the start, must be gone
    // afterwards.
    for (const QString& name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith(QStringLiteral("ControllaFormatoDB")));
}

// Only a full list answers OK, and only the extra tb_blocklist gives the old-version answer;
// everything else, down to a missing file, is a format error.
INSTANTIATE_TEST_SUITE_P(
    Files, FormatCheck,
    ::testing::Values(FormatCase{"GoodList", Fixture::GoodList, "OK", false},
                      FormatCase{"OldVersion", Fixture::OldVersion, "Database Old Version", false},
                      FormatCase{"NoSubscribe", Fixture::NoSubscribe, "Database Format Error", true},
                      FormatCase{"NoSubscribeWithBlockList", Fixture::NoSubscribeOld, "Database Format Error", true},
                      FormatCase{"OtherSqlite", Fixture::OtherSqlite, "Database Format Error", true},
                      FormatCase{"TextFile", Fixture::TextFile, "Database Format Error", true},
                      FormatCase{"EmptyFile", Fixture::EmptyFile, "Database Format Error", true},
                      FormatCase{"Missing", Fixture::Missing, "Database Format Error", true}),
    testsupport::CaseName());

// The 4.06 upgrade.
namespace {

// hasId and hasNome say whether the rebuilt old table already has delete_group_id and
// delete_group_nome; added is what AggiornoDatabaseVer406 must return, in that order.
struct UpgradeCase
{
    const char* name;
    bool hasId;
    bool hasNome;
    QStringList added;
};

class Upgrade406 : public ::testing::TestWithParam<UpgradeCase>
{
protected:
    void TearDown() override
    {
        db = QSqlDatabase();
        Database::close(Conn);
    }
    QSqlDatabase db;
};

} // namespace

TEST_P(Upgrade406, AddsOnlyTheMissingColumnsOnce)
{
    const UpgradeCase& c = GetParam();
    db = Database::open(scratch("old.mdb"), Conn);
    ListDatabaseSchema::create(db);
    // Rebuild the recipient table as an older list had it.
    Database::exec(db, QStringLiteral("DROP TABLE tb_destinatari"));
    // Only id, id_grp, sel and email, plus whichever of the two columns the case asks for.
    QString ddl = QStringLiteral("CREATE TABLE tb_destinatari (id INTEGER PRIMARY KEY AUTOINCREMENT, id_grp INTEGER, "
                                 "sel INTEGER, email TEXT");
    if (c.hasId)
        ddl += QStringLiteral(", delete_group_id INTEGER");
    if (c.hasNome)
        ddl += QStringLiteral(", delete_group_nome TEXT");
    ddl += u')';
    Database::exec(db, ddl);
    // A row added before the upgrade must still be there after it.
    Database::exec(db, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (0, 1, 'a@b.it')"));

    EXPECT_EQ(ListDatabaseSchema::AggiornoDatabaseVer406(db), c.added);
    EXPECT_TRUE(Database::hasColumn(db, QStringLiteral("tb_destinatari"), QStringLiteral("delete_group_id")));
    EXPECT_TRUE(Database::hasColumn(db, QStringLiteral("tb_destinatari"), QStringLiteral("delete_group_nome")));
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT email FROM tb_destinatari")).toString(),
              QStringLiteral("a@b.it"));
    // A second start adds nothing.
    EXPECT_TRUE(ListDatabaseSchema::AggiornoDatabaseVer406(db).isEmpty());
}

// Each mix of present and absent columns maps to the list of columns added; an up-to-date table
// gets none.
INSTANTIATE_TEST_SUITE_P(
    Lists, Upgrade406,
    ::testing::Values(UpgradeCase{"NeitherColumn",
                                  false,
                                  false,
                                  {QStringLiteral("delete_group_id"), QStringLiteral("delete_group_nome")}},
                      UpgradeCase{"OnlyGroupId", true, false, {QStringLiteral("delete_group_nome")}},
                      UpgradeCase{"OnlyGroupName", false, true, {QStringLiteral("delete_group_id")}},
                      UpgradeCase{"UpToDate", true, true, {}}),
    testsupport::CaseName());

TEST_F(ListDatabaseTest, UpgradeOfAFileWithoutRecipientTableFailsAndChangesNothing)
{
    db = Database::open(scratch("other.mdb"), Conn);
    Database::exec(db, QStringLiteral("CREATE TABLE t (x INTEGER)"));
    // A file without tb_destinatari makes the upgrade throw DatabaseError and leaves t as the only
    // table, so nothing is created along the way.
    EXPECT_THROW(ListDatabaseSchema::AggiornoDatabaseVer406(db), platform::DatabaseError);
    EXPECT_EQ(Database::tables(db), QStringList{QStringLiteral("t")});
}

TEST_F(ListDatabaseTest, MissingIndexesAreAddedAndUnknownColumnsSkipped)
{
    db = Database::open(scratch("foreign.mdb"), Conn);
    // A list made elsewhere: the tables without the indexes and without id_grp_v3.
    Database::exec(db, QStringLiteral("CREATE TABLE tb_destinatari (id INTEGER PRIMARY KEY AUTOINCREMENT, id_grp "
                                      "INTEGER, sel INTEGER, email TEXT, rgs TEXT)"));
    Database::exec(db, QStringLiteral("CREATE TABLE tb_gruppi (id INTEGER PRIMARY KEY, nome TEXT, id_up INTEGER, "
                                      "id_v3 INTEGER)"));
    Database::exec(db, QStringLiteral("CREATE TABLE tb_subscribe (id INTEGER PRIMARY KEY, email TEXT)"));
    // ensureIndexes returns the indexes it could not make. Here only the one that needs id_grp_v3
    // fails, since that column is missing, and the others are created.
    const QStringList failed = ListDatabaseSchema::ensureIndexes(db);
    EXPECT_EQ(failed.size(), 1) << failed.join(u'\n').toStdString();
    const QStringList indexes = [this] {
        QStringList names;
        QSqlQuery q = Database::exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }();
    EXPECT_TRUE(indexes.contains(QStringLiteral("ix_destinatari_grp_id_sel")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("ix_destinatari_email")));
    EXPECT_FALSE(indexes.contains(QStringLiteral("ix_destinatari_grp_v3")));
    // Running again finds them all in place.
    EXPECT_EQ(ListDatabaseSchema::ensureIndexes(db).size(), 1);
}

TEST_F(ListDatabaseTest, IndexesOfEarlierListsGiveWayToTheOnesServingThem)
{
    db = Database::open(scratch("earlier.mdb"), Conn);
    ListDatabaseSchema::create(db);
    Database::exec(db, QStringLiteral("DROP INDEX ix_destinatari_grp_id_sel"));
    Database::exec(db, QStringLiteral("DROP INDEX ix_destinatari_email"));
    // Older index shapes: (id_grp, sel), (id_grp, id), (email, id_grp) and (id_grp, email), with
    // the two current indexes dropped.
    Database::exec(db, QStringLiteral("CREATE INDEX ix_destinatari_grp_sel ON tb_destinatari (id_grp, sel)"));
    Database::exec(db, QStringLiteral("CREATE INDEX ix_destinatari_grp_id ON tb_destinatari (id_grp, id)"));
    Database::exec(db, QStringLiteral("CREATE INDEX ix_destinatari_email_grp ON tb_destinatari (email, id_grp)"));
    Database::exec(db, QStringLiteral("CREATE INDEX ix_destinatari_grp_email ON tb_destinatari (id_grp, email)"));
    // The same address in folders 0 and -2, so no index may make email unique.
    Database::exec(db,
                   QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (0, 'a@b.it'), (-2, 'a@b.it')"));

    // Every replacement succeeds, so nothing is reported as failed.
    EXPECT_TRUE(ListDatabaseSchema::ensureIndexes(db).isEmpty());

    QStringList names;
    QSqlQuery q = Database::exec(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tb_destinatari'"));
    while (q.next())
        names << q.value(0).toString();
    names.sort();
    // Exactly four indexes remain on the table: each older one is gone and the current ones are
    // back.
    EXPECT_EQ(names, (QStringList{QStringLiteral("ix_destinatari_email"), QStringLiteral("ix_destinatari_grp_id_sel"),
                                  QStringLiteral("ix_destinatari_grp_rgs"), QStringLiteral("ix_destinatari_grp_v3")}));
    // After the indexes change, the upper-case address still finds both rows.
    EXPECT_EQ(
        Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE email = 'A@B.IT'")).toLongLong(),
        2);
}
