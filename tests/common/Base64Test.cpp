/*
 * Tests clsBase64 in both directions. Static encode lays out 76-character lines separated by CRLF.
 * ConvertiInBase64 turns a file into such text, and ConvertiInFile decodes text into a file. A
 * table of decode inputs checks that the target file is written only when the whole text decodes.
 * The helpers keep files in the scratch folder and use fresh random bytes, so the checks do not
 * depend on particular content.
 */
#include "common/clsBase64.h"

#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QString scratch(const QString& name)
{
    return testsupport::TestEnvironment::scratchFolder() + u'/' + name;
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return b;
}

TEST(Base64Encode, LineLayout)
{
    // Every 3 bytes become 4 characters, so 57 bytes fill exactly one 76-character line. 58 bytes
    // add a CRLF and one last group of 4, padded with "==" because one byte is left over. 114
    // bytes give two full lines with one break between them and none at the end.
    EXPECT_EQ(clsBase64::encode(randomBytes(57)).size(), 76);
    const QString two = clsBase64::encode(randomBytes(58));
    ASSERT_EQ(two.size(), 76 + 2 + 4);
    EXPECT_EQ(two.mid(76, 2), QStringLiteral("\r\n"));
    EXPECT_TRUE(two.endsWith(QStringLiteral("==")));
    const QString exact = clsBase64::encode(randomBytes(114));
    EXPECT_EQ(exact.size(), 76 + 2 + 76);
    EXPECT_EQ(exact.count(QStringLiteral("\r\n")), 1);
    EXPECT_FALSE(exact.endsWith(u'\n'));
    EXPECT_EQ(clsBase64::encode(QByteArray("ab")), QStringLiteral("YWI="));
    EXPECT_EQ(clsBase64::encode(QByteArray("a")), QStringLiteral("YQ=="));
}

TEST(Base64Encode, FileRoundTripsThroughAnyDecoder)
{
    clsBase64 codec;
    // The sizes sit around the 3-byte group and 57-byte line boundaries. Removing the breaks lets
    // Qt's own decoder check the text before it is decoded back through ConvertiInFile.
    for (int size : {1, 2, 3, 56, 57, 58, 113, 114, 115, 5000}) {
        const QByteArray bytes = randomBytes(size);
        const QString path = writeFile(QStringLiteral("in.bin"), bytes);
        QString error;
        const QString text = codec.ConvertiInBase64(path, &error);
        EXPECT_TRUE(error.isEmpty());
        QString flat = text;
        flat.remove(QStringLiteral("\r\n"));
        EXPECT_EQ(QByteArray::fromBase64(flat.toLatin1()), bytes) << size;
        ASSERT_TRUE(codec.ConvertiInFile(text, scratch(QStringLiteral("out.bin")), &error)) << error.toStdString();
        EXPECT_EQ(readFile(scratch(QStringLiteral("out.bin"))), bytes) << size;
    }
}

TEST(Base64Encode, EmptyFileIsToldFromAnUnreadableOne)
{
    clsBase64 codec;
    QString error = QStringLiteral("stale");
    // An empty file gives empty text and clears the stale error. A missing file or a folder also
    // gives empty text, but sets the error, which is the only way to tell them apart.
    EXPECT_TRUE(codec.ConvertiInBase64(writeFile(QStringLiteral("empty.bin"), {}), &error).isEmpty());
    EXPECT_TRUE(error.isEmpty());

    EXPECT_TRUE(codec.ConvertiInBase64(scratch(QStringLiteral("missing.bin")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_TRUE(codec.ConvertiInBase64(testsupport::TestEnvironment::scratchFolder(), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

struct DecodeCase
{
    // Used by CaseName to name each instantiated test.
    const char* name;
    const char* text;
    bool ok;
    QByteArray bytes;
};

class Base64Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Base64Decode, WritesOnlyWhatDecodes)
{
    const DecodeCase& c = GetParam();
    const QString target = scratch(QStringLiteral("target.bin"));
    QString error;
    // The error is set exactly when decoding fails, and the target file exists only when decoding
    // succeeds.
    EXPECT_EQ(clsBase64().ConvertiInFile(QString::fromUtf8(c.text), target, &error), c.ok);
    EXPECT_EQ(error.isEmpty(), c.ok);
    EXPECT_EQ(QFile::exists(target), c.ok);
    if (c.ok) {
        EXPECT_EQ(readFile(target), c.bytes);
    }
}

// Blanks, tabs and line breaks are skipped, and missing padding is accepted. Five significant
// characters, a single character, "=" inside a group, extra padding, padding alone, characters
// outside the alphabet and non-ASCII text are all refused. Empty text and text with only line
// breaks succeed and write an empty file.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Decode,
    ::testing::Values(DecodeCase{"padded", "aGVsbG8=", true, QByteArray("hello")},
                      DecodeCase{"unpadded", "aGVsbG8", true, QByteArray("hello")},
                      DecodeCase{"crLfBreaks", "aGVs\r\nbG8=", true, QByteArray("hello")},
                      DecodeCase{"lfBreaks", "aGVs\nbG8=\n", true, QByteArray("hello")},
                      DecodeCase{"blanksAndTabs", " aG Vs\tbG8= ", true, QByteArray("hello")},
                      DecodeCase{"fiveSignificant", "aGVsb", false, {}}, DecodeCase{"singleCharacter", "Q", false, {}},
                      DecodeCase{"equalsInsideAGroup", "aG=VsbG8", false, {}},
                      DecodeCase{"tooMuchPadding", "aGVsbG8==", false, {}}, DecodeCase{"onlyPadding", "==", false, {}},
                      DecodeCase{"foreignCharacter", "aGVs*bG8=", false, {}},
                      DecodeCase{"nonAscii", "aGVs\xC3\xA8G8=", false, {}}, DecodeCase{"empty", "", true, QByteArray()},
                      DecodeCase{"onlyLineBreaks", "\r\n\r\n", true, QByteArray()}),
    testsupport::CaseName());

TEST(Base64Decode, ExistingTargetIsReplacedWhole)
{
    const QString target = writeFile(QStringLiteral("target.bin"), QByteArray(1000, 'x'));
    // The old 1000 bytes are replaced by exactly the two decoded bytes, not overwritten in place.
    ASSERT_TRUE(clsBase64().ConvertiInFile(QStringLiteral("aGk="), target));
    EXPECT_EQ(readFile(target), QByteArray("hi"));
    // A failed decode leaves the old file untouched.
    EXPECT_FALSE(clsBase64().ConvertiInFile(QStringLiteral("a*"), target));
    EXPECT_EQ(readFile(target), QByteArray("hi"));
}

TEST(Base64Decode, MissingTargetFolderIsAnError)
{
    QString error;
    // The missing folders are not created, and the failure is reported in the error text.
    EXPECT_FALSE(clsBase64().ConvertiInFile(QStringLiteral("aGk="), scratch(QStringLiteral("no/such/x.bin")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
