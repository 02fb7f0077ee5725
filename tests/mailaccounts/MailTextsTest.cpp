/*
 * Checks three things: every mailbox choice and rule editor text has both language texts in each
 * program's language fragment, out-of-range choice codes map to fixed items, and MailTranscript
 * masks secrets. The language texts are read straight from the resource files beside the test data
 * folder, so a key added in code without its texts fails here.
 */
#include "mailaccounts/BounceRule.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/cAccBounce.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace {

// key -> (Italian, English) of a language fragment's bVAR entries.
QHash<QString, QStringList> fragment(const QString& program)
{
    // Stays empty when the fragment file cannot be opened, so the first key checked in expectTexts
    // fails instead of the test passing silently.
    QHash<QString, QStringList> out;
    QFile f(testsupport::TestEnvironment::testDataFolder() + QStringLiteral("/../../resources/lang/") + program +
            QStringLiteral("/400-mailaccounts.lng"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("[<NOME>]")))
            continue;
        // The name marker and each language marker are eight characters long. The key therefore
        // runs from position 8 up to the first marker, and each text runs from just past one
        // marker to the next.
        const qsizetype l1 = line.indexOf(QStringLiteral("[<LNG1>]"));
        const qsizetype l2 = line.indexOf(QStringLiteral("[<LNG2>]"));
        const qsizetype l3 = line.indexOf(QStringLiteral("[<LNG3>]"));
        // A missing marker gives -1, which breaks one of these comparisons, so a malformed line is
        // skipped rather than cut at wrong positions.
        if (l1 < 0 || l2 < l1 || l3 < l2)
            continue;
        // For "[<NOME>]Ok[<LNG1>]Sì[<LNG2>]Yes[<LNG3>]…" this stores bVAR.Ok -> {"Sì", "Yes"}; any
        // text after the third marker is ignored.
        out.insert(QStringLiteral("bVAR.") + line.mid(8, l1 - 8),
                   {line.mid(l1 + 8, l2 - l1 - 8), line.mid(l2 + 8, l3 - l2 - 8)});
    }
    return out;
}

void expectTexts(const QHash<QString, QStringList>& texts, const QStringList& keys)
{
    for (const QString& k : keys) {
        // ASSERT returns only from this helper, so the first missing key stops the remaining keys
        // of this call from being checked, while the test itself goes on.
        ASSERT_TRUE(texts.contains(k)) << k.toStdString();
        // A text made only of blanks counts as missing.
        EXPECT_FALSE(texts[k].at(0).trimmed().isEmpty()) << k.toStdString();
        EXPECT_FALSE(texts[k].at(1).trimmed().isEmpty()) << k.toStdString();
    }
}

} // namespace

TEST(MailTexts, EveryChoiceAndRuleEditorTextHasItalianAndEnglish)
{
    const QStringList choices = MailboxChoices::subDelKeys() + MailboxChoices::addressActionKeys();
    expectTexts(fragment(QStringLiteral("LANG_Postmire")), choices);
    // Only the second program's fragment must also carry the bounce rule editor's texts.
    expectTexts(fragment(QStringLiteral("LANG_Ledgeron")), choices + cAccBounce::ruleTextKeys());
    // Every field and condition a bounce rule can use must be among the editor's text keys, so the
    // check above covers its texts too.
    for (const QString& k : BounceRule::fieldKeys() + BounceRule::conditionKeys())
        EXPECT_TRUE(cAccBounce::ruleTextKeys().contains(k)) << k.toStdString();
}

TEST(MailboxChoices, UnknownCodesFallBackToTheFirstItem)
{
    // These pin down what in-range and out-of-range codes return, and the folder numbers the two
    // address actions lead to.
    EXPECT_EQ(MailboxChoices::subDel(1), MailboxChoices::KeepProcessed);
    EXPECT_EQ(MailboxChoices::subDel(7), MailboxChoices::DeleteProcessed);
    EXPECT_EQ(MailboxChoices::addressAction(2), MailboxChoices::DeleteAddress);
    EXPECT_EQ(MailboxChoices::addressAction(-1), MailboxChoices::MoveToBlockList);
    EXPECT_EQ(MailboxChoices::targetFolder(MailboxChoices::MoveToBlockList), -2);
    EXPECT_EQ(MailboxChoices::targetFolder(MailboxChoices::MoveToRecycleBin), -1);
}

struct MaskCase
{
    const char* name;
    const char* line;
    bool fromClient;
    const char* expected;
};

class TranscriptMask : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(TranscriptMask, SecretsNeverReachTheText)
{
    MailTranscript t;
    // The secret is registered before any line is added; each case then checks the text for both
    // the secret and a second fixed string.
    t.addSecret(QStringLiteral("pa55word"));
    const QString line = QString::fromUtf8(GetParam().line);
    if (GetParam().fromClient)
        t.client(line);
    else
        t.server(line);
    const QString text = t.text();
    // The text prefixes client lines with "C: " and server lines with "S: ".
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().expected))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("pa55word")));
    EXPECT_FALSE(text.contains(QStringLiteral("cGE1NXdvcmQ=")));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TranscriptMask,
    ::testing::Values(MaskCase{"Pop3Pass", "PASS pa55word", true, "C: PASS ****"},
                      MaskCase{"AuthPlainInline", "AUTH PLAIN AHVzZXIAcGE1NXdvcmQ=", true, "C: AUTH PLAIN ****"},
                      MaskCase{"Base64Alone", "cGE1NXdvcmQ=", true, "C: ****"},
                      MaskCase{"EchoedByServer", "-ERR bad password pa55word", false, "S: -ERR bad password ****"},
                      MaskCase{"OrdinaryLine", "STAT", true, "C: STAT"}),
    testsupport::CaseName());

TEST(MailTranscript, LinesOfAnAuthExchangeAreMasked)
{
    MailTranscript t;
    // No secret is registered here. The lines sent in answer to the 334 prompts are masked anyway,
    // and the QUIT after the 235 reply stays readable, so masking ends with the exchange.
    t.client(QStringLiteral("AUTH LOGIN"));
    t.server(QStringLiteral("334 VXNlcm5hbWU6"));
    t.client(QStringLiteral("dXNlcg=="));
    t.server(QStringLiteral("334 UGFzc3dvcmQ6"));
    t.client(QStringLiteral("c2VjcmV0"));
    t.server(QStringLiteral("235 ok"));
    t.client(QStringLiteral("QUIT"));
    EXPECT_FALSE(t.text().contains(QStringLiteral("c2VjcmV0")));
    EXPECT_FALSE(t.text().contains(QStringLiteral("dXNlcg==")));
    EXPECT_TRUE(t.text().contains(QStringLiteral("C: QUIT")));
}
