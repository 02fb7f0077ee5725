/*
 * Tests reading and writing the captions of the fifteen free fields, held one per line in a text
 * file. CaricaNomiCampi maps each line in order onto a bVAR caption, trims it, keeps the caption
 * for blank lines and returns one change per renamed field. Rinomina cleans one new caption, sets
 * it in memory and writes all fifteen lines back. bVAR strings are global, so each test starts and
 * ends with the built-in captions.
 */
#include "main/language/FieldNames.h"
#include "main/language/bVAR.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

namespace {

class FieldNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bVAR::restoreBuiltIn();
        file = TestEnvironment::scratchFolder() + QStringLiteral("/FieldName.dll");
    }
    void TearDown() override { bVAR::restoreBuiltIn(); }
    QString file;
};

} // namespace

TEST_F(FieldNamesTest, MissingFileKeepsTheLanguageCaptions)
{
    // A caption other than the built-in one shows that a missing file leaves whatever text is
    // current, not just the defaults.
    bVAR::xxxCampo1 = QStringLiteral("Field 1");
    EXPECT_TRUE(FieldNames::CaricaNomiCampi(file).isEmpty());
    EXPECT_EQ(bVAR::xxxCampo1, QStringLiteral("Field 1"));
}

TEST_F(FieldNamesTest, LinesRenameTheirFieldsTrimmedAndBlankLinesKeepTheCaption)
{
    QStringList lines;
    // Padding on both sides checks that each line is trimmed.
    for (int i = 1; i <= 15; ++i)
        lines << QStringLiteral("  Nome %1 libero  ").arg(i);
    // The third line trims to empty, so campo3 keeps its caption and only 14 of the 15 lines count
    // as changes.
    lines[2] = QStringLiteral("   ");
    // Fields stop at fifteen, so a sixteenth line is ignored.
    lines << QStringLiteral("ignored sixteenth line");
    ASSERT_TRUE(platform::TextFile::writeLines(file, lines));
    const QString before3 = bVAR::xxxCampo3;
    const auto changes = FieldNames::CaricaNomiCampi(file);
    EXPECT_EQ(changes.size(), 14);
    EXPECT_EQ(bVAR::xxxCampo1, QStringLiteral("Nome 1 libero"));
    EXPECT_EQ(bVAR::xxxCampo3, before3);
    // The tenth line lands on the first date field and the fifteenth on the last time field.
    EXPECT_EQ(bVAR::xxxData1, QStringLiteral("Nome 10 libero"));
    EXPECT_EQ(bVAR::xxxOra3, QStringLiteral("Nome 15 libero"));
    EXPECT_EQ(changes.first().field, QStringLiteral("campo1"));
    // SetUp restored the built-ins, so the old caption recorded for campo1 is its built-in text.
    EXPECT_EQ(changes.first().oldCaption, bVAR::builtIn(QStringLiteral("xxxCampo1")));
}

TEST_F(FieldNamesTest, ShortFileRenamesOnlyItsLines)
{
    QStringList lines;
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("C%1").arg(i);
    ASSERT_TRUE(platform::TextFile::writeLines(file, lines));
    FieldNames::CaricaNomiCampi(file);
    EXPECT_EQ(bVAR::xxxCampo9, QStringLiteral("C9"));
    // With nine lines only the nine Campo fields change, and the tenth field keeps its built-in
    // caption.
    EXPECT_EQ(bVAR::xxxData1, bVAR::builtIn(QStringLiteral("xxxData1")));
}

TEST_F(FieldNamesTest, RenameWritesAllFifteenAndReadsBack)
{
    // The new caption is trimmed. An unknown field or a caption that trims to empty is refused,
    // yet the file still holds all fifteen lines, the others taking the current captions.
    ASSERT_TRUE(FieldNames::Rinomina(file, QStringLiteral("campo2"), QStringLiteral(" Reparto ")));
    EXPECT_FALSE(FieldNames::Rinomina(file, QStringLiteral("email"), QStringLiteral("x")));
    EXPECT_FALSE(FieldNames::Rinomina(file, QStringLiteral("campo3"), QStringLiteral("  ")));
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(file, &lines));
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.at(1), QStringLiteral("Reparto"));
    // The file is written as UTF-16 little-endian.
    EXPECT_TRUE(platform::TextFile::read(file).encoding == platform::TextEncoding::Utf16LE);
    // Restoring first proves the caption comes back from the file, not from memory.
    bVAR::restoreBuiltIn();
    FieldNames::CaricaNomiCampi(file);
    EXPECT_EQ(bVAR::xxxCampo2, QStringLiteral("Reparto"));
}

// A caption pasted with a line break stays one line: the captions after it
// keep their lines in the file.
TEST_F(FieldNamesTest, PastedLineBreaksNeverShiftTheCaptionsAfterThem)
{
    // The explicit length keeps the NUL inside the string, and Rinomina drops it, giving Capo.
    const QString nul = QString::fromUtf16(u"Ca\0po", 5);
    // A line break inside a caption becomes one space and trailing ones are trimmed. A caption of
    // only breaks and tabs trims to empty and is refused.
    ASSERT_TRUE(FieldNames::Rinomina(file, QStringLiteral("campo1"), QStringLiteral("a\r\nb")));
    ASSERT_TRUE(FieldNames::Rinomina(file, QStringLiteral("campo2"), QStringLiteral("Note\n")));
    ASSERT_TRUE(FieldNames::Rinomina(file, QStringLiteral("campo3"), nul));
    EXPECT_FALSE(FieldNames::Rinomina(file, QStringLiteral("campo4"), QStringLiteral("\r\n\t")));
    EXPECT_EQ(bVAR::xxxCampo1, QStringLiteral("a b"));
    EXPECT_EQ(bVAR::xxxCampo2, QStringLiteral("Note"));
    EXPECT_EQ(bVAR::xxxCampo3, QStringLiteral("Capo"));
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(file, &lines));
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QStringLiteral("a b"), QStringLiteral("Note"), QStringLiteral("Capo")}));
    // The last line still holds its built-in caption, which shows that no line moved.
    EXPECT_EQ(lines.at(14), bVAR::builtIn(QStringLiteral("xxxOra3")));

    bVAR::restoreBuiltIn();
    FieldNames::CaricaNomiCampi(file);
    EXPECT_EQ(bVAR::xxxCampo1, QStringLiteral("a b"));
    EXPECT_EQ(bVAR::xxxCampo4, bVAR::builtIn(QStringLiteral("xxxCampo4")));
    EXPECT_EQ(bVAR::xxxOra3, bVAR::builtIn(QStringLiteral("xxxOra3")));
}

TEST_F(FieldNamesTest, SearchListHoldsTwentyNineCaptionsInOrder)
{
    // Set before the call, to show that the list is built from the current captions.
    bVAR::xxxCampo2 = QStringLiteral("Reparto");
    const QStringList parts = FieldNames::CampiPerRicerca().split(u'|');
    ASSERT_EQ(parts.size(), 29);
    EXPECT_EQ(parts.first(), bVAR::xxxSend);
    EXPECT_EQ(parts.at(1), bVAR::xxxEmail);
    EXPECT_EQ(parts.at(15), QStringLiteral("Reparto"));
    EXPECT_EQ(parts.last(), bVAR::xxxOra3);
    // searchFields gives the field names in the same order as the captions.
    EXPECT_EQ(FieldNames::searchFields().size(), 29);
    EXPECT_EQ(FieldNames::searchFields().at(15), QStringLiteral("campo2"));
}
