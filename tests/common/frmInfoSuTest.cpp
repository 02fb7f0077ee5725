/*
 * Tests the about window frmInfoSu and its helper AboutInfo: the version text, addresses read from
 * settings, and how the window answers clicks, close requests and Escape. LinkRecorder captures
 * link clicks so nothing is really opened. onNextModal runs a callback on the next modal window,
 * letting showModal and showAbout return inside the test. The link test first writes the current
 * language file, because the site opened depends on it.
 */
#include "common/ui/frmInfoSu.h"
#include "common/AboutInfo.h"
#include "common/bFunctions.h"
#include "platform/AppSettings.h"
#include "tests/common/LinkRecorder.h"
#include "tests/common/ModalDriver.h"
#include "tests/support/CaseName.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::LinkRecorder;

namespace {

// Writes the language name as one CR LF-terminated line, replacing whatever the file named by
// bFunctions::CurrentLanguageFile held.
void writeLanguage(const char* name)
{
    QFile file(bFunctions::CurrentLanguageFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name);
    file.write("\r\n");
}

QLabel* label(frmInfoSu& window, const char* name)
{
    return window.findChild<QLabel*>(QString::fromLatin1(name));
}

} // namespace

TEST(AboutInfo, VersionTextHasTwoMinorDigits)
{
    EXPECT_EQ(AboutInfo::versionText(4, 8), QStringLiteral("4.08"));
    EXPECT_EQ(AboutInfo::versionText(5, 0), QStringLiteral("5.00"));
    EXPECT_EQ(AboutInfo::versionText(4, 12), QStringLiteral("4.12"));
    // The minor number keeps only its last two digits and gets a leading zero: 8 gives 08, and 123
    // gives 23, so 4 and 123 read 4.23.
    EXPECT_EQ(AboutInfo::versionText(4, 123), QStringLiteral("4.23"));
}

TEST(AboutInfo, AddressesAreSettingsWithShippedDefaults)
{
    EXPECT_TRUE(AboutInfo::webAddress(QStringLiteral("ITA")).startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(AboutInfo::webAddress(QStringLiteral("BRA")).isEmpty());
    EXPECT_FALSE(AboutInfo::webLinkText().startsWith(QStringLiteral("http")));
    platform::AppSettings::setValue(QStringLiteral("About/MailTo"), QStringLiteral("aiuto@example.org"));
    EXPECT_EQ(AboutInfo::supportMailbox(), QStringLiteral("aiuto@example.org"));
}

TEST(frmInfoSu, ShowsTheVersionAndHidesOnAClickOfTheBackground)
{
    frmInfoSu window({4, 8, {}, true});
    EXPECT_EQ(label(window, "lblVersion")->text(), QStringLiteral("4.08"));
    EXPECT_EQ(label(window, "lblVersionLabel")->text(), QStringLiteral("Version"));
    // The click at 300,50 is meant for the background rather than a label. showModal returns once
    // that click has hidden the window.
    testsupport::onNextModal<frmInfoSu>([](frmInfoSu& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, {300, 50}); });
    window.showModal();
    EXPECT_FALSE(window.isVisible());
}

TEST(frmInfoSu, CloseRequestsAreRefusedAndVersionTextsHide)
{
    // A close event must come back not accepted and Escape must leave the window shown. Only a
    // click on either version label hides it, and only when the last value in the info is true, as
    // the next test shows with false.
    frmInfoSu window({5, 0, {}, true});
    window.show();
    QCloseEvent close;
    QApplication::sendEvent(&window, &close);
    EXPECT_FALSE(close.isAccepted());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(label(window, "lblVersionLabel"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    window.show();
    QTest::mouseClick(label(window, "lblVersion"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST(frmInfoSu, TheEditorsVersionCaptionDoesNothing)
{
    frmInfoSu window({1, 2, {}, false});
    window.show();
    QTest::mouseClick(label(window, "lblVersionLabel"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
}

namespace {

struct LanguageCase
{
    const char* name;
    const char* language;
    const char* code; // "" = no link opened
};

class frmInfoSuLink : public ::testing::TestWithParam<LanguageCase>
{
};

} // namespace

TEST_P(frmInfoSuLink, OpensTheSiteOfTheLanguageEditionAndStaysShown)
{
    LinkRecorder links;
    writeLanguage(GetParam().language);
    frmInfoSu window({4, 8, {}, true});
    window.show();
    QTest::mouseClick(label(window, "Link"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    // An empty code marks an edition with no site, here Brasil and Cinese, where the click must
    // open nothing. Otherwise, the one URL opened must equal AboutInfo::webAddress for that code,
    // compared as QUrl.
    if (*GetParam().code) {
        ASSERT_EQ(links.opened.size(), 1);
        EXPECT_EQ(QUrl(links.opened[0]), QUrl(AboutInfo::webAddress(QString::fromLatin1(GetParam().code))));
    } else {
        EXPECT_TRUE(links.opened.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, frmInfoSuLink,
                         ::testing::Values(LanguageCase{"Italiano", "Italiano", "ITA"},
                                           LanguageCase{"English", "English", "ENG"},
                                           LanguageCase{"Brasil", "Brasil", ""}, LanguageCase{"Cinese", "Cinese", ""}),
                         testsupport::CaseName{});

TEST(frmInfoSu, TheMailLinkStartsAMessageToSupport)
{
    LinkRecorder links;
    frmInfoSu window({4, 8, {}, true});
    window.show();
    QTest::mouseClick(label(window, "MailTo"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0], QStringLiteral("mailto:") + AboutInfo::supportMailbox());
}

TEST(frmInfoSu, TheCommandShowsTheSameWindowEachTime)
{
    QWidget owner;
    frmInfoSu* first = nullptr;
    frmInfoSu* second = nullptr;
    // onNextModal is armed again before the second call. That call passes 9.9, yet the window
    // still reads 4.08, which shows that showAbout reuses the first window instead of building one
    // from the new info.
    testsupport::onNextModal<frmInfoSu>([&](frmInfoSu& w) {
        first = &w;
        w.hide();
    });
    frmInfoSu::showAbout(&owner, {4, 8, {}, true});
    ASSERT_NE(first, nullptr);
    testsupport::onNextModal<frmInfoSu>([&](frmInfoSu& w) {
        second = &w;
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("4.08"));
        w.hide();
    });
    frmInfoSu::showAbout(&owner, {9, 9, {}, true});
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}
