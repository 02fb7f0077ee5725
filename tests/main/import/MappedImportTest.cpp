/*
 * Exercises MappedImport end to end against the fixture's database. Each test builds a Request (a
 * source, links from a source field to a target column, and a target key "K" plus a group id),
 * runs it with a stop flag, and then reads back the stored rows through the fixture helpers
 * emails, column and count. Text files cover quoting, encodings, only-new matching, refusals, new
 * group names and stopping; Excel, Access and ODBC sources follow. Parameterized cases then check
 * SqlServerConnection::build and ValueRules::prepare on their own. Tests that need an external
 * tool, driver or shared file skip when it is absent.
 */
#include "main/import/MappedImport.h"
#include "main/import/AccessSource.h"
#include "main/import/ExcelSource.h"
#include "main/import/ImportTypes.h"
#include "main/import/OdbcSource.h"
#include "main/import/ValueRules.h"
#include "platform/Database.h"
#include "tests/main/import/ImportFixture.h"
#include "tests/support/CaseName.h"

#include <QProcess>
#include <QSqlQuery>

using platform::Database;

namespace {

// Each test gets its own fresh group, and textRequest aims at it, so the per-group checks see only
// that test's import.
class MappedImportTest : public ImportFixture
{
protected:
    // A text source with links by position.
    MappedImport::Request textRequest(const QString& path, const QString& separator, int fieldCount,
                                      QList<QPair<int, const char*>> links)
    {
        // Links go by position: the pair {2, "tel"} gives source name "2", index 2 and target
        // column "tel".
        MappedImport::Request r;
        r.source.kind = SourceChoice::Kind::Text;
        r.source.path = path;
        r.source.separator = separator;
        r.sourceFieldCount = fieldCount;
        for (const auto& l : links)
            r.links.append({QString::number(l.first), l.first, QString::fromLatin1(l.second)});
        // The target key is "K" followed by the group id, e.g. "K5" for group 5; tests that import
        // elsewhere overwrite it afterwards.
        r.target.selectedKey = QStringLiteral("K%1").arg(group);
        return r;
    }

    ImportResult run(const MappedImport::Request& r)
    {
        // The flag is never set, so the run ends only by completing or failing.
        std::atomic_bool stop{false};
        return MappedImport::run(db, r, stop);
    }

    void SetUp() override
    {
        ImportFixture::SetUp();
        // The group is added only after the base SetUp has run.
        group = addGroup(QStringLiteral("Clienti"));
    }

    // Zero until SetUp has run.
    qint64 group = 0;
};

} // namespace

TEST_F(MappedImportTest, CsvValuesFollowTheRulesAndTheHeaderIsNotARecipient)
{
    const QString path =
        writeFile(QStringLiteral("in.csv"), QByteArray("Email;Company;Phone\r\n"
                                                       "  a@x.it  ;\"  Rossi; Bianchi  \";0123456789012345678\r\n"
                                                       "\"b@x.it; c@x.it\";\"Quote \"\"Q\"\" Ltd\";1\r\n"
                                                       "short-line\r\n"
                                                       "\r\n"
                                                       "d@x.it;") +
                                                QByteArray(100, 'R') + ";2\r\n");
    // The phone "0123456789012345678" is cut to its first 15 characters.
    const ImportResult r = run(textRequest(path, QStringLiteral(";"), 3, {{0, "email"}, {1, "rgs"}, {2, "tel"}}));
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(emails(group),
              (QStringList{QStringLiteral("a@x.it"), QStringLiteral("b@x.it"), QStringLiteral("d@x.it")}));
    EXPECT_EQ(column(QStringLiteral("rgs"), group),
              (QStringList{QStringLiteral("Rossi; Bianchi"), QStringLiteral("Quote \"Q\" Ltd"), QString(70, u'R')}));
    EXPECT_EQ(column(QStringLiteral("tel"), group),
              (QStringList{QStringLiteral("012345678901234"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(r.inserted, 3);
    // Only "short-line" fails, so the empty line is skipped rather than failed.
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.failedRows, QList<qint64>{4});
    // The header line gives field names only and is never stored as a row.
    EXPECT_EQ(count(QStringLiteral("email = 'Email'")), 0);
}

// The same two lines are written as UTF-16, UTF-8 and the fixture's ANSI form, and each must
// decode to the same accented values.
TEST_F(MappedImportTest, TextFilesOfEveryEncodingGiveTheSameRows)
{
    const QString text = QString::fromUtf8("mail|città\r\nà@x.it|Forlì\r\n");
    const struct
    {
        const char* name;
        QByteArray bytes;
    } files[] = {{"utf16.txt", utf16(text)}, {"utf8.txt", text.toUtf8()}, {"ansi.txt", ansi(text)}};
    for (const auto& f : files) {
        // One group per file keeps the three imports apart, so every check sees exactly one row.
        const qint64 g = addGroup(QString::fromLatin1(f.name));
        MappedImport::Request req = textRequest(writeFile(QString::fromLatin1(f.name), f.bytes), QStringLiteral("|"), 2,
                                                {{0, "email"}, {1, "loc"}});
        req.target.selectedKey = QStringLiteral("K%1").arg(g);
        ASSERT_TRUE(run(req).completed()) << f.name;
        EXPECT_EQ(column(QStringLiteral("loc"), g), QStringList{QString::fromUtf8("Forlì")}) << f.name;
        EXPECT_EQ(emails(g), QStringList{QString::fromUtf8("à@x.it")}) << f.name;
    }
}

TEST_F(MappedImportTest, OnlyNewLeavesOutAddressesOfEveryFolderAndRepeats)
{
    const qint64 other = addGroup(QStringLiteral("Altro"));
    addRow(0, {{QStringLiteral("email"), QStringLiteral("root@x.it")}});
    addRow(other, {{QStringLiteral("email"), QStringLiteral("group@x.it")}});
    addRow(-1, {{QStringLiteral("email"), QStringLiteral("bin@x.it")}});
    addRow(-2, {{QStringLiteral("email"), QStringLiteral("blocked@x.it")}});
    addRow(-3, {{QStringLiteral("email"), QStringLiteral("new@x.it")}});
    addRow(other, {{QStringLiteral("email"), QString::fromUtf8("NICOLÒ@x.it")}});
    const QString path = writeFile(QStringLiteral("in.csv"), "Email\r\n"
                                                             "nicol\xc3\xb2@X.it\r\n"
                                                             "\xc3\xa8ve@x.it\r\n"
                                                             "\xc3\x88VE@x.it\r\n"
                                                             "ROOT@x.it\r\n"
                                                             "\"group@X.IT\"\r\n"
                                                             " bin@x.it \r\n"
                                                             "blocked@x.it; other@x.it\r\n"
                                                             "new@x.it\r\n"
                                                             "fresh@x.it\r\n"
                                                             "Fresh@x.it\r\n"
                                                             "fresh@x.it \r\n");
    MappedImport::Request req = textRequest(path, QStringLiteral(";"), 1, {{0, "email"}});
    req.mode = ImportTypes::ModeOnlyNew;
    const ImportResult r = run(req);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    // The first spelling found in the file is the one stored.
    EXPECT_EQ(emails(group), (QStringList{QString::fromUtf8("\xc3\xa8ve@x.it"), QStringLiteral("fresh@x.it")}));
    // Repeats within the same file count as existing, just as matches against stored rows do.
    EXPECT_EQ(r.existing, 9);
    // Every row again, in mode 0.
    req.mode = ImportTypes::ModeAll;
    // ModeAll does no matching, so all 11 rows go in, even those that now exist.
    EXPECT_EQ(run(req).inserted, 11);
}

// Every case must be refused before any row or group is written.
TEST_F(MappedImportTest, RefusalsBeforeAnythingChanges)
{
    const QString path = writeFile(QStringLiteral("in.csv"), "Email\r\na@x.it\r\n");
    MappedImport::Request noLink = textRequest(path, QStringLiteral(";"), 1, {});
    // A request without any link is refused.
    EXPECT_EQ(MappedImport::check(noLink), MappedImport::Refusal::NoLink);
    MappedImport::Request noEmail = textRequest(path, QStringLiteral(";"), 1, {{0, "nom"}});
    // Only-new matches on the email column, so it needs a link to email.
    noEmail.mode = ImportTypes::ModeOnlyNew;
    EXPECT_EQ(MappedImport::check(noEmail), MappedImport::Refusal::NoEmailLink);
    EXPECT_TRUE(run(noEmail).failedRun());

    // These four keys are refused as special folders, both by the target check and by run.
    for (const char* key : {"C0", "B0", "S0", "T0"}) {
        MappedImport::Request special = textRequest(path, QStringLiteral(";"), 1, {{0, "email"}});
        special.target.selectedKey = QString::fromLatin1(key);
        EXPECT_EQ(special.target.check(), ImportTarget::Refusal::SpecialFolder) << key;
        EXPECT_TRUE(run(special).failedRun()) << key;
    }
    MappedImport::Request blank = textRequest(path, QStringLiteral(";"), 1, {{0, "email"}});
    blank.target.newGroup = true;
    // A name made only of blanks counts as empty.
    blank.target.newGroupName = QStringLiteral("   ");
    EXPECT_EQ(blank.target.check(), ImportTarget::Refusal::EmptyName);
    EXPECT_TRUE(run(blank).failedRun());

    // The file does not exist, and the target asks for a new group.
    MappedImport::Request missing =
        textRequest(scratch(QStringLiteral("gone.csv")), QStringLiteral(";"), 1, {{0, "email"}});
    missing.target.newGroup = true;
    missing.target.newGroupName = QStringLiteral("Nuovo");
    const ImportResult r = run(missing);
    EXPECT_TRUE(r.failedRun());
    // The error names the file that could not be read.
    EXPECT_TRUE(r.error.contains(QStringLiteral("gone.csv")));
    EXPECT_EQ(count(), 0);
    // Only the group made in SetUp exists, so the new group "Nuovo" was never created when the
    // source failed.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_gruppi")).toInt(), 1);
}

TEST_F(MappedImportTest, NewGroupNameIsTrimmedAndCut)
{
    const QString path = writeFile(QStringLiteral("in.csv"), "Email\r\na@x.it\r\n");
    MappedImport::Request req = textRequest(path, QStringLiteral(";"), 1, {{0, "email"}});
    req.target.newGroup = true;
    // 64 characters: 60 G's with two blanks on each side.
    req.target.newGroupName = QStringLiteral("  ") + QString(60, u'G') + QStringLiteral("  ");
    const ImportResult r = run(req);
    ASSERT_TRUE(r.completed());
    EXPECT_TRUE(r.groupCreated);
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT nome FROM tb_gruppi WHERE id = ?"), {r.groupId}).toString(),
              QString(50, u'G'));
    EXPECT_EQ(emails(r.groupId), QStringList{QStringLiteral("a@x.it")});
}

TEST_F(MappedImportTest, StopKeepsTheRowsBeforeIt)
{
    QByteArray bytes = "Email\r\n";
    for (int i = 0; i < 5000; ++i)
        bytes += "m" + QByteArray::number(i) + "@x.it\r\n";
    const QString path = writeFile(QStringLiteral("many.csv"), bytes);
    std::atomic_bool stop{false};
    int calls = 0;
    const ImportResult r =
        MappedImport::run(db, textRequest(path, QStringLiteral(";"), 1, {{0, "email"}}), stop, [&](qint64, qint64) {
            if (++calls == 2)
                stop = true;
        });
    EXPECT_TRUE(r.stopped());
    // With the stop set on the second progress call, exactly the first 1024 rows stay stored and
    // none after them.
    EXPECT_EQ(r.inserted, 1024);
    const QStringList got = emails(group);
    ASSERT_EQ(got.size(), 1024);
    EXPECT_EQ(got.first(), QStringLiteral("m0@x.it"));
    EXPECT_EQ(got.last(), QStringLiteral("m1023@x.it"));
}

// The workbook is generated by python3 with xlwt, and the test skips when that fails.
TEST_F(MappedImportTest, ExcelSheetImportsThroughItsHeaderRow)
{
    const QString xls = scratch(QStringLiteral("book.xls"));
    const QString script = QStringLiteral(
        "import sys, xlwt\n"
        "b = xlwt.Workbook()\n"
        "s = b.add_sheet('Contatti')\n"
        "for c, v in enumerate(['Mail', 'Ragione', 'Numero']): s.write(0, c, v)\n"
        "s.write(1, 0, ' uno@x.it ; due@x.it'); s.write(1, 1, 'Caff\\u00e8 Srl'); s.write(1, 2, 3331234567)\n"
        "s.write(2, 0, 'tre@x.it'); s.write(2, 2, 12)\n"
        "b.add_sheet('Vuoto')\n"
        "b.save(sys.argv[1])\n");
    // The script writes a header row and two data rows on sheet "Contatti", then an empty second
    // sheet "Vuoto".
    const int rc = QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xls});
    if (rc != 0)
        GTEST_SKIP() << "python3-xlwt is not installed, no .xls fixture can be made";
    QList<SourceObject> sheets;
    QString error;
    ASSERT_TRUE(ExcelSource::listSheets(xls, &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets.at(0).name, QStringLiteral("Contatti"));
    // Sheet keys are "K", the 1-based sheet position, "_" and the sheet name.
    EXPECT_EQ(sheets.at(0).key, QStringLiteral("K1_Contatti"));
    EXPECT_EQ(sheets.at(1).key, QStringLiteral("K2_Vuoto"));

    MappedImport::Request req;
    // The fields are, in order, the source kind, the file path, an empty field, the sheet name and
    // an empty connection string.
    req.source = {SourceChoice::Kind::Excel, xls, {}, QStringLiteral("Contatti"), {}};
    req.links = {{QStringLiteral("Mail"), 0, QStringLiteral("email")},
                 {QStringLiteral("Ragione"), 1, QStringLiteral("rgs")},
                 {QStringLiteral("Numero"), 2, QStringLiteral("cell")}};
    req.target.selectedKey = QStringLiteral("K%1").arg(group);
    const ImportResult r = run(req);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(emails(group), (QStringList{QStringLiteral("uno@x.it"), QStringLiteral("tre@x.it")}));
    // A cell never written (row 2, column 1) is stored as an empty value.
    EXPECT_EQ(column(QStringLiteral("rgs"), group), (QStringList{QString::fromUtf8("Caffè Srl"), QString()}));
    // Numeric cells are stored as plain integer text, e.g. 3331234567 and 12.
    EXPECT_EQ(column(QStringLiteral("cell"), group), (QStringList{QStringLiteral("3331234567"), QStringLiteral("12")}));

    ExcelSource bad(scratch(QStringLiteral("none.xls")), QStringLiteral("x"));
    // Opening a workbook that does not exist fails.
    EXPECT_FALSE(bad.open(&error));
}

TEST_F(MappedImportTest, AccessTablesAreListedAndImported)
{
    // An empty path means the shared file is missing, and the test skips.
    const QString mdb = sharedFixture(QStringLiteral("access"), QStringLiteral("nwind.mdb"));
    if (mdb.isEmpty())
        GTEST_SKIP() << "../shared/fixtures/access/nwind.mdb is not there";
    QList<SourceObject> tables;
    QString error;
    ASSERT_TRUE(AccessSource::listTables(mdb, &tables, &error)) << error.toStdString();
    QStringList names;
    for (const SourceObject& t : tables) {
        names << t.name;
        // System tables are left out of the list.
        EXPECT_FALSE(SourceObjects::isSystemName(t.name));
        EXPECT_TRUE(t.key.startsWith(u'K') && t.key.endsWith(t.name + u'_')) << t.key.toStdString();
    }
    ASSERT_TRUE(names.contains(QStringLiteral("Customers"))) << names.join(u',').toStdString();

    AccessSource customers(mdb, QStringLiteral("Customers"));
    ASSERT_TRUE(customers.open(&error)) << error.toStdString();
    // progressTotal is the table's row count, and every row is expected to be imported.
    const qint64 rows = customers.progressTotal();
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(customers.columns().contains(QStringLiteral("CompanyName")));

    MappedImport::Request req;
    req.source = {SourceChoice::Kind::Access, mdb, {}, QStringLiteral("Customers"), {}};
    // Links name the Access columns, and the indexes give their positions among the table's
    // columns.
    req.links = {{QStringLiteral("CompanyName"), 1, QStringLiteral("rgs")},
                 {QStringLiteral("City"), 5, QStringLiteral("loc")}};
    req.target.selectedKey = QStringLiteral("K%1").arg(group);
    const ImportResult r = run(req);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(r.inserted, rows);
    // Every row got a non-empty rgs from CompanyName.
    EXPECT_EQ(count(QStringLiteral("id_grp = ? AND length(rgs) > 0"), {group}), rows);
}

// Reads every row of the first table in an older .mdb and in an .accdb file. Each row must hold
// one value per column, and the number of rows read must match progressTotal.
TEST_F(MappedImportTest, AccessFilesOfOtherVersionsOpen)
{
    for (const char* name : {"DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        const QString path = sharedFixture(QStringLiteral("access"), QString::fromLatin1(name));
        // A missing file skips the whole test, including the files that follow it in the loop.
        if (path.isEmpty())
            GTEST_SKIP() << "../shared/fixtures/access/" << name << " is not there";
        QList<SourceObject> tables;
        QString error;
        ASSERT_TRUE(AccessSource::listTables(path, &tables, &error)) << name << error.toStdString();
        ASSERT_FALSE(tables.isEmpty()) << name;
        AccessSource source(path, tables.first().name);
        ASSERT_TRUE(source.open(&error)) << name << error.toStdString();
        QStringList row;
        qint64 n = 0;
        // next is called until it reports something other than a row.
        while (source.next(&row) == RowSource::Next::Row) {
            EXPECT_EQ(row.size(), source.columns().size());
            ++n;
        }
        EXPECT_EQ(n, source.progressTotal()) << name;
    }
    QString error;
    // Opening a missing file fails, and so does listing a text file named .mdb.
    AccessSource notThere(scratch(QStringLiteral("none.mdb")), QStringLiteral("t"));
    EXPECT_FALSE(notThere.open(&error));
    const QString text = writeFile(QStringLiteral("fake.mdb"), "not a database");
    QList<SourceObject> tables;
    EXPECT_FALSE(AccessSource::listTables(text, &tables, &error));
}

TEST_F(MappedImportTest, OdbcTablesAreListedAndImported)
{
    // The test skips when Qt lacks its ODBC driver, or when no SQLite ODBC driver is registered.
    if (!OdbcSource::driverAvailable())
        GTEST_SKIP() << "Qt's ODBC driver is not installed";
    const QString source = scratch(QStringLiteral("server.db"));
    {
        QSqlDatabase s = Database::open(source, QStringLiteral("odbc_fixture"));
        Database::exec(s, QStringLiteral("CREATE TABLE Clienti (Mail TEXT, Nome TEXT, Codice INTEGER)"));
        // A table name holding "]" checks how object names are quoted when the table is opened.
        Database::exec(s, QStringLiteral("CREATE TABLE \"Strano ]nome\" (x TEXT)"));
        Database::exec(s, QStringLiteral("CREATE VIEW Attivi AS SELECT * FROM Clienti"));
        // The second row has NULL in Mail and in Codice.
        Database::exec(s, QStringLiteral("INSERT INTO Clienti VALUES ('a@x.it', ' Anna ', 7), (NULL, 'Bruno', NULL)"));
        Database::exec(s, QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    Database::close(QStringLiteral("odbc_fixture"));
    const QString connection = QStringLiteral("DRIVER={SQLite3};Database=") + source + u';';
    QList<SourceObject> objects;
    QString error;
    if (!OdbcSource::listObjects(connection, &objects, &error))
        GTEST_SKIP() << "the SQLite ODBC driver is not registered: " << error.toStdString();
    QStringList keys;
    for (const SourceObject& o : objects)
        keys << o.key;
    // Objects are listed sorted by name, with keys numbered from 1, and views come back alongside
    // tables.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("K1_Attivi"), QStringLiteral("K2_Clienti"),
                                 QStringLiteral("K3_Strano ]nome")}));
    EXPECT_EQ(objects.at(0).kind, SourceObject::Kind::View);
    EXPECT_EQ(objects.at(1).kind, SourceObject::Kind::Table);

    MappedImport::Request req;
    req.source = {SourceChoice::Kind::Odbc, {}, {}, QStringLiteral("Clienti"), connection};
    req.links = {{QStringLiteral("Mail"), 0, QStringLiteral("email")},
                 {QStringLiteral("Nome"), 1, QStringLiteral("nom")},
                 {QStringLiteral("Codice"), 2, QStringLiteral("campo1")}};
    req.target.selectedKey = QStringLiteral("K%1").arg(group);
    const ImportResult r = run(req);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    // NULL values come through as empty text.
    EXPECT_EQ(emails(group), (QStringList{QStringLiteral("a@x.it"), QString()}));
    // " Anna " is trimmed.
    EXPECT_EQ(column(QStringLiteral("nom"), group), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bruno")}));
    // The integer 7 is stored as "7".
    EXPECT_EQ(column(QStringLiteral("campo1"), group), (QStringList{QStringLiteral("7"), QString()}));

    // A table name with a quote character is escaped, not cut short.
    OdbcSource odd(connection, QStringLiteral("Strano ]nome"));
    EXPECT_TRUE(odd.open(&error)) << error.toStdString();
}

namespace {

// One connection text case. auth is 1 for a login with user and password; 0 and -1 both give a
// trusted connection, which leaves user and password out.
struct ConnectionCase
{
    const char* name;
    const char* server;
    int auth;
    const char* user;
    const char* password;
    const char* database;
    const char* expected;
};

class SqlServerConnectionText : public ::testing::TestWithParam<ConnectionCase>
{
};

} // namespace

TEST_P(SqlServerConnectionText, IsBuiltWithQuotedValues)
{
    const ConnectionCase& c = GetParam();
    EXPECT_EQ(SqlServerConnection::build(QString::fromUtf8(c.server), c.auth, QString::fromUtf8(c.user),
                                         QString::fromUtf8(c.password), QString::fromUtf8(c.database)),
              QString::fromUtf8(c.expected));
}

// Each value sits in braces, so a ";" inside it cannot start a new key, and a "}" inside it is
// doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerConnectionText,
    ::testing::Values(ConnectionCase{"Login", "srv\\SQL", 1, "sa", "pw", "Clienti",
                                     "DRIVER={FreeTDS};SERVER={srv\\SQL};DATABASE={Clienti};UID={sa};PWD={pw};"},
                      ConnectionCase{"SemicolonsStayInsideTheValue", "srv", 1, "u;x=1", "p;DRIVER=evil", "d",
                                     "DRIVER={FreeTDS};SERVER={srv};DATABASE={d};UID={u;x=1};PWD={p;DRIVER=evil};"},
                      ConnectionCase{"ClosingBraceDoubled", "srv", 1, "u", "a}b", "d",
                                     "DRIVER={FreeTDS};SERVER={srv};DATABASE={d};UID={u};PWD={a}}b};"},
                      ConnectionCase{"Integrated", "srv", 0, "ignored", "ignored", "d",
                                     "DRIVER={FreeTDS};SERVER={srv};DATABASE={d};Trusted_Connection=Yes;"},
                      ConnectionCase{"NoAuthChosenIsIntegrated", "srv", -1, "u", "p", "d",
                                     "DRIVER={FreeTDS};SERVER={srv};DATABASE={d};Trusted_Connection=Yes;"}),
    testsupport::CaseName());

// KRB5CCNAME points at a credential cache that does not exist, so integrated login must be refused
// with a reason that mentions Kerberos. The old value, or its absence, is restored after the
// checks.
TEST(SqlServerIntegratedLogin, IsRefusedWithoutAKerberosTicket)
{
    const QByteArray saved = qgetenv("KRB5CCNAME");
    qputenv("KRB5CCNAME", "FILE:/nonexistent/krb5cc_test");
    QString why;
    EXPECT_FALSE(SqlServerConnection::integratedLoginAvailable(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("Kerberos")));
    if (saved.isNull())
        qunsetenv("KRB5CCNAME");
    else
        qputenv("KRB5CCNAME", saved);
}

namespace {

// One ValueRules::prepare case: the raw value, the target column, that column's width, whether
// text-file quoting rules apply, and the stored result.
struct ValueCase
{
    const char* name;
    const char* value;
    const char* column;
    int width;
    bool textRule;
    const char* expected;
};

class ValueRuleCases : public ::testing::TestWithParam<ValueCase>
{
};

} // namespace

TEST_P(ValueRuleCases, PrepareTheStoredValue)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(ValueRules::prepare(QString::fromUtf8(c.value), QString::fromLatin1(c.column), c.width, c.textRule),
              QString::fromUtf8(c.expected));
}

// Trimming comes before cutting, so "   abcdefghijk" at width 10 gives "abcdefghij". Outer quotes
// are stripped and doubled quotes halved only when textRule is set. In the email column only the
// first address before ";" is kept; in other columns the semicolon stays.
INSTANTIATE_TEST_SUITE_P(
    Rules, ValueRuleCases,
    ::testing::Values(ValueCase{"Trimmed", "  Rossi  ", "rgs", 70, true, "Rossi"},
                      ValueCase{"CutToWidth", "0123456789012345678", "tel", 15, true, "012345678901234"},
                      ValueCase{"CutAfterTrim", "   abcdefghijk", "cap", 10, false, "abcdefghij"},
                      ValueCase{"QuotedWithBlanksOutside", "  \"a \"\"b\"\" c\"  ", "nom", 70, true, "a \"b\" c"},
                      ValueCase{"InnerQuotesAreText", "Bar \"Sport\"", "rgs", 70, true, "Bar \"Sport\""},
                      ValueCase{"DatabaseKeepsQuotes", "\"x\"", "rgs", 70, false, "\"x\""},
                      ValueCase{"EmailFirstAddress", " a@x.it ; b@x.it", "email", 255, false, "a@x.it"},
                      ValueCase{"EmailFirstAddressText", "\"a@x.it;b@x.it\"", "email", 255, true, "a@x.it"},
                      ValueCase{"SemicolonKeptOutsideEmail", "a;b", "campo1", 255, true, "a;b"},
                      ValueCase{"Accents", " Città ", "loc", 70, true, "Città"},
                      ValueCase{"Empty", "   ", "nom", 70, true, ""}),
    testsupport::CaseName());
