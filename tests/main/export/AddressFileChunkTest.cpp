/*
 * Checks that AddressFileReader decodes a line the same way when a UTF-8 sequence is cut by the
 * end of its first 256 KiB read. readAll writes the bytes to a scratch file and reads every line
 * back. It also checks that no error is set and that bytesRead equals the file size.
 */
#include "main/export/AddressFileReader.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList readAll(const QByteArray& bytes)
{
    const QString path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/chunk.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    AddressFileReader reader;
    EXPECT_TRUE(reader.open(path));
    QStringList lines;
    QString line;
    while (reader.readLine(&line))
        lines << line;
    EXPECT_TRUE(reader.error().isEmpty());
    EXPECT_EQ(reader.bytesRead(), bytes.size());
    return lines;
}

struct TailCase
{
    const char* name;
    QByteArray tail; // the last bytes of the first 256 KiB read
};

class AddressFileChunkTail : public ::testing::TestWithParam<TailCase>
{
};

} // namespace

TEST_P(AddressFileChunkTail, AnUnfinishedSequenceAtTheChunkEndKeepsTheNextLineBreak)
{
    constexpr qsizetype chunk = 256 * 1024;
    QByteArray bytes("\xEF\xBB\xBF");
    QStringList expected;
    // Short address lines fill the file until at most 20 bytes remain before 3 + 256 KiB, leaving
    // room for the final line's "z" filler, "@x.it" and a tail of up to three bytes.
    while (bytes.size() + 20 < 3 + chunk) {
        const QString line = QStringLiteral("r%1@x.it").arg(expected.size());
        expected << line;
        bytes += line.toUtf8() + "\r\n";
    }
    // One last line reaching the end of the first read, ending in the tail;
    // it reads as the same line read in one piece would.
    const QByteArray last =
        QByteArray(3 + chunk - bytes.size() - GetParam().tail.size() - 5, 'z') + "@x.it" + GetParam().tail;
    bytes += last;
    ASSERT_EQ(bytes.size(), 3 + chunk);
    bytes += "\nb@y.it\n";
    expected << QString::fromUtf8(last) << QStringLiteral("b@y.it");
    // fromUtf8 turns the broken tail into a replacement character, and the reader must give the
    // same text.
    EXPECT_TRUE(expected.at(expected.size() - 2).endsWith(QChar(0xFFFD)));
    EXPECT_EQ(readAll(bytes), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressFileChunkTail,
                         ::testing::Values(TailCase{"two_byte_lead", "\xC3"}, TailCase{"three_byte_lead", "\xE2"},
                                           TailCase{"three_byte_lead_and_one_more", "\xE2\x82"},
                                           TailCase{"four_byte_lead", "\xF0"},
                                           TailCase{"four_byte_lead_and_two_more", "\xF0\x9F\x98"},
                                           TailCase{"never_a_lead", "\xFF"}, TailCase{"stray_continuation", "\x80"}),
                         testsupport::CaseName());

TEST(AddressFileChunk, AFileEndingInsideASequenceReadsItAsAReplacementCharacter)
{
    // The file stops two bytes into a sequence with no line break; the last line still comes back,
    // decoded as fromUtf8 decodes it.
    EXPECT_EQ(readAll(QByteArray("\xEF\xBB\xBF"
                                 "a@x.it\r\nb@y.it\xE2\x82")),
              (QStringList{QStringLiteral("a@x.it"), QString::fromUtf8("b@y.it\xE2\x82")}));
}
