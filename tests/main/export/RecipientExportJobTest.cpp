/*
 * Runs RecipientExportJob directly, with no window, on the fixture's list database. It checks the
 * bytes or the CONTACTS rows written for each kind and scope. exportTo builds a job with the
 * Italian locale and the scratch template path, then returns the RunResult of run(). The tests
 * cover which groups and rows are exported, CSV quoting and date formats, UTF-16 output with a
 * byte order mark, the database copy made from the template, stopping through the progress signal,
 * and refused or failing targets.
 */
#include "main/export/RecipientExportJob.h"
#include "main/export/ExportFormat.h"
#include "main/export/ExportTemplate.h"
#include "platform/Database.h"
#include "tests/main/export/ListFixture.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

using Kind = RecipientExportJob::Kind;
using Scope = RecipientExportJob::Scope;

namespace {

// The Italian locale fixes the expected date text. For example, 2024-03-07 is written as 07/03/24.
const QLocale kItalian(QLocale::Italian, QLocale::Italy);

class RecipientExportTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // The template path starts out absent.
        // DatabaseExportCopiesTheTemplateAndKeepsValuesAsStored checks that the export creates it.
        templatePath = scratch(ExportTemplate::FileName);
    }

    RunResult exportTo(Kind kind, Scope scope, const QString& target)
    {
        RecipientExportJob job(kind, scope, file, target);
        job.setLocale(kItalian);
        job.setTemplatePath(templatePath);
        // run() returns only when the export is over. The tests here need no signal wait.
        return job.run();
    }

    // Rows of CONTACTS in an exported database, fields joined by "|", NULL as "<null>".
    QStringList contacts(const QString& path, const QString& columns = QStringLiteral("*"))
    {
        QStringList rows;
        {
            // The inner block ends the query and the handle before Database::close removes the
            // contacts connection.
            QSqlDatabase out = platform::Database::openExisting(path, QStringLiteral("contacts"));
            QSqlQuery q = platform::Database::exec(out, QStringLiteral("SELECT %1 FROM CONTACTS").arg(columns));
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                rows << fields.join(u'|');
            }
        }
        platform::Database::close(QStringLiteral("contacts"));
        return rows;
    }

    QString templatePath;
};

} // namespace

// Groups 1, 2, 0 and 3 are exported, and -1, -2 and -3 are not, which makes 4 processed rows. The
// NULL address gives an empty line. Outer spaces are trimmed, but the inner tab is kept.
TEST_F(RecipientExportTest, TextFileHoldsOneTrimmedAddressALineOfTheGroupsOnly)
{
    addEmail(1, QStringLiteral("  anna@example.com "));
    addEmail(2, QVariant(QMetaType(QMetaType::QString)));
    addEmail(-1, QStringLiteral("trash@example.com"));
    addEmail(-2, QStringLiteral("blocked@example.com"));
    addEmail(-3, QStringLiteral("new@example.com"));
    addEmail(0, QStringLiteral("Zoë\t@example.com"));
    addEmail(3, QStringLiteral("anna@example.com")); // the same address in a second group: a second line

    const QString out = scratch(QStringLiteral("out.txt"));
    const RunResult r = exportTo(Kind::Text, Scope::All, out);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(r.processed, 4);
    EXPECT_EQ(readBytes(out),
              utf16(QStringLiteral("anna@example.com\r\n\r\nZoë\t@example.com\r\nanna@example.com\r\n")));
}

TEST_F(RecipientExportTest, SelectedExportTakesSelectedRowsOfTheGroupsOnly)
{
    addRow(1, {{QStringLiteral("email"), QStringLiteral("a@x.it")}, {QStringLiteral("sel"), 1}});
    addRow(1, {{QStringLiteral("email"), QStringLiteral("b@x.it")}, {QStringLiteral("sel"), 0}});
    addRow(-1, {{QStringLiteral("email"), QStringLiteral("c@x.it")}, {QStringLiteral("sel"), 1}});
    addRow(-2, {{QStringLiteral("email"), QStringLiteral("d@x.it")}, {QStringLiteral("sel"), 1}});
    addRow(-3, {{QStringLiteral("email"), QStringLiteral("e@x.it")}, {QStringLiteral("sel"), 1}});
    addRow(2, {{QStringLiteral("email"), QStringLiteral("a@x.it")}, {QStringLiteral("sel"), 1}});

    const QString out = scratch(QStringLiteral("sel.txt"));
    ASSERT_TRUE(exportTo(Kind::Text, Scope::Selected, out).completed());
    EXPECT_EQ(readBytes(out), utf16(QStringLiteral("a@x.it\r\na@x.it\r\n")));
}

TEST_F(RecipientExportTest, CsvQuotesEveryFieldAndDoublesInnerQuotes)
{
    QVariantMap row;
    const QStringList& fields = RecipientFields::exportFields();
    // The first 22 export fields get the values v0 to v21. The lines below then override some of
    // them by name.
    for (int i = 0; i < 22; ++i)
        row[fields.at(i)] = QStringLiteral("v%1").arg(i);
    // The value is trimmed and its inner quotes are doubled. The semicolon stays inside the quoted
    // field.
    row[QStringLiteral("rgs")] = QStringLiteral("  Rossi \"Srl\"; Roma ");
    row[QStringLiteral("ind")] = QStringLiteral("Via Po 1\r\nScala B");
    row[QStringLiteral("nom")] = QStringLiteral("");
    row[QStringLiteral("email")] = QStringLiteral("zoë@example.com");
    // With cap removed it stays NULL, which the CSV writes as "".
    row.remove(QStringLiteral("cap")); // NULL
    row[QStringLiteral("data1")] = QStringLiteral("2024-03-07");
    row[QStringLiteral("data2")] = QStringLiteral("2024-03-07 09:05:00");
    row[QStringLiteral("ora1")] = QStringLiteral("18:30:15");
    // A time stored with the date 1899-12-30 is written as the time alone, 07:00:00. ora3, which
    // is neither a date nor a time, passes through unchanged.
    row[QStringLiteral("ora2")] = QStringLiteral("1899-12-30 07:00:00");
    row[QStringLiteral("ora3")] = QStringLiteral("non è un'ora");
    addRow(1, row);
    // A row with every field NULL becomes 28 empty quoted fields.
    addRow(2); // every field NULL

    const QString out = scratch(QStringLiteral("out.csv"));
    const RunResult r = exportTo(Kind::Csv, Scope::All, out);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();

    // Every field is quoted and followed by a semicolon, the last one too, and then CRLF. The CRLF
    // inside ind stays within its quotes.
    const QString first = QStringLiteral(
        "\"Rossi \"\"Srl\"\"; Roma\";\"v1\";\"v2\";\"\";\"v4\";\"Via Po 1\r\nScala B\";\"\";\"v7\";\"v8\";\"v9\";"
        "\"v10\";\"v11\";\"zoë@example.com\";\"v13\";\"v14\";\"v15\";\"v16\";\"v17\";\"v18\";\"v19\";\"v20\";"
        "\"v21\";\"07/03/24\";\"07/03/24 09:05:00\";\"\";\"18:30:15\";\"07:00:00\";\"non è un'ora\";\r\n");
    QString second;
    for (int i = 0; i < 28; ++i)
        second += QStringLiteral("\"\";");
    second += QStringLiteral("\r\n");
    // This skips the 2-byte order mark and decodes the rest as UTF-16 code units. A mismatch then
    // prints as text before the byte comparison below.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(readBytes(out).constData() + 2),
                                 (readBytes(out).size() - 2) / 2),
              first + second);
    EXPECT_EQ(readBytes(out), utf16(first + second));
}

TEST_F(RecipientExportTest, RegionalFormatOfTheItalianLocale)
{
    // Regional writes ISO dates as day/month/two-digit year, keeps times as they are, and writes a
    // date-time as both. 2024-13-45 is no valid date, so it comes back unchanged. databaseDate
    // keeps only the date part of a date-time, and non-dates pass through.
    const ExportFormat::Regional it(kItalian);
    EXPECT_EQ(it.format(u"2024-12-31"), QStringLiteral("31/12/24"));
    EXPECT_EQ(it.format(u"08:09:10"), QStringLiteral("08:09:10"));
    EXPECT_EQ(it.format(u"2024-12-31T08:09:10"), QStringLiteral("31/12/24 08:09:10"));
    EXPECT_EQ(it.format(u"2024-13-45"), QStringLiteral("2024-13-45"));
    EXPECT_EQ(ExportFormat::databaseDate(u"2024-12-31 08:09:10"), QStringLiteral("2024-12-31"));
    EXPECT_EQ(ExportFormat::databaseDate(u"ieri"), QStringLiteral("ieri"));
}

struct EmptyCase
{
    const char* name;
    Kind kind;
    Scope scope;
};

class EmptyExportTest : public RecipientExportTest, public ::testing::WithParamInterface<EmptyCase>
{
};

// The only row is in group -2, so no row is exported. Each kind writes just the UTF-16
// little-endian byte order mark, FF FE.
TEST_P(EmptyExportTest, NoRowsGivesAFileWithTheByteOrderMarkOnly)
{
    addEmail(-2, QStringLiteral("blocked@example.com"));
    const QString out = scratch(QStringLiteral("empty.out"));
    const RunResult r = exportTo(GetParam().kind, GetParam().scope, out);
    EXPECT_TRUE(r.completed());
    EXPECT_EQ(r.processed, 0);
    EXPECT_EQ(readBytes(out), QByteArray("\xFF\xFE"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyExportTest,
                         ::testing::Values(EmptyCase{"csv_all", Kind::Csv, Scope::All},
                                           EmptyCase{"csv_selected", Kind::Csv, Scope::Selected},
                                           EmptyCase{"text_all", Kind::Text, Scope::All},
                                           EmptyCase{"text_selected", Kind::Text, Scope::Selected}),
                         testsupport::CaseName());

// All 1000 old bytes must be gone, not just overwritten at the front.
TEST_F(RecipientExportTest, ExistingFileIsReplacedWhole)
{
    const QString out = scratch(QStringLiteral("old.txt"));
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'x'));
    }
    addEmail(1, QStringLiteral("a@x.it"));
    ASSERT_TRUE(exportTo(Kind::Text, Scope::All, out).completed());
    EXPECT_EQ(readBytes(out), utf16(QStringLiteral("a@x.it\r\n")));
}

// Values go out as stored: no trimming, empty stays empty and NULL stays NULL. Only data1 loses
// its time, so 2024-03-07 09:05:00 becomes 2024-03-07.
TEST_F(RecipientExportTest, DatabaseExportCopiesTheTemplateAndKeepsValuesAsStored)
{
    QVariantMap row;
    row[QStringLiteral("rgs")] = QStringLiteral("  L'Oréal \"SpA\" ");
    row[QStringLiteral("email")] = QStringLiteral("a@x.it");
    row[QStringLiteral("nom")] = QStringLiteral("");
    row[QStringLiteral("data1")] = QStringLiteral("2024-03-07 09:05:00");
    row[QStringLiteral("data3")] = QStringLiteral("2024-03-08");
    row[QStringLiteral("ora1")] = QStringLiteral("18:30:15");
    addRow(1, row);
    addRow(2); // all NULL: a row of NULLs
    addRow(-2, {{QStringLiteral("email"), QStringLiteral("blocked@x.it")}});

    const QString out = scratch(QStringLiteral("export.mdb"));
    ASSERT_FALSE(QFile::exists(templatePath));
    const RunResult r = exportTo(Kind::Database, Scope::All, out);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(r.processed, 2);
    EXPECT_TRUE(QFile::exists(templatePath)); // provisioned when missing
    EXPECT_EQ(contacts(out, QStringLiteral("rgs, nom, cog, email, data1, data2, data3, ora1")),
              texts({"  L'Oréal \"SpA\" ||<null>|a@x.it|2024-03-07|<null>|2024-03-08|18:30:15",
                     "<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}));
    // A self-contained file: no write-ahead log left beside it.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("-wal")));
    // The first 16 bytes are the SQLite file header.
    EXPECT_EQ(readBytes(out).left(16), QByteArray("SQLite format 3\0", 16));

    // A second export over the same name replaces the file.
    ASSERT_TRUE(exportTo(Kind::Database, Scope::Selected, out).completed());
    // No row has sel set, so the Selected scope yields none. The earlier two rows are gone as
    // well.
    EXPECT_TRUE(contacts(out).isEmpty());
}

TEST_F(RecipientExportTest, TemplateHasTheTwentyEightFieldColumns)
{
    // The created template's CONTACTS columns must equal exportFields, one column per export
    // field, in order.
    ExportTemplate::create(templatePath);
    QSqlDatabase t = platform::Database::openExisting(templatePath, QStringLiteral("tmpl"));
    EXPECT_EQ(platform::Database::columns(t, QStringLiteral("CONTACTS")), RecipientFields::exportFields());
    t = QSqlDatabase();
    platform::Database::close(QStringLiteral("tmpl"));
}

struct StopCase
{
    const char* name;
    Kind kind;
};

class ExportStopTest : public RecipientExportTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(ExportStopTest, StopKeepsTheRowsWrittenAndIsReportedAsAStop)
{
    for (int i = 0; i < 6; ++i)
        addEmail(1, QStringLiteral("r%1@x.it").arg(i));
    const QString out = scratch(QStringLiteral("stopped.out"));
    RecipientExportJob job(GetParam().kind, Scope::All, file, out);
    job.setTemplatePath(templatePath);
    // A progress signal after every row and batches of one make the stop at done == 2 take effect
    // before a third row is written.
    job.setProgressEvery(1);
    job.setBatchSize(1);
    // The handler runs inside run(), on the test's thread. Stopping at done == 2 leaves exactly
    // rows r0 and r1.
    QObject::connect(&job, &RecipientExportJob::progress, &job, [&job](qint64 done, qint64 total) {
        EXPECT_EQ(total, 6);
        if (done == 2)
            job.stop();
    });
    const RunResult r = job.run();
    EXPECT_TRUE(r.stopped());
    EXPECT_EQ(r.processed, 2);
    switch (GetParam().kind) {
    case Kind::Text:
        EXPECT_EQ(readBytes(out), utf16(QStringLiteral("r0@x.it\r\nr1@x.it\r\n")));
        break;
    case Kind::Csv:
        // This counts UTF-16 CRLF pairs: two records written means two line ends.
        EXPECT_EQ(readBytes(out).count(QByteArray("\r\0\n\0", 4)), 2);
        break;
    case Kind::Database:
        EXPECT_EQ(contacts(out, QStringLiteral("email")), texts({"r0@x.it", "r1@x.it"}));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportStopTest,
                         ::testing::Values(StopCase{"csv", Kind::Csv}, StopCase{"text", Kind::Text},
                                           StopCase{"database", Kind::Database}),
                         testsupport::CaseName());

TEST_F(RecipientExportTest, WriteFailuresAreReported)
{
    for (int i = 0; i < 3; ++i)
        addEmail(1, QStringLiteral("r%1@x.it").arg(i));
    // A folder that does not exist makes the open fail, which gives a failed result with an error
    // text.
    const RunResult noFolder = exportTo(Kind::Text, Scope::All, scratch(QStringLiteral("no/such/folder/out.txt")));
    EXPECT_TRUE(noFolder.failed());
    EXPECT_FALSE(noFolder.error.isEmpty());

    // Writes to /dev/full fail for lack of space. This part runs only where that device exists.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        const RunResult full = exportTo(Kind::Csv, Scope::All, QStringLiteral("/dev/full"));
        EXPECT_TRUE(full.failed());
        EXPECT_FALSE(full.error.isEmpty());
    }

    const RunResult noDatabase =
        exportTo(Kind::Database, Scope::All, scratch(QStringLiteral("no/such/folder/out.mdb")));
    EXPECT_TRUE(noDatabase.failed());
}

// A template that is no database makes the database export fail with an error text.
TEST_F(RecipientExportTest, DatabaseExportWithABrokenTemplateFails)
{
    {
        QFile f(templatePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    addEmail(1, QStringLiteral("a@x.it"));
    const RunResult r = exportTo(Kind::Database, Scope::All, scratch(QStringLiteral("out.mdb")));
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.error.isEmpty());
}

// The list file, the template and the list's -wal path are each refused as a target by every kind.
// The list keeps its row, and the template keeps its bytes.
TEST_F(RecipientExportTest, ListAndTemplateAreNeverReplacedByAnExport)
{
    addEmail(1, QStringLiteral("a@x.it"));
    ExportTemplate::create(templatePath);
    const QByteArray templateBytes = readBytes(templatePath);
    for (const QString& target : {file, templatePath, file + QStringLiteral("-wal")}) {
        for (Kind kind : {Kind::Text, Kind::Csv, Kind::Database}) {
            const RunResult r = exportTo(kind, Scope::All, target);
            EXPECT_TRUE(r.failed()) << target.toStdString();
        }
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(readBytes(templatePath), templateBytes);
}
