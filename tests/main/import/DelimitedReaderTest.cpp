/*
 * Runs DelimitedReader over small files written to the scratch folder and checks each record's
 * fields and the line it begins on. Further tests cover an unterminated quote, records that cross
 * the reader's read chunks, and header extraction through TextSource::firstLine. For each case,
 * the bytes are written with ImportFixture::writeFile and a reader built with the case's separator
 * opens the path. The test calls next() until it stops returning Record, reading recordLine() and
 * unterminated() after every record. Expected fields are stored as UTF-8 std::string and turned
 * into QStringList by toLists, so byte-level and text expectations share one table.
 */
#include "main/import/DelimitedReader.h"
#include "main/import/TextSource.h"
#include "tests/main/import/ImportFixture.h"
#include "tests/support/CaseName.h"

#include <QStringList>

#include <string>
#include <vector>

namespace {

struct ReadCase
{
    const char* name;
    QByteArray bytes;
    // Separator text as UTF-8; an empty separator is expected to leave each line as one field with
    // its quotes untouched.
    const char* separator;
    std::vector<std::vector<std::string>> records; // UTF-8
    QList<qint64> lines;                           // line each record begins on
};

// fromStdString reads each field as UTF-8, so non-ASCII expectations can be written as UTF-8
// bytes. An empty inner vector becomes an empty QStringList, which is how a blank line's record is
// expected.
QList<QStringList> toLists(const std::vector<std::vector<std::string>>& records)
{
    QList<QStringList> out;
    for (const auto& r : records) {
        QStringList l;
        for (const std::string& f : r)
            l << QString::fromStdString(f);
        out << l;
    }
    return out;
}

QList<ReadCase> readCases()
{
    return {
        {"PlainSemicolons", "a;b;c\r\nd;e;f\r\n", ";", {{"a", "b", "c"}, {"d", "e", "f"}}, {1, 2}},
        {"QuotedSeparator", "\"a;b\";c\n", ";", {{"a;b", "c"}}, {1}},
        {"QuotedLineBreak",
         "\"line1\r\nline2\";x\r\nnext;y\r\n",
         ";",
         {{"line1\r\nline2", "x"}, {"next", "y"}},
         {1, 3}},
        {"DoubledQuote", "\"say \"\"hi\"\"\";z\n", ";", {{"say \"hi\"", "z"}}, {1}},
        {"QuoteInsideUnquotedField", "ab\"c;d\n", ";", {{"ab\"c", "d"}}, {1}},
        {"TextAfterClosingQuote", "\"ab\" c;d\n", ";", {{"ab c", "d"}}, {1}},
        {"EmptyFieldsKept", ";;x;\n", ";", {{"", "", "x", ""}}, {1}},
        {"EmptyLineHasNoFields", "a\n\nb\n", ";", {{"a"}, {}, {"b"}}, {1, 2, 3}},
        {"NoFinalLineBreak", "a;b", ";", {{"a", "b"}}, {1}},
        {"LoneCrEndsLine", "a;b\rc;d\r", ";", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"MultiCharacterSeparator", "a||b|c||d\n", "||", {{"a", "b|c", "d"}}, {1}},
        {"CommaSeparator", "\"x,y\",z\n", ",", {{"x,y", "z"}}, {1}},
        {"TabSeparator", "a\tb\n", "\t", {{"a", "b"}}, {1}},
        {"EmptySeparatorWholeLine", "a;\"b\";c\n", "", {{"a;\"b\";c"}}, {1}},
        {"Utf8WithoutMark", "\xc3\xa0\xc3\xa8;x\n", ";", {{"\xc3\xa0\xc3\xa8", "x"}}, {1}},
        {"Utf8WithMark", "\xEF\xBB\xBF\xc3\xa0;x\n", ";", {{"\xc3\xa0", "x"}}, {1}},
        {"Windows1252", "\xe0\xe8\x80;x\n", ";", {{"\xc3\xa0\xc3\xa8\xe2\x82\xac", "x"}}, {1}},
        {"Utf16WithMark",
         ImportFixture::utf16(QString::fromUtf8("\xc3\xa9;\"a;b\"\r\nz;w\r\n")),
         ";",
         {{"\xc3\xa9", "a;b"}, {"z", "w"}},
         {1, 2}},
    };
}

class DelimitedReaderCases : public ImportFixture, public ::testing::WithParamInterface<ReadCase>
{
};

} // namespace

TEST_P(DelimitedReaderCases, ReadsRecords)
{
    const ReadCase& c = GetParam();
    const QString path = writeFile(QStringLiteral("in.txt"), c.bytes);
    DelimitedReader reader(QString::fromUtf8(c.separator));
    QString error;
    // The reader's error text is streamed so a failed open shows its reason.
    ASSERT_TRUE(reader.open(path, &error)) << error.toStdString();
    QList<QStringList> got;
    QList<qint64> lines;
    QStringList fields;
    // Any result other than Record ends the loop, so a premature End shows up as a shorter list in
    // the comparisons below.
    while (reader.next(&fields) == DelimitedReader::Result::Record) {
        got << fields;
        lines << reader.recordLine();
        // Every case here is well formed, so no record may be flagged as having an unclosed quote.
        EXPECT_FALSE(reader.unterminated());
    }
    EXPECT_EQ(got, toLists(c.records));
    EXPECT_EQ(lines, c.lines);
}

// One test instance per ReadCase in readCases().
INSTANTIATE_TEST_SUITE_P(Files, DelimitedReaderCases, ::testing::ValuesIn(readCases()), testsupport::CaseName());

TEST_F(ImportFixture, UnterminatedQuoteIsReportedAndEndsTheFile)
{
    const QString path = writeFile(QStringLiteral("bad.csv"), "a;b\n\"open;x\nmore\n");
    DelimitedReader reader(QStringLiteral(";"));
    QString error;
    ASSERT_TRUE(reader.open(path, &error));
    QStringList f;
    ASSERT_EQ(reader.next(&f), DelimitedReader::Result::Record);
    ASSERT_EQ(reader.next(&f), DelimitedReader::Result::Record);
    EXPECT_TRUE(reader.unterminated());
    EXPECT_EQ(reader.recordLine(), 2);
    EXPECT_EQ(reader.next(&f), DelimitedReader::Result::End);
}

TEST_F(ImportFixture, RecordsAcrossReadChunksStayWhole)
{
    // Two megabytes of rows with a quoted line break in each: records cross
    // the reader's chunks.
    QByteArray bytes;
    // Each row spans two physical lines because of the quoted CRLF.
    for (int i = 0; i < 40000; ++i)
        bytes += "\"name " + QByteArray::number(i) + "\r\nsecond\";mail" + QByteArray::number(i) + "@x.it;" +
                 QByteArray(20, 'z') + "\r\n";
    const QString path = writeFile(QStringLiteral("big.csv"), bytes);
    DelimitedReader reader(QStringLiteral(";"));
    QString error;
    ASSERT_TRUE(reader.open(path, &error));
    QStringList f;
    int n = 0;
    while (reader.next(&f) == DelimitedReader::Result::Record) {
        ASSERT_EQ(f.size(), 3) << n;
        ASSERT_EQ(f.at(1), QStringLiteral("mail%1@x.it").arg(n));
        // The CRLF inside the quotes stays in the field instead of ending the record.
        ASSERT_EQ(f.at(0), QStringLiteral("name %1\r\nsecond").arg(n));
        ASSERT_EQ(reader.recordLine(), 2 * n + 1);
        ++n;
    }
    EXPECT_EQ(n, 40000);
    // After the last record the byte count has reached the file size, so no tail of the file was
    // left unread.
    EXPECT_EQ(reader.bytesRead(), reader.size());
}

// firstLine returns only the header's fields. The quoted separator stays inside the second name,
// and the trailing separator yields an empty third field.
TEST_F(ImportFixture, FirstLineGivesTheSourceFields)
{
    QStringList fields;
    QString error;
    const QString path = writeFile(QStringLiteral("h.csv"), "Email;\"Nome; Cognome\";\n1;2;3\n");
    ASSERT_TRUE(TextSource::firstLine(path, QStringLiteral(";"), &fields, &error));
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Email"), QStringLiteral("Nome; Cognome"), QString()}));
    // A missing file makes firstLine fail, and its error message names the file.
    EXPECT_FALSE(TextSource::firstLine(scratch(QStringLiteral("missing.csv")), QStringLiteral(";"), &fields, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.csv")));
}
