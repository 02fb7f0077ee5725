/*
 * Tests the update check. It covers turning the server's answer into major.minor text with a
 * two-digit minor, picking the page by language name and filling the page's placeholders. It then
 * runs the whole check against a local HTTP fixture. The run tests cover a good answer, no
 * configured host, an answer that is no version, empty or failed answers, a time-out and a missing
 * page, each with its own status.
 */
#include "main/frame/UpdateCheck.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::HttpAnswer;
using testsupport::HttpFixture;
using testsupport::TestEnvironment;

namespace {

struct VersionCase
{
    const char* name;
    const char* answer;
    const char* published; // "" = not a version
};

class UpdateAnswer : public ::testing::TestWithParam<VersionCase>
{
};

} // namespace

TEST_P(UpdateAnswer, GivesThePublishedVersionText)
{
    const auto& c = GetParam();
    const auto published = UpdateCheck::publishedVersion(QString::fromUtf8(c.answer));
    // The first character decides the case: an empty expectation means no version may be read.
    if (*c.published)
        EXPECT_EQ(published.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.published));
    else
        EXPECT_FALSE(published.has_value());
}

// An answer needs at least three dot-separated numbers. A fourth piece is ignored and surrounding
// blanks and line ends are trimmed. Only the last two digits of the minor are kept (123 gives 23).
// A build that is not a number or is too large to read fails.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateAnswer,
    ::testing::Values(VersionCase{"Plain", "4.8.0", "4.08"}, VersionCase{"TwoDigitMinor", "4.12.7", "4.12"},
                      VersionCase{"ZeroMinor", "5.0.0", "5.00"}, VersionCase{"ThreeDigitMinor", "4.123.0", "4.23"},
                      VersionCase{"FourPieces", "4.8.0.1", "4.08"}, VersionCase{"Blanks", "  4.8.0 \r\n", "4.08"},
                      VersionCase{"TwoPieces", "4.8", ""}, VersionCase{"Empty", "", ""},
                      VersionCase{"HtmlPage", "<html><body>Not found.</body></html>", ""},
                      VersionCase{"BuildNotANumber", "4.8.x", ""}, VersionCase{"TooBig", "4.8.99999999999", ""}),
    testsupport::CaseName{});

TEST(UpdateCheck, VersionTextKeepsTwoDigitsOfTheMinor)
{
    EXPECT_EQ(UpdateCheck::versionText(4, 8), QStringLiteral("4.08"));
    EXPECT_EQ(UpdateCheck::versionText(5, 0), QStringLiteral("5.00"));
    EXPECT_EQ(UpdateCheck::versionText(4, 123), QStringLiteral("4.23"));
}

TEST(UpdateCheck, PageByLanguageWithEnglishForTheOthers)
{
    // The name must match exactly, so "italiano" falls back to the English page like any unknown
    // language.
    EXPECT_EQ(UpdateCheck::pageCode(QStringLiteral("Italiano")), QStringLiteral("ITA"));
    EXPECT_EQ(UpdateCheck::pageCode(QStringLiteral("English")), QStringLiteral("ENG"));
    EXPECT_EQ(UpdateCheck::pageCode(QStringLiteral("Español")), QStringLiteral("ESP"));
    EXPECT_EQ(UpdateCheck::pageCode(QStringLiteral("Russo")), QStringLiteral("ENG"));
    EXPECT_EQ(UpdateCheck::pageCode(QStringLiteral("italiano")), QStringLiteral("ENG"));
}

TEST(UpdateCheck, FillPageReplacesEveryPlaceholderOfExactCase)
{
    // x.xx takes the installed version and y.yy the published one, at every place; X.XX differs in
    // case and stays.
    EXPECT_EQ(UpdateCheck::fillPage(QStringLiteral("<p title=\"x.xx\">x.xx / y.yy X.XX</p>"), QStringLiteral("4.08"),
                                    QStringLiteral("4.12")),
              QStringLiteral("<p title=\"4.08\">4.08 / 4.12 X.XX</p>"));
}

namespace {

class UpdateRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the Italian page exists, so the English run below finds no page.
        html = TestEnvironment::scratchFolder() + QStringLiteral("/Html/");
        QDir().mkpath(html);
        QFile page(html + QStringLiteral("UPDATE_ITA.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Installata x.xx, pubblicata y.yy</body></html>");
    }
    QString html;
    HttpFixture server;
    platform::HttpClient http;
};

} // namespace

TEST_F(UpdateRun, FillsThePageOfTheLanguage)
{
    // The host is registered under the Update name; 4.12.7 becomes the published 4.12 and the
    // installed 4, 8 becomes 4.08.
    server.answer(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok("4.12.7"));
    platform::ServersIni::setHost(QStringLiteral("Update"), server.baseUrl());
    const auto result = UpdateCheck::run(http, html, QStringLiteral("Italiano"), 4, 8);
    ASSERT_EQ(result.status, UpdateCheck::Status::Ok) << result.error.toStdString();
    EXPECT_EQ(result.html, QStringLiteral("<html><body>Installata 4.08, pubblicata 4.12</body></html>"));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().path, QStringLiteral("/Command/GetVersionPMR.asp"));
    EXPECT_TRUE(server.requests().first().query.isEmpty());
}

TEST_F(UpdateRun, NotConfiguredAsksNobody)
{
    // No host is registered in this test, so the check ends before any request.
    EXPECT_EQ(UpdateCheck::run(http, html, QStringLiteral("Italiano"), 4, 8).status,
              UpdateCheck::Status::NotConfigured);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(UpdateRun, AnErrorPageIsNoVersion)
{
    server.answer(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok("<html>busy</html>"));
    // This overload takes the base URL directly instead of reading it from the servers file.
    EXPECT_EQ(UpdateCheck::run(http, server.baseUrl(), html, QStringLiteral("Italiano"), 4, 8).status,
              UpdateCheck::Status::BadAnswer);
}

TEST_F(UpdateRun, EmptyAnswerAndServerErrorsGiveNoAnswer)
{
    // The three answers are served once each, in this order: an empty body, a 503 with a valid
    // body and a dropped connection. Each gives NoAnswer, and the trailing 2000 is the time-out.
    server.answerOnce(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok(""));
    server.answerOnce(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::withStatus(503, "4.9.0"));
    server.answerOnce(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::dropped());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(UpdateCheck::run(http, server.baseUrl(), html, QStringLiteral("Italiano"), 4, 8, 2000).status,
                  UpdateCheck::Status::NoAnswer)
            << i;
}

TEST_F(UpdateRun, ASilentServerEndsAtTheTimeOut)
{
    server.answer(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::delayed(5000, "4.9.0"));
    // The server waits 5000 ms but the time-out is 300, so the run gives up with NoAnswer and an
    // error text.
    const auto result = UpdateCheck::run(http, server.baseUrl(), html, QStringLiteral("Italiano"), 4, 8, 300);
    EXPECT_EQ(result.status, UpdateCheck::Status::NoAnswer);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(UpdateRun, AMissingPageIsReported)
{
    server.answer(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok("4.9.0"));
    const auto result = UpdateCheck::run(http, server.baseUrl(), html, QStringLiteral("English"), 4, 8);
    // The version is still read, 4.9.0 as 4.09, even though no English page exists.
    EXPECT_EQ(result.status, UpdateCheck::Status::NoPage);
    EXPECT_EQ(result.published, QStringLiteral("4.09"));
}
