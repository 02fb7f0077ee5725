/*
 * Checks the small file and text helpers around LedgeronContext: the tab index read from the
 * command line, the leading-number parser, the list database path taken from the path file, the
 * folders and texts of a fresh context, the run log, and the window placement file. Scratch files
 * go under the test environment's scratch folder through scratch. The log tests point the shared
 * context at a scratch data folder and install a failure handler, so write errors are collected
 * rather than shown. The placement tests set values or write a file, then read the result back
 * through LedgeronPlacement.
 */
#include "accounts/LeadingNumber.h"
#include "accounts/LedgeronContext.h"
#include "accounts/LedgeronLog.h"
#include "accounts/LedgeronPlacement.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

namespace {

QString scratch(const QString& name)
{
    // Joins the parts with a slash. An empty name gives the folder itself with a trailing slash,
    // which the log tests use as a folder path.
    return TestEnvironment::scratchFolder() + QLatin1Char('/') + name;
}

} // namespace

// ---- The tab named on the command line

struct TabCase
{
    const char* name;
    QStringList arguments;
    int tab;
};

class TabArgumentTest : public ::testing::TestWithParam<TabCase>
{
};

TEST_P(TabArgumentTest, PicksTheTabLeniently)
{
    EXPECT_EQ(LedgeronContext::tabFromArguments(GetParam().arguments), GetParam().tab);
}

// Quotes and blanks around the number are dropped and text after the digits is ignored. The
// arguments "0" and "2" together give 2. Numbers outside 0 to 2, and anything that is not a
// number, give tab 0.
INSTANTIATE_TEST_SUITE_P(CommandLines, TabArgumentTest,
                         ::testing::Values(TabCase{"Bare", {QStringLiteral("1")}, 1},
                                           TabCase{"DoubleQuotes", {QStringLiteral("\"1\"")}, 1},
                                           TabCase{"SingleQuotes", {QStringLiteral("'2'")}, 2}, TabCase{"Empty", {}, 0},
                                           TabCase{"NoNumber", {QStringLiteral("abc")}, 0},
                                           TabCase{"NumberThenText", {QStringLiteral("2x")}, 2},
                                           TabCase{"BlanksAround", {QStringLiteral("  1 ")}, 1},
                                           TabCase{"BlanksInside", {QStringLiteral("0"), QStringLiteral("2")}, 2},
                                           TabCase{"NoSuchTab", {QStringLiteral("7")}, 0},
                                           TabCase{"Negative", {QStringLiteral("-1")}, 0}),
                         testsupport::CaseName());

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    // A comma is not taken as a decimal point, so "12,5" reads as 12. Leading blanks are skipped,
    // and the number ends at the first other character.
    EXPECT_EQ(LeadingNumber::read(QStringLiteral("12,5")), 12);
    EXPECT_EQ(LeadingNumber::read(QStringLiteral(" 12.5 px")), 12.5);
    EXPECT_EQ(LeadingNumber::read(QStringLiteral("x12")), 0);
    EXPECT_EQ(LeadingNumber::read(QStringLiteral("")), 0);
    EXPECT_EQ(LeadingNumber::read(QStringLiteral("-")), 0);
    // By default a blank ends the number. SkipBlanksInside lets "1 2" read as 12.
    EXPECT_EQ(LeadingNumber::read(QStringLiteral("1 2")), 1);
    EXPECT_EQ(LeadingNumber::read(QStringLiteral("1 2"), LeadingNumber::SkipBlanksInside), 12);
    // readWhole rounds halves to even, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(LeadingNumber::readWhole(QStringLiteral("2.5")), 2);
    EXPECT_EQ(LeadingNumber::readWhole(QStringLiteral("3.5")), 4);
    EXPECT_EQ(LeadingNumber::readWhole(QStringLiteral("995abc")), 995);
}

// ---- The list database named by the path file

struct PathCase
{
    const char* name;
    bool writeFile;
    QStringList lines;
    const char* expected; // relative to the data folder when it starts with "="
};

class DatabasePathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(DatabasePathTest, LineTwoOrTheDefaultList)
{
    const QString data = scratch(QStringLiteral("data/"));
    QDir().mkpath(data);
    // Without writeFile there is no pathDBase.dll, which also leads to the default list.
    if (GetParam().writeFile) {
        ASSERT_TRUE(platform::TextFile::writeLines(data + QStringLiteral("pathDBase.dll"), GetParam().lines));
    }
    const QString expected = QString::fromUtf8(GetParam().expected);
    // Line two of the file names the database. XXX in any case or with blanks, a missing line and
    // a missing file all give pmr_data.mdb in the data folder. Backslashes in a stored path become
    // slashes.
    EXPECT_EQ(LedgeronContext::databasePath(data), expected.startsWith(u'=') ? data + expected.mid(1) : expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DatabasePathTest,
    ::testing::Values(
        PathCase{"Default", true, {QStringLiteral("[Path database Postmire]"), QStringLiteral("XXX")}, "=pmr_data.mdb"},
        PathCase{"DefaultBlanksLowerCase",
                 true,
                 {QStringLiteral("[Path database Postmire]"), QStringLiteral(" xxx ")},
                 "=pmr_data.mdb"},
        PathCase{"OwnList",
                 true,
                 {QStringLiteral("[Path database Postmire]"), QStringLiteral("/srv/liste/Clienti.mdb")},
                 "/srv/liste/Clienti.mdb"},
        PathCase{"BackslashesOfAStoredPath",
                 true,
                 {QStringLiteral("[Path database Postmire]"), QStringLiteral("/srv\\liste\\Clienti.mdb")},
                 "/srv/liste/Clienti.mdb"},
        PathCase{"MissingFile", false, {}, "=pmr_data.mdb"},
        PathCase{"OnlyTheHeader", true, {QStringLiteral("[Path database Postmire]")}, "=pmr_data.mdb"}),
    testsupport::CaseName());

TEST(LedgeronContextTest, FoldersFollowTheDataRootAndTextsStartItalian)
{
    LedgeronContext& c = LedgeronContext::instance();
    c.reset();
    // The folders are filled first, then the database paths, so PATH_ACCOUNT can be built from
    // PATH_FILEIMP.
    c.RecuperaPercorsiCartelle();
    c.readDatabasePaths();
    EXPECT_EQ(c.PATH_FILEIMP, platform::Paths::dataFolder());
    EXPECT_TRUE(c.PATH_FILEIMP.endsWith(QStringLiteral("Quarvo System Data/Postmire 4/")));
    EXPECT_EQ(c.PATH_ACCOUNT, c.PATH_FILEIMP + QStringLiteral("pmr_account.mdb"));
    EXPECT_EQ(c.text(QStringLiteral("Attenzione")), QStringLiteral("Attenzione"));
    // An unknown key gives an empty text, not the key itself.
    EXPECT_EQ(c.text(QStringLiteral("NoSuchText")), QString());
    // APP_NAME ends with a blank.
    EXPECT_EQ(LedgeronContext::APP_NAME(), QStringLiteral("Ledgeron "));
    c.reset();
}

// ---- The run log

class LedgeronLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LedgeronLog::reset();
        context.reset();
        // Fixed and scratch folders make the folder lines of the header predictable.
        context.APP_PATH = QStringLiteral("/opt/postmire/");
        context.APP_DATA_ALLUSER = scratch(QString());
        context.PATH_FILEIMP = scratch(QStringLiteral("data/"));
        QDir().mkpath(context.PATH_FILEIMP);
        // The handler collects the routine name of each failure, so tests can check which step
        // failed without any dialog.
        LedgeronLog::setFailureHandler([this](const QString& routine, int, const QString&) { failures << routine; });
    }
    void TearDown() override
    {
        LedgeronLog::reset();
        context.reset();
    }
    QStringList lines() const
    {
        QStringList l;
        platform::TextFile::readLines(context.PATH_FILEIMP + QStringLiteral("Log_Ledgeron.xt2"), &l);
        return l;
    }
    LedgeronContext& context = LedgeronContext::instance();
    QStringList failures;
};

TEST_F(LedgeronLogTest, HeaderHoldsTheVersionWithTwoDigitsAndTheFolders)
{
    LedgeronLog::Log_Init(context);
    const QStringList l = lines();
    // The header is 8 lines: the start time, a rule of 70 dashes, the settings title with the
    // version, and five folder lines. Each folder label is padded with dots to 20 characters
    // before ": ".
    ASSERT_EQ(l.size(), 8);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Inizio applicazione.: ")));
    EXPECT_EQ(l[1], QString(70, u'-'));
    // The minor part of the version is written with two digits.
    EXPECT_EQ(l[2], QStringLiteral("### IMPOSTAZIONI - Ledgeron - Ver. 4.08 ###"));
    EXPECT_EQ(l[3], QStringLiteral("APP_PATH............: /opt/postmire/"));
    EXPECT_EQ(l[4], QStringLiteral("APP_REPORT..........: "));
    EXPECT_EQ(l[5], QStringLiteral("APP_HTML............: "));
    EXPECT_EQ(l[6], QStringLiteral("APP_DATA_ALLUSER....: ") + context.APP_DATA_ALLUSER);
    EXPECT_EQ(l[7], QStringLiteral("PATH_FILEIMP........: ") + context.PATH_FILEIMP);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(LedgeronLogTest, ASecondRunReplacesTheFirstAndLinesCarryTheClock)
{
    LedgeronLog::Log_Init(context);
    LedgeronLog::Log_Write(QStringLiteral("CONTROLLO_ERRORE - 1 - first run"));
    LedgeronLog::Log_End();
    LedgeronLog::Log_Init(context);
    LedgeronLog::Log_Write(QStringLiteral("CONTROLLO_ERRORE - 2 - a"));
    LedgeronLog::Log_Write(QStringLiteral("CONTROLLO_ERRORE - 3 - b"));
    LedgeronLog::Log_End();
    const QStringList l = lines();
    // Log_Init replaces the file, so only the second run remains: 8 header lines, 2 entries, a
    // rule and the end line make 12.
    ASSERT_EQ(l.size(), 12);
    EXPECT_FALSE(l.join(u'\n').contains(QStringLiteral("first run")));
    // "HH.mm.ss,cc - " in front of the text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d,\\d\\d - CONTROLLO_ERRORE - 2 - a$"))
                    .match(l[8])
                    .hasMatch())
        << l[8].toStdString();
    EXPECT_TRUE(l[9].endsWith(QStringLiteral(" - CONTROLLO_ERRORE - 3 - b")));
    EXPECT_EQ(l[10], QString(70, u'-'));
    EXPECT_TRUE(l[11].startsWith(QStringLiteral("Fine applicazione...: ")));
}

TEST_F(LedgeronLogTest, AnUnwritableFolderIsReportedAndTheRunGoesOn)
{
    context.PATH_FILEIMP = scratch(QStringLiteral("missing/folder/"));
    LedgeronLog::Log_Init(context);
    LedgeronLog::Log_End();
    // Opening and closing each report their failure under their own routine name, and the run
    // continues past both.
    EXPECT_EQ(failures, (QStringList{QStringLiteral("bError.Log_Init()"), QStringLiteral("bError.Log_End()")}));
}

// ---- The placement file

TEST(LedgeronPlacementTest, WritesNineteenLinesWithSixteenCharacterLabels)
{
    LedgeronPlacement p;
    p.set(LedgeronPlacement::mnLeft, 4500);
    p.set(LedgeronPlacement::mnTop, -15);
    p.set(LedgeronPlacement::mnWidth, 9030);
    p.set(LedgeronPlacement::mnHeight, 10380);
    p.set(LedgeronPlacement::wdColNameM, 1800);
    p.set(LedgeronPlacement::wdColTestB, 900);
    // lines() writes every key, including unset ones, which show 0 as wdColEmailSR does.
    const QStringList l = p.lines();
    // The 19 lines are four section headings and fifteen keyed values: five for the form and four,
    // three and three for the grids.
    ASSERT_EQ(l.size(), 19);
    EXPECT_EQ(l[0], QStringLiteral("[Form frmMain]"));
    EXPECT_EQ(l[1], QStringLiteral("mnLeft........: 4500"));
    EXPECT_EQ(l[2], QStringLiteral("mnTop.........: -15"));
    EXPECT_EQ(l[5], QStringLiteral("mnWindowState.: 0"));
    EXPECT_EQ(l[6], QStringLiteral("[Grid lstMittenti]"));
    EXPECT_EQ(l[7], QStringLiteral("wdColNameM....: 1800"));
    EXPECT_EQ(l[11], QStringLiteral("[Grid lstSubRem]"));
    EXPECT_EQ(l[12], QStringLiteral("wdColEmailSR..: 0"));
    EXPECT_EQ(l[15], QStringLiteral("[Grid lstBounce]"));
    EXPECT_EQ(l[18], QStringLiteral("wdColTestB....: 900"));
    for (const QString& line : l) {
        if (!line.startsWith(u'[')) {
            // Every label is padded with dots to 14 characters, so ": " always starts at column
            // 14.
            EXPECT_EQ(line.indexOf(QStringLiteral(": ")), 14) << line.toStdString();
        }
    }

    const QString file = scratch(QStringLiteral("frmLedgeron.dll"));
    ASSERT_TRUE(p.write(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is UTF-16 little-endian with a byte order mark, and it ends with CRLF after the
    // last value.
    EXPECT_TRUE(bytes.startsWith("\xff\xfe"));
    EXPECT_TRUE(bytes.endsWith(QByteArray("0\0\r\0\n\0", 6)));
}

TEST(LedgeronPlacementTest, AMinimisedWindowIsRecordedAsNormal)
{
    LedgeronPlacement p;
    // The state 1 is written as 0, while 0 and 2 are written as they are.
    for (const auto& [state, written] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 2}}) {
        p.set(LedgeronPlacement::mnWindowState, float(state));
        EXPECT_EQ(p.lines()[5], QStringLiteral("mnWindowState.: %1").arg(written)) << state;
    }
}

struct ReadCase
{
    const char* name;
    QStringList lines;
    LedgeronPlacement::Key key;
    float expected;
};

class PlacementReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(PlacementReadTest, ReadsKeyedLinesInAnyOrder)
{
    const QString file = scratch(QStringLiteral("frmLedgeron.dll"));
    ASSERT_TRUE(platform::TextFile::writeLines(file, GetParam().lines));
    LedgeronPlacement p;
    p.set(GetParam().key, 77); // a key the file lacks keeps its value
    EXPECT_EQ(p.read(file), LedgeronPlacement::ReadStatus::Read);
    EXPECT_EQ(p.value(GetParam().key), GetParam().expected);
}

// Labels match case-sensitively, section headings are skipped, and a later line wins. Values are
// read up to the first character that is not part of a number, so "12,5" gives 12 and "abc" gives
// 0. The window state rounds halves to even, so 2.5 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlacementReadTest,
    ::testing::Values(
        ReadCase{"Plain", {QStringLiteral("mnLeft........: 4500")}, LedgeronPlacement::mnLeft, 4500},
        ReadCase{"NoSections",
                 {QStringLiteral("wdColTestB....: 900"), QStringLiteral("mnTop.........: 30")},
                 LedgeronPlacement::wdColTestB,
                 900},
        ReadCase{"LaterLineWins",
                 {QStringLiteral("mnWidth.......: 100"), QStringLiteral("[x]"), QStringLiteral("mnWidth.......: 200")},
                 LedgeronPlacement::mnWidth,
                 200},
        ReadCase{"OtherCaseIsNotTheKey", {QStringLiteral("MNLEFT........: 4500")}, LedgeronPlacement::mnLeft, 77},
        ReadCase{"CommaEndsTheNumber", {QStringLiteral("mnHeight......: 12,5")}, LedgeronPlacement::mnHeight, 12},
        ReadCase{"NotANumberIsZero", {QStringLiteral("mnHeight......: abc")}, LedgeronPlacement::mnHeight, 0},
        ReadCase{"NothingAfterTheLabel", {QStringLiteral("mnTop.........: ")}, LedgeronPlacement::mnTop, 0},
        ReadCase{"MissingKeyKeeps", {QStringLiteral("mnLeft........: 1")}, LedgeronPlacement::wdColEmailB, 77},
        ReadCase{
            "StateRoundsHalfToEven", {QStringLiteral("mnWindowState.: 2.5")}, LedgeronPlacement::mnWindowState, 2}),
    testsupport::CaseName());

// 40000 does not fit a signed 16-bit value, whose largest value is 32767, so the read stops there.
// mnLeft, read earlier, keeps 10, while mnTop, which comes after, stays at 0.
TEST(LedgeronPlacementTest, AStateBeyondSixteenBitsStopsTheReading)
{
    const QString file = scratch(QStringLiteral("frmLedgeron.dll"));
    ASSERT_TRUE(platform::TextFile::writeLines(file, {QStringLiteral("mnLeft........: 10"),
                                                      QStringLiteral("mnWindowState.: 40000"),
                                                      QStringLiteral("mnTop.........: 20")}));
    LedgeronPlacement p;
    QString error;
    EXPECT_EQ(p.read(file, &error), LedgeronPlacement::ReadStatus::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(p.value(LedgeronPlacement::mnLeft), 10);
    EXPECT_EQ(p.value(LedgeronPlacement::mnTop), 0);
}

TEST(LedgeronPlacementTest, AMissingFileIsNoFailure)
{
    LedgeronPlacement p;
    // A file that does not exist gives Missing, not Failed, so a first start with no placement
    // file is not treated as an error.
    EXPECT_EQ(p.read(scratch(QStringLiteral("none.dll"))), LedgeronPlacement::ReadStatus::Missing);
}
