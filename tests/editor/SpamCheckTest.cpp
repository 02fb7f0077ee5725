// Reading the checker's verdict and running the checker with its time-out.
#include "editor/SpamCheck.h"
#include "platform/AppSettings.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

using namespace editortest;

namespace {

// One parse expectation: output is the checker's raw text, and details is the expected count of
// rule rows read from its table.
struct ParseCase
{
    const char* name;
    const char* output;
    bool found;
    bool spam;
    double score;
    double required;
    int details;
};

class SpamReportParse : public ::testing::TestWithParam<ParseCase>
{
};

// A full checker report: the status header is folded onto a tab-indented second line, and the rule
// table ends at the first blank line, so AFTER_THE_TABLE must not be counted.
const char* const SpamOutput = "Received: x\r\n"
                               "X-Spam-Flag: YES\r\n"
                               "X-Spam-Status: Yes, score=12.3 required=5.0 tests=A,B,\r\n"
                               "\tC autolearn=no version=4.0.1\r\n"
                               "\r\n"
                               "Spam detection software has identified this incoming email as possible spam.\r\n"
                               "Content analysis details:   (12.3 points, 5.0 required)\r\n"
                               "\r\n"
                               " pts rule name              description\r\n"
                               "---- ---------------------- --------------------------------------------\r\n"
                               " 2.7 MISSING_DATE           Missing Date: header\r\n"
                               " 9.6 SOMETHING_ELSE         Something else\r\n"
                               "\r\n"
                               " 1.0 AFTER_THE_TABLE        not part of it\r\n";

} // namespace

TEST_P(SpamReportParse, ReadsTheVerdict)
{
    const ParseCase& c = GetParam();
    const SpamCheck::Report r = SpamCheck::parse(QByteArray(c.output));
    EXPECT_EQ(r.statusFound, c.found);
    EXPECT_EQ(r.spam, c.spam);
    EXPECT_DOUBLE_EQ(r.score, c.score);
    EXPECT_DOUBLE_EQ(r.required, c.required);
    EXPECT_EQ(r.details.size(), c.details);
}

// Header names match case-sensitively and only the first X-Spam-Status line counts. A comma
// decimal reads like a point, a status without score= or required= leaves both at 0, and a table
// with no closing blank line runs to the end of the output, giving one row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpamReportParse,
    ::testing::Values(
        ParseCase{"Spam", SpamOutput, true, true, 12.3, 5.0, 2},
        ParseCase{"NotSpam", "X-Spam-Status: No, score=-0.4 required=5.0 tests=NONE\n\nbody\n", true, false, -0.4, 5.0,
                  0},
        ParseCase{"OnlyTheFirstStatusLineCounts",
                  "X-Spam-Status: No, score=1.0 required=5.0\nX-Spam-Status: Yes, score=9.0 required=5.0\n", true,
                  false, 1.0, 5.0, 0},
        ParseCase{"LowerCaseNameIsNotTheStatus", "x-spam-status: Yes, score=9.0 required=5.0\n", false, false, 0, 0, 0},
        ParseCase{"DecimalComma", "X-Spam-Status: Yes, score=6,2 required=5,0 tests=X\n", true, true, 6.2, 5.0, 0},
        ParseCase{"NoStatusLine", "Subject: hello\n\nbody\n", false, false, 0, 0, 0},
        ParseCase{"EmptyOutput", "", false, false, 0, 0, 0},
        ParseCase{"StatusWithoutScores", "X-Spam-Status: No\n", true, false, 0, 0, 0},
        ParseCase{"DetailsWithoutBlankLineEndAtTheEnd",
                  "X-Spam-Status: Yes, score=7 required=5\nContent analysis details:\n----\n 7.0 R  r", true, true, 7.0,
                  5.0, 1}),
    testsupport::CaseName());

TEST(SpamReport, SummaryAndDetailsInTheLog)
{
    const SpamCheck::Report r = SpamCheck::parse(QByteArray(SpamOutput));
    // Numbers show without trailing zeros, so required 5.0 prints as 5. A blank line then
    // separates the header lines from each detail row as parsed, all joined with CRLF, and the row
    // after the table is absent.
    EXPECT_EQ(SpamCheck::summary(r, QLocale::c()),
              QStringLiteral("Spam Status.....: YES\r\nSpam Score......: 12.3\r\nSpam Required...: 5\r\n"
                             "\r\n 2.7 MISSING_DATE           Missing Date: header"
                             "\r\n 9.6 SOMETHING_ELSE         Something else"));
    // spam is never set here and the summary prints NO. The Italian locale gives 6,2, and with no
    // details nothing follows the last CRLF.
    SpamCheck::Report no;
    no.statusFound = true;
    no.score = 6.2;
    no.required = 5;
    EXPECT_EQ(SpamCheck::summary(no, QLocale(QLocale::Italian, QLocale::Italy)),
              QStringLiteral("Spam Status.....: NO\r\nSpam Score......: 6,2\r\nSpam Required...: 5\r\n"));
}

// cover is the expected coverHeight and label the expected scoreLabel for the same score and
// required.
struct GaugeCase
{
    const char* name;
    double score;
    double required;
    int cover;
    const char* label;
};

class SpamGauge : public ::testing::TestWithParam<GaugeCase>
{
};

TEST_P(SpamGauge, CoverAndLabel)
{
    const GaugeCase& c = GetParam();
    EXPECT_EQ(SpamCheck::coverHeight(c.score, c.required), c.cover);
    EXPECT_EQ(SpamCheck::scoreLabel(c.score, c.required), QString::fromLatin1(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpamGauge,
    ::testing::Values(GaugeCase{"ZeroScore", 0, 5, 100, "0.00 / 5.00"}, GaugeCase{"Half", 2.5, 5, 50, "2.50 / 5.00"},
                      GaugeCase{"AtTheThreshold", 5, 5, 0, "5.00 / 5.00"},
                      GaugeCase{"AboveTheThreshold", 12.3, 5, 0, "12.30 / 5.00"},
                      GaugeCase{"Negative", -0.4, 5, 108, "-0.40 / 5.00"},
                      GaugeCase{"HalfPixelRoundsToEven", 0.125, 5, 98, "0.13 / 5.00"},
                      GaugeCase{"RequiredZeroPositiveScore", 1, 0, 0, "1.00 / 0.00"},
                      GaugeCase{"RequiredZeroZeroScore", 0, 0, 0, "0.00 / 0.00"},
                      GaugeCase{"RequiredNegativeBelow", -3, -1, 100, "-3.00 / -1.00"},
                      GaugeCase{"HugeNegativeStaysBounded", -1e9, 5, 10000, "-1000000000.00 / 5.00"}),
    testsupport::CaseName());

TEST(SpamCheckRun, AHangingCheckerIsKilledAtItsTimeOut)
{
    const QString folder = scratch(QStringLiteral("SPAMASS/"));
    QDir().mkpath(folder);
    const QString script = folder + QStringLiteral("hang.sh");
    // The child keeps the output open: it must go too.
    writeBytes(script, QByteArrayLiteral("#!/bin/sh\nsleep 30 &\nsleep 30\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeBytes(folder + QStringLiteral("in.eml"), QByteArrayLiteral("Subject: x\r\n\r\nx\r\n"));
    SpamCheck::Command c;
    c.program = script;
    c.arguments = {};
    // 700 ms against sleeps of 30 s, so only the time-out, not the script, can end the run.
    c.timeoutMs = 700;
    QElapsedTimer t;
    t.start();
    const SpamCheck::RunResult r =
        SpamCheck::run(c, folder + QStringLiteral("in.eml"), folder + QStringLiteral("out.eml"), folder);
    EXPECT_EQ(r.outcome, SpamCheck::Outcome::TimedOut);
    // Ten seconds leaves room for killing and reaping, yet stays far below the 30 s either sleep
    // would last.
    EXPECT_LT(t.elapsed(), 10000);
    // No process of the group is left holding the output.
    QProcess pg;
    // pgrep -f matches whole command lines, so ^sleep 30$ finds the background or foreground sleep
    // only if one outlived the kill; empty output means none did.
    pg.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("^sleep 30$")});
    pg.waitForFinished(5000);
    EXPECT_TRUE(pg.readAllStandardOutput().trimmed().isEmpty());
}

TEST(SpamCheckRun, AMissingCheckerIsNotStarted)
{
    const QString folder = scratch(QStringLiteral("SPAMASS/"));
    writeBytes(folder + QStringLiteral("in.eml"), QByteArrayLiteral("x"));
    SpamCheck::Command c;
    c.program = folder + QStringLiteral("no-such-checker");
    const SpamCheck::RunResult r =
        SpamCheck::run(c, folder + QStringLiteral("in.eml"), folder + QStringLiteral("out.eml"), folder);
    // The program path does not exist, so the outcome is NotStarted rather than a finish or a
    // time-out, and the error text names the program.
    EXPECT_EQ(r.outcome, SpamCheck::Outcome::NotStarted);
    EXPECT_TRUE(r.errorText.contains(QStringLiteral("no-such-checker")));
}

TEST(SpamCheckRun, CommandComesFromTheSettings)
{
    // The defaults are read before this test writes any setting; the writes below change what the
    // later call returns.
    EXPECT_EQ(SpamCheck::commandFromSettings().program, QStringLiteral("spamassassin"));
    EXPECT_EQ(SpamCheck::commandFromSettings().arguments, QStringList{QStringLiteral("-L")});
    platform::AppSettings::setValue(QStringLiteral("SpamTest/Checker"), QStringLiteral("/opt/x/check"));
    // The arguments string is split like a shell line: the double-quoted a b stays one argument
    // and loses its quotes.
    platform::AppSettings::setValue(QStringLiteral("SpamTest/Arguments"), QStringLiteral("-L --cf=\"a b\""));
    // The time-out is stored in seconds and comes back in milliseconds, so 7 becomes 7000.
    platform::AppSettings::setValue(QStringLiteral("SpamTest/TimeoutSeconds"), 7);
    const SpamCheck::Command c = SpamCheck::commandFromSettings();
    EXPECT_EQ(c.program, QStringLiteral("/opt/x/check"));
    EXPECT_EQ(c.arguments, (QStringList{QStringLiteral("-L"), QStringLiteral("--cf=a b")}));
    EXPECT_EQ(c.timeoutMs, 7000);
}

TEST(SpamCheckRun, RealSpamAssassinScoresAMessage)
{
    // Skipped, not failed, where the checker is not found on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("spamassassin")).isEmpty())
        GTEST_SKIP() << "spamassassin is not installed (scripts/install-deps.sh)";
    const QString folder = scratch(QStringLiteral("SPAMASS/"));
    writeBytes(folder + QStringLiteral("in.eml"),
               QByteArrayLiteral("From: a@example.com\r\nTo: b@example.com\r\nSubject: hello\r\n\r\n"
                                 "Buy cheap viagra now!!! Click here\r\n"));
    // Runs with a default-constructed Command, then parses the written out.eml like any other
    // report.
    const SpamCheck::RunResult r = SpamCheck::run(SpamCheck::Command{}, folder + QStringLiteral("in.eml"),
                                                  folder + QStringLiteral("out.eml"), folder);
    ASSERT_EQ(r.outcome, SpamCheck::Outcome::Finished) << r.errorText.toStdString();
    const SpamCheck::Report report = SpamCheck::parse(readBytes(folder + QStringLiteral("out.eml")));
    EXPECT_TRUE(report.statusFound);
    EXPECT_GT(report.required, 0);
    EXPECT_GT(report.score, 0); // missing Date and Message-Id score at least
}
