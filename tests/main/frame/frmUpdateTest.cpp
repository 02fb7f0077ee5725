/*
 * Tests for the update window. SetUp gives the window a pages folder and a language, installed
 * version 4.8 and an HTTP client. ControllaVersioneWeb asks the host that ServersIni holds under
 * "Update" for the published version. It leaves that version in VersioneWeb and a step in
 * PassoPagina, and pageText returns the page with its placeholders filled in. Two further tests
 * check the shipped pages themselves and the static command, which reuses a single window.
 */
#include "main/frame/ui/frmUpdate.h"
#include "main/frame/PostmireContext.h"
#include "main/language/WindowTexts.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"
#include "tests/common/ModalDriver.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using testsupport::HttpAnswer;
using testsupport::HttpFixture;

namespace {

// The pages as the build installs them in the program folder.
QString sourcePages()
{
    // The path ends in a slash, so callers append a page name straight after it.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Html/");
}

class frmUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setPages(sourcePages(), QStringLiteral("Italiano"));
        window.setInstalledVersion(4, 8);
        window.setHttpClient(&http);
    }
    // Members are destroyed in reverse order of declaration, so the window goes before the client
    // it was given a pointer to, and the client goes before the fixture server.
    HttpFixture server;
    platform::HttpClient http;
    frmUpdate window;
};

} // namespace

TEST_F(frmUpdateTest, ShowsThePageWithBothVersions)
{
    // The server answers "4.12.7". The expectations below show it kept as major "4" and minor
    // "12", while the installed 4,8 prints as "4.08", with the minor padded to two digits.
    server.answer(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok("4.12.7"));
    platform::ServersIni::setHost(QStringLiteral("Update"), server.baseUrl());
    window.ControllaVersioneWeb();
    EXPECT_EQ(window.VersioneWeb, QStringLiteral("4.12"));
    EXPECT_EQ(window.PassoPagina, 2);
    const QString text = window.pageText();
    EXPECT_TRUE(text.contains(QStringLiteral("4.08"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("4.12")));
    // Neither placeholder may survive. A leftover "x.xx" or "y.yy" would mean the page was shown
    // before both versions were filled in.
    EXPECT_FALSE(text.contains(QStringLiteral("x.xx")));
    EXPECT_FALSE(text.contains(QStringLiteral("y.yy")));
    // The check must leave no busy cursor behind, whether it succeeds or not.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(frmUpdateTest, WithoutServerThePageSaysTheCheckIsNotConfigured)
{
    // No "Update" host was set in this test. The window must say so on the page and must not send
    // any request.
    window.ControllaVersioneWeb();
    EXPECT_TRUE(window.pageText().contains(QStringLiteral("Servers.ini")));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(frmUpdateTest, ABadAnswerKeepsThePreviousVersionAndSaysWhy)
{
    platform::ServersIni::setHost(QStringLiteral("Update"), server.baseUrl());
    // The two queued answers are served in order. The first call gets "5.0.0", which becomes
    // "5.00". The second call gets HTML, which is not a version, so VersioneWeb keeps "5.00" and
    // PassoPagina drops to 0.
    server.answerOnce(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok("5.0.0"));
    server.answerOnce(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok("<html>busy</html>"));
    window.ControllaVersioneWeb();
    window.ControllaVersioneWeb();
    EXPECT_EQ(window.VersioneWeb, QStringLiteral("5.00"));
    EXPECT_EQ(window.PassoPagina, 0);
    EXPECT_TRUE(window.pageText().contains(QStringLiteral("versione pubblicata")));
}

TEST(frmUpdate, TakesItsKeyedCaptions)
{
    // The texts are cleared before and after the test, so this one keyed caption neither depends
    // on nor leaks into other tests.
    WindowTexts::clear();
    ASSERT_TRUE(WindowTexts::assign(QStringLiteral("frmUpdate.cmdChiudi.Caption"), QStringLiteral("Close")));
    frmUpdate window;
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("cmdChiudi"))->text(), QStringLiteral("Close"));
    // The expected title starts with a space.
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Update"));
    WindowTexts::clear();
}

TEST(UpdatePages, EachShippedPageHoldsBothPlaceholders)
{
    for (const char* code : {"ITA", "ENG", "ESP"}) {
        // The page name comes from the code, for example "ITA" gives ".../Html/UPDATE_ITA.htm".
        QFile page(sourcePages() + QStringLiteral("UPDATE_%1.htm").arg(QLatin1String(code)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << code;
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("x.xx"))) << code;
        EXPECT_TRUE(html.contains(QStringLiteral("y.yy"))) << code;
        // Either form of the charset declaration is accepted.
        EXPECT_TRUE(html.contains(QStringLiteral("charset=\"utf-8\"")) ||
                    html.contains(QStringLiteral("charset=utf-8")))
            << code;
    }
}

TEST(frmUpdate, TheCommandChecksWithTheSharedFoldersAndShowsTheOneWindow)
{
    HttpFixture server;
    server.answer(QStringLiteral("/Command/GetVersionPMR.asp"), HttpAnswer::ok("4.9.1"));
    platform::ServersIni::setHost(QStringLiteral("Update"), server.baseUrl());
    // The command reads its pages folder and language from the shared context, so the context is
    // reset first and again at the end. "English" is expected to show the page with "Installed
    // version".
    PostmireContext::reset();
    PostmireContext::instance().APP_HTML = sourcePages();
    PostmireContext::instance().CurrLanguage = QStringLiteral("English");
    QWidget owner;
    for (int round = 0; round < 2; ++round) {
        // The handler is set before each call. The command shows the window modally and returns
        // only after the handler clicks cmdChiudi.
        testsupport::onNextModal<frmUpdate>(
            [](frmUpdate& w) { w.findChild<QPushButton*>(QStringLiteral("cmdChiudi"))->click(); });
        frmUpdate::cmdCheckUpdate(&owner);
    }
    // Each call checks the server again, which gives two requests for two rounds.
    // frmUpdate::window() returns the reused window, hidden after closing, and the test deletes
    // it.
    EXPECT_EQ(server.requestCount(), 2);
    frmUpdate* window = frmUpdate::window();
    EXPECT_EQ(window->VersioneWeb, QStringLiteral("4.09"));
    EXPECT_TRUE(window->pageText().contains(QStringLiteral("Installed version")));
    EXPECT_FALSE(window->isVisible());
    delete window;
    PostmireContext::reset();
}
