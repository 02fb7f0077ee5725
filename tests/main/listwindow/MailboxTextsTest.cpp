/*
 * Loads the language file through bLANG and LanguageKeys and checks that MailboxTexts receives the
 * report's texts for the chosen language and accepts only its own keys. Every test starts and ends
 * with the built-in texts, and TearDown also drops the registered modules, so one test's load
 * cannot leak into the next.
 */
#include "main/listwindow/MailboxTexts.h"

#include "common/bLANG.h"
#include "main/language/WindowTexts.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class MailboxTextsTest : public ::testing::Test
{
protected:
    void SetUp() override { MailboxTexts::restoreBuiltIn(); }
    void TearDown() override
    {
        MailboxTexts::restoreBuiltIn();
        LanguageKeys::clearModules();
    }
    // Loads the language file built beside the tests with the given language chosen.
    void load(const QString& language)
    {
        // The chosen language goes into a one-line file that CaricaLingua receives as its last
        // argument; the module is registered before loading so keys under "MailboxTexts" reach
        // MailboxTexts::assign.
        const QString current = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/LANGz.lng");
        ASSERT_TRUE(platform::TextFile::writeLines(current, {language}));
        LanguageKeys::addModule(QStringLiteral("MailboxTexts"), &MailboxTexts::assign);
        bLANG::CaricaLingua(
            QCoreApplication::applicationDirPath() + QStringLiteral("/LANG_Postmire.lng"),
            [](const QString& key, const QString& text) { LanguageKeys::assign(key, text); }, {}, current);
    }
};

} // namespace

TEST_F(MailboxTextsTest, TheLanguageFileGivesTheReportItsTexts)
{
    load(QStringLiteral("English"));
    EXPECT_EQ(MailboxTexts::text("MailboxNonLetti"),
              QStringLiteral("messages not read and left in the mailbox (larger than 32 MB or with more than 64 "
                             "multipart sections)"));
    EXPECT_EQ(MailboxTexts::text("MailboxErrori"), QStringLiteral("Mailboxes not processed"));
    // A second load with another language replaces the English texts.
    load(QStringLiteral("Italiano"));
    EXPECT_EQ(MailboxTexts::text("MailboxFerma"), QStringLiteral("Ferma"));
    EXPECT_TRUE(MailboxTexts::text("MailboxNonLetti").startsWith(QStringLiteral("messaggi non letti")));
}

TEST_F(MailboxTextsTest, OnlyItsOwnKeysAreTaken)
{
    EXPECT_TRUE(MailboxTexts::assign(QStringLiteral("MailboxTexts.MailboxFerma"), QStringLiteral("Halt")));
    EXPECT_EQ(MailboxTexts::text("MailboxFerma"), QStringLiteral("Halt"));
    // assign refuses a key it does not know, and also one of its own keys under another module's
    // prefix.
    EXPECT_FALSE(MailboxTexts::assign(QStringLiteral("MailboxTexts.Unknown"), QStringLiteral("x")));
    EXPECT_FALSE(MailboxTexts::assign(QStringLiteral("bVAR.MailboxFerma"), QStringLiteral("x")));
}
