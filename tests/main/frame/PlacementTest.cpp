/*
 * Checks Placement, which reads and writes the window placement file, and its number helpers.
 * Writing gives a section line and seven keyed lines with dot-padded keys. Reading matches keys
 * exactly, sets absent fields to zero and keeps the last value of a repeated key. leadingNumber
 * reads the number at the start of a text, and roundEven rounds halves to even and holds results
 * to the int range.
 */
#include "main/frame/Placement.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>

using testsupport::TestEnvironment;

TEST(Placement, WritesEightKeyedLinesAndReadsThemBack)
{
    const QString file = TestEnvironment::scratchFolder() + QStringLiteral("/frmPostmire.dll");
    Placement p;
    p.mnLeft = 900;
    p.mnTop = -15;
    p.mnWidth = 12000;
    p.mnHeight = 9000;
    p.mnWindowState = 2;
    p.dckDstWidth = 250;
    p.dckGrpWidth = 180;
    ASSERT_TRUE(p.write(file));
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(file, &lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[Form frmMain]"), QStringLiteral("mnLeft........: 900"),
                                  QStringLiteral("mnTop.........: -15"), QStringLiteral("mnWidth.......: 12000"),
                                  QStringLiteral("mnHeight......: 9000"), QStringLiteral("mnWindowState.: 2"),
                                  QStringLiteral("dckDstWidth...: 250"), QStringLiteral("dckGrpWidth...: 180")}));
    Placement back;
    ASSERT_TRUE(back.read(file));
    // lines() of the copy read back must equal the written one, so every field survives the round
    // trip.
    EXPECT_EQ(back.lines(), p.lines());
}

TEST(Placement, MissingFileIsAnError)
{
    Placement p;
    QString error;
    // A missing file makes read return false and fill in the error text.
    EXPECT_FALSE(p.read(TestEnvironment::scratchFolder() + QStringLiteral("/none.dll"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Placement, KeysCompareExactlyAndMissingValuesAreZero)
{
    const QString file = TestEnvironment::scratchFolder() + QStringLiteral("/frmPostmire.dll");
    ASSERT_TRUE(platform::TextFile::writeLines(
        file,
        {QStringLiteral("[Form frmMain]"), QStringLiteral("mnleft........: 100"), QStringLiteral("mnTop........: 200"),
         QStringLiteral("mnHeight......:  7530.5 twips"), QStringLiteral("mnWindowState.: 2.5"),
         QStringLiteral("dckDstWidth...: abc"), QStringLiteral("mnHeight......: 7000")}));
    // Starting from the designed placement shows that read clears fields whose key is missing or
    // misspelt: mnleft in lower case and mnTop one dot short both leave 0.
    Placement p = Placement::designed();
    ASSERT_TRUE(p.read(file));
    EXPECT_EQ(p.mnLeft, 0);
    EXPECT_EQ(p.mnTop, 0);
    EXPECT_EQ(p.mnWidth, 0);
    EXPECT_EQ(p.mnHeight, 7000); // a key found twice keeps its last value
    // The state 2.5 reads as 2, the value roundEven gives below.
    EXPECT_EQ(p.mnWindowState, 2);
    // A value with no leading number reads as 0.
    EXPECT_EQ(p.dckDstWidth, 0);
}

namespace {
// name labels the case; text is the input and value the number leadingNumber must return.
struct NumberCase
{
    const char* name;
    const char* text;
    double value;
};
class LeadingNumber : public ::testing::TestWithParam<NumberCase>
{
};
} // namespace

TEST_P(LeadingNumber, ReadsTheNumberAtTheStart)
{
    EXPECT_DOUBLE_EQ(Placement::leadingNumber(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// Leading blanks are skipped and reading stops where a number cannot go on: 12.5 px gives 12.5,
// 3,5 gives 3 because the comma is not a decimal point, and x12 gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber,
                         ::testing::Values(NumberCase{"Whole", "1200", 1200}, NumberCase{"Negative", "-45", -45},
                                           NumberCase{"Decimal", "12.5 px", 12.5}, NumberCase{"Letters", "x12", 0},
                                           NumberCase{"Empty", "", 0}, NumberCase{"Blanks", "  30  ", 30},
                                           NumberCase{"Comma", "3,5", 3}),
                         testsupport::CaseName());

TEST(Placement, RoundsHalvesToEven)
{
    // Halves go to the even neighbour, so 2.5 and 1.5 both give 2.
    EXPECT_EQ(Placement::roundEven(2.5), 2);
    EXPECT_EQ(Placement::roundEven(1.5), 2);
    EXPECT_EQ(Placement::roundEven(0.4), 0);
}

TEST(Placement, RoundingStopsAtTheEndsOfTheIntRange)
{
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    // Values past either end give that end, 1e300 included, and NaN gives 0.
    EXPECT_EQ(Placement::roundEven(99999999999.0), max);
    EXPECT_EQ(Placement::roundEven(2147483647.4), max);
    EXPECT_EQ(Placement::roundEven(-99999999999.0), min);
    EXPECT_EQ(Placement::roundEven(1e300), max);
    EXPECT_EQ(Placement::roundEven(-2147483648.0), min);
    EXPECT_EQ(Placement::roundEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Placement, AWindowStatePastTheIntRangeReadsAsTheRangeEnd)
{
    const QString path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/big.dll");
    ASSERT_TRUE(platform::TextFile::writeLines(path, {QStringLiteral("[Form frmMain]"),
                                                      QStringLiteral("mnWindowState.: 99999999999"),
                                                      QStringLiteral("mnLeft........: 99999999999")}));
    Placement p;
    ASSERT_TRUE(p.read(path));
    // The state is held at the int maximum, while mnLeft keeps the full 99999999999.
    EXPECT_EQ(p.mnWindowState, std::numeric_limits<int>::max());
    EXPECT_EQ(p.mnLeft, 99999999999.0);
}
