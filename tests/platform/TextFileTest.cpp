/*
 * Tests platform::TextFile. Files are written under the test scratch folder, and the
 * readBytes/writeBytes helpers bypass TextFile so that raw bytes can be compared. Writing produces
 * UTF-16LE with a byte order mark and CRLF line ends. Reading picks the encoding from the byte
 * order mark and falls back to Windows-1252; decode does the same for bytes already in memory.
 * Further cases cover Windows-1252 encoding that reports unmappable characters, line splitting,
 * appending, and a full UTF-16 round trip.
 */
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::TextEncoding;
using platform::TextFile;
using testsupport::TestEnvironment;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // The open result is ignored, so a missing file reads as empty bytes.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT here returns only from this helper; the test itself goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(TextFile, WritesUtf16WithBomAndCrLf)
{
    const QString path = TestEnvironment::scratchFolder() + QStringLiteral("/a.txt");
    ASSERT_TRUE(TextFile::writeLines(path, {QStringLiteral("[Path]"), QStringLiteral("XX€")}));
    // 28 bytes: 2 for the FF FE mark plus 13 code units of 2 bytes ("[Path]" 6, CRLF 2, "XX€" 3,
    // CRLF 2). The explicit length is needed because the literal contains NULs. The euro sign
    // U+20AC is stored low byte first.
    const QByteArray expected("\xFF\xFE[\0P\0a\0t\0h\0]\0\r\0\n\0X\0X\0\xAC\x20\r\0\n\0", 28);
    EXPECT_EQ(readBytes(path), expected);
}

struct SniffCase
{
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;
    QString text;
};

class TextFileSniff : public ::testing::TestWithParam<SniffCase>
{
};

TEST_P(TextFileSniff, DecodesByByteOrderMark)
{
    const auto& c = GetParam();
    const QString path = TestEnvironment::scratchFolder() + QStringLiteral("/s.txt");
    writeBytes(path, c.bytes);
    const auto r = TextFile::read(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.text, c.text);
    // Bytes already in memory decode the same way as the file.
    TextEncoding decoded = TextEncoding::Utf8;
    EXPECT_EQ(TextFile::decode(c.bytes, &decoded), c.text);
    EXPECT_EQ(decoded, c.encoding);
}

// Cases: with no mark, bytes are read as Windows-1252 (0x80 gives €, 0x9D stays U+009D). Empty
// input and a lone FF are also Windows-1252. A trailing odd byte after a UTF-16 mark is dropped
// ("ab" from 7 bytes). A mark alone gives empty text. A surrogate pair decodes to one
// supplementary character.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileSniff,
    ::testing::Values(SniffCase{"utf16", QByteArray("\xFF\xFE\xE8\0a\0", 6), TextEncoding::Utf16LE,
                                QStringLiteral("èa")},
                      SniffCase{"utf8",
                                QByteArray("\xEF\xBB\xBF\xC3\xA8"
                                           "a"),
                                TextEncoding::Utf8, QStringLiteral("èa")},
                      SniffCase{"ansi",
                                QByteArray("\xE8\x80\x9D"
                                           "a"),
                                TextEncoding::Windows1252, QString(QChar(0xE8)) + QChar(0x20AC) + QChar(0x9D) + u'a'},
                      SniffCase{"empty", QByteArray(), TextEncoding::Windows1252, QString()},
                      SniffCase{"utf16_odd_last_byte",
                                QByteArray("\xFF\xFE"
                                           "a\0b\0c",
                                           7),
                                TextEncoding::Utf16LE, QStringLiteral("ab")},
                      SniffCase{"utf16_bom_only", QByteArray("\xFF\xFE", 2), TextEncoding::Utf16LE, QString()},
                      SniffCase{"utf16_surrogate_pair", QByteArray("\xFF\xFE\x3D\xD8\x00\xDEz\0", 8),
                                TextEncoding::Utf16LE, QString::fromUtf8("\xF0\x9F\x98\x80z")},
                      SniffCase{"one_byte_ff", QByteArray("\xFF", 1), TextEncoding::Windows1252, QString(QChar(0xFF))}),
    testsupport::CaseName());

TEST(TextFile, AnsiWriteReportsUnmappableCharacters)
{
    const QString path = TestEnvironment::scratchFolder() + QStringLiteral("/ansi.txt");
    QString missing;
    ASSERT_TRUE(TextFile::writeAnsi(path, QStringLiteral("è€ж😀ж"), &missing));
    // è and € map to E8 and 80. Each of ж, the emoji (two UTF-16 units) and the second ж becomes
    // one '?'. missing lists each unmappable character once, in first-seen order.
    EXPECT_EQ(readBytes(path), QByteArray("\xE8\x80??", 4) + QByteArray("?"));
    EXPECT_EQ(missing, QStringLiteral("ж😀"));
}

TEST(TextFile, Windows1252RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    QString missing;
    // All 256 bytes, the five with no Windows-1252 character included, must survive decoding and
    // encoding unchanged, with nothing reported as missing.
    EXPECT_EQ(TextFile::encodeWindows1252(TextFile::decodeWindows1252(all), &missing), all);
    EXPECT_TRUE(missing.isEmpty());
}

TEST(TextFile, SplitLinesHandlesEveryLineEnd)
{
    // CRLF, LF and lone CR each end a line. Only the final line end adds no empty line, so
    // "a\r\n\r\n" still yields an empty second line.
    EXPECT_EQ(TextFile::splitLines(QStringLiteral("a\r\nb\nc\rd\r\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(TextFile::splitLines(QStringLiteral("a\r\n\r\n")), (QStringList{QStringLiteral("a"), QString()}));
}

TEST(TextFile, MissingFileIsAnErrorNamingTheFile)
{
    const QString path = TestEnvironment::scratchFolder() + QStringLiteral("/none.txt");
    const auto r = TextFile::read(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(path));
}

TEST(TextFile, AppendCreatesWithBomOnlyOnce)
{
    const QString path = TestEnvironment::scratchFolder() + QStringLiteral("/log.txt");
    // The first append creates the file with a mark; the second must not add another, or the read
    // text would hold a stray U+FEFF.
    ASSERT_TRUE(TextFile::appendUtf16(path, QStringLiteral("a\r\n")));
    ASSERT_TRUE(TextFile::appendUtf16(path, QStringLiteral("b\r\n")));
    EXPECT_EQ(TextFile::read(path).text, QStringLiteral("a\r\nb\r\n"));
}

TEST(TextFile, Utf16RoundTripsEveryCodeUnit)
{
    // Every UTF-16 code unit, lone surrogates included, several times over:
    // a file of some hundred kilobytes comes back exactly.
    QString text;
    // 3 × 65536 = 196608 units, or 393218 bytes with the mark. Unit 0 first makes bytes 2–3 zero.
    // Unit 0x20AC sits at byte 2 + 0x20AC*2. A plain == keeps a failure from printing both huge
    // strings. encodeUtf16 with false must equal the bytes after the mark.
    for (int round = 0; round < 3; ++round)
        for (int u = 0; u <= 0xFFFF; ++u)
            text.append(QChar(char16_t(u)));
    const QString path = TestEnvironment::scratchFolder() + QStringLiteral("/all.txt");
    ASSERT_TRUE(TextFile::writeUtf16(path, text));
    const QByteArray bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 2 + text.size() * 2);
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFE\0\0", 4));
    EXPECT_EQ(bytes.mid(2 + 0x20AC * 2, 2), QByteArray("\xAC\x20", 2));
    const auto r = TextFile::read(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.encoding, TextEncoding::Utf16LE);
    EXPECT_TRUE(r.text == text);
    EXPECT_EQ(TextFile::encodeUtf16(text, false), bytes.mid(2));
}
