/*
 * Checks DetailExport, which writes a mailing's per-recipient detail rows as semicolon-separated
 * text. field decides whether a single value is quoted. write reads a detail database and produces
 * a UTF-16LE file with a byte order mark and CR LF after every row. Numbers are formatted with the
 * given locale. The tests also check failure reporting and the replacement of an existing file.
 */
#include "HistoryFixture.h"

#include "main/history/DetailExport.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"

#include <QFile>

namespace {

struct FieldCase
{
    const char* name;
    const char* value;
    const char* written;
};

class ExportFields : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(ExportFields, AValueIsQuotedOnlyWhenItMustBe)
{
    EXPECT_EQ(DetailExport::field(QString::fromUtf8(GetParam().value)), QString::fromUtf8(GetParam().written));
}

// A value is quoted only when it holds a semicolon, a double quote or a line break. Inner quotes
// are doubled, so say "hi" becomes "say ""hi""". A comma needs no quotes because the separator is
// the semicolon.
INSTANTIATE_TEST_SUITE_P(Table, ExportFields,
                         ::testing::Values(FieldCase{"Plain", "a@x.it", "a@x.it"}, FieldCase{"Empty", "", ""},
                                           FieldCase{"Separator", "550 5.1.1; unknown", "\"550 5.1.1; unknown\""},
                                           FieldCase{"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
                                           FieldCase{"LineBreak", "one\r\ntwo", "\"one\r\ntwo\""},
                                           FieldCase{"Comma", "St. Louis, MO", "St. Louis, MO"}),
                         testsupport::CaseName());

class DetailExportFile : public HistoryFixture
{
protected:
    DetailExport::Result write(qint64 id, const QString& path)
    {
        const QString conn = QStringLiteral("export-detail");
        DetailExport::Result r;
        {
            const QSqlDatabase d = platform::Database::openExisting(detailPath(id), conn);
            r = DetailExport::write(d, path, QLocale(QLocale::Italian, QLocale::Italy));
        }
        platform::Database::close(conn);
        return r;
    }
};

TEST_F(DetailExportFile, EveryRowWithItsEighteenColumnsInUtf16)
{
    const qint64 id = addMailing({});
    addDetails(id, {{QStringLiteral("uno@x.it"), false, {}, true, QStringLiteral("10.0.0.1"), 43.7167, 10.4},
                    {QStringLiteral("città@x.it"), true, QStringLiteral("5 - Recipient refused: 550 no; way;b@x.it")},
                    {QStringLiteral("tre@x.it")}});
    const QString path = dir + QStringLiteral("/out.csv");
    const DetailExport::Result r = write(id, path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 3);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const platform::TextReadResult text = platform::TextFile::read(path);
    EXPECT_EQ(text.encoding, platform::TextEncoding::Utf16LE);
    const QStringList lines = text.text.split(QStringLiteral("\r\n"));
    // Splitting on CR LF leaves an empty fourth piece after three rows, which shows the last row
    // is ended too.
    ASSERT_EQ(lines.size(), 4); // three rows, each ended by CR LF
    EXPECT_TRUE(lines.at(3).isEmpty());
    // 17 separators means 18 columns. With the Italian locale, 43.7167 is written as "43,7167".
    EXPECT_EQ(lines.at(0).count(u';'), 17);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral(";uno@x.it;False;;True;;;10.0.0.1;43,7167;10,4;")))
        << lines.at(0).toStdString();
    // The error text contains semicolons, so the whole field is quoted and the separator count
    // above still holds for a single row.
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral(";città@x.it;True;\"5 - Recipient refused: 550 no; way;b@x.it\";")))
        << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("3;%1;1;tre@x.it;False;;False;").arg(id)))
        << lines.at(2).toStdString();
}

TEST_F(DetailExportFile, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    const qint64 id = addMailing({});
    addDetails(id, {{QStringLiteral("uno@x.it")}});
    const QString path = dir + QStringLiteral("/no-such-folder/out.csv");
    const DetailExport::Result r = write(id, path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("out.csv"))) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// A 10000-byte file is left at the target first. Only one CR LF afterwards proves the old content
// was truncated, not partly kept.
TEST_F(DetailExportFile, ReplacesAnOlderFileWhole)
{
    const qint64 id = addMailing({});
    addDetails(id, {{QStringLiteral("uno@x.it")}});
    const QString path = dir + QStringLiteral("/out.csv");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'x'));
    }
    ASSERT_TRUE(write(id, path).ok);
    EXPECT_EQ(platform::TextFile::read(path).text.count(QStringLiteral("\r\n")), 1);
}

} // namespace
