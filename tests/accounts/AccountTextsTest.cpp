/*
 * Checks the text-building helpers of the accounts code: the subscribe and unsubscribe mailto
 * links for each language, the provider presets for sending and receiving mail, the result
 * messages built from the texts of LedgeronContext, and the loading of the language file.
 * LedgeronContext::instance() is one shared object, so every test that touches it resets it before
 * and after. Otherwise its texts would leak into later tests. The language tests first write the
 * chosen language with choose. They then run CaricaLingua on a language file and collect every
 * control caption it reports into a hash.
 */
#include "accounts/LedgeronContext.h"
#include "accounts/LedgeronLanguage.h"
#include "accounts/ProviderPresets.h"
#include "accounts/ResultTexts.h"
#include "accounts/SubscriptionLinks.h"
#include "common/bFunctions.h"
#include "platform/AppSettings.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

// ---- Subscription links

TEST(SubscriptionLinks, EnglishLinksAreTheFivePiecesAsTheyStand)
{
    // The address goes into the mailto link unchanged. Each link carries its own subject word and
    // a body that describes the action.
    const auto links = SubscriptionLinks::build(QStringLiteral("English"), QStringLiteral("liste@example.com"));
    ASSERT_TRUE(links);
    EXPECT_EQ(
        links->subscribe,
        QStringLiteral("<A HREF=\"mailto:liste@example.com?subject=SUBSCRIBE&body=The sender of this message will "
                       "automatically be subscribed to our mailing list.\">To subscribe click here.</A>"));
    EXPECT_EQ(links->remove,
              QStringLiteral("<A HREF=\"mailto:liste@example.com?subject=REMOVE&body=The sender of this message will "
                             "automatically be removed from our mailing list.\">To unsubscribe click here.</A>"));
}

TEST(SubscriptionLinks, ItalianAndSpanishWordingsAndTheAddressAsTyped)
{
    const auto it = SubscriptionLinks::build(QStringLiteral("Italiano"), QStringLiteral(" a@b.it "));
    ASSERT_TRUE(it);
    EXPECT_TRUE(
        it->subscribe.startsWith(QStringLiteral("<A HREF=\"mailto: a@b.it ?subject=SUBSCRIBE&body=Il mittente")));
    EXPECT_TRUE(it->remove.endsWith(QStringLiteral(">Per cancellarti dalla mailing list clicca qui.</A>")));
    const auto es = SubscriptionLinks::build(QStringLiteral("Español"), QStringLiteral("a@b.es"));
    ASSERT_TRUE(es);
    EXPECT_TRUE(es->subscribe.endsWith(QStringLiteral("haga clic aquí</A>")));
    EXPECT_TRUE(es->remove.endsWith(QStringLiteral("haga clic aquí.</A>")));
    EXPECT_FALSE(SubscriptionLinks::build(QStringLiteral("Brasil"), QStringLiteral("a@b.it")));
    // The language name must match exactly: "English" gives links, but "english" gives an empty
    // result, just as an unknown name does.
    EXPECT_FALSE(SubscriptionLinks::build(QStringLiteral("english"), QStringLiteral("a@b.it")));
}

// ---- Provider presets

struct SmtpPresetCase
{
    const char* name;
    const char* server;
    const char* port;
    // The value expected in tipoSsl. The cases use 0, 1 and 2.
    int ssl;
    const char* email;
    // The login name can differ from the address, as in the case where only the part before the @
    // is used.
    const char* user;
};

class SmtpPresetTest : public ::testing::TestWithParam<SmtpPresetCase>
{
};

TEST_P(SmtpPresetTest, FillsTheProvidersSettings)
{
    // The names are read as Latin-1 because the case table holds plain C strings.
    const auto p = ProviderPresets::smtp(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(p);
    // The preset's display name is the provider's name with "Account " in front.
    EXPECT_EQ(p->nome, QStringLiteral("Account ") + QString::fromLatin1(GetParam().name));
    EXPECT_EQ(p->server, QString::fromLatin1(GetParam().server));
    EXPECT_EQ(p->porta, QString::fromLatin1(GetParam().port));
    EXPECT_EQ(p->tipoSsl, GetParam().ssl);
    EXPECT_EQ(p->email, QString::fromLatin1(GetParam().email));
    EXPECT_EQ(p->user, QString::fromLatin1(GetParam().user));
    EXPECT_EQ(p->password, QStringLiteral("fillcodehere"));
}

INSTANTIATE_TEST_SUITE_P(
    Providers, SmtpPresetTest,
    ::testing::Values(
        SmtpPresetCase{"Gmail", "smtp.gmail.com", "465", 1, "username@gmail.com", "username@gmail.com"},
        SmtpPresetCase{"Hotmail", "smtp-mail.outlook.com", "587", 2, "username@hotmail.com", "username@hotmail.com"},
        SmtpPresetCase{"Yahoo", "smtp.mail.yahoo.com", "587", 2, "username@yahoo.com", "username"},
        SmtpPresetCase{"Alice", "out.alice.it", "587", 0, "username@alice.it", "username@alice.it"},
        SmtpPresetCase{"Libero", "smtp.libero.it", "465", 1, "username@libero.it", "username@libero.it"},
        SmtpPresetCase{"Sendora", "username.sendora.example", "25", 0, "email@username.sendora.example",
                       "email@username.sendora.example"},
        SmtpPresetCase{"FastWeb", "smtp.fastwebnet.it", "587", 0, "username@fastwebnet.it", "username@fastwebnet.it"}),
    testsupport::CaseName());

TEST(ProviderPresets, MailboxPresetsAndTheirOrder)
{
    // The order of the list is checked as well as its members. The relay preset comes first.
    EXPECT_EQ(ProviderPresets::providers(),
              (QStringList{QStringLiteral("Sendora"), QStringLiteral("Gmail"), QStringLiteral("Hotmail"),
                           QStringLiteral("Yahoo"), QStringLiteral("Alice"), QStringLiteral("Libero"),
                           QStringLiteral("FastWeb")}));
    const auto gmail = ProviderPresets::pop3(QStringLiteral("Gmail"));
    ASSERT_TRUE(gmail);
    EXPECT_EQ(gmail->server, QStringLiteral("pop.gmail.com"));
    EXPECT_EQ(gmail->porta, QStringLiteral("995"));
    EXPECT_EQ(gmail->tipoSsl, 1);
    EXPECT_EQ(gmail->user, QStringLiteral("username@gmail.com"));
    // The relay preset receives from the same host it sends through, on port 110 with tipoSsl 0.
    // The loop below checks that every other provider uses different hosts for sending and
    // receiving.
    const auto relay = ProviderPresets::pop3(QStringLiteral("Sendora"));
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->server, ProviderPresets::smtp(QStringLiteral("Sendora"))->server);
    EXPECT_EQ(relay->porta, QStringLiteral("110"));
    EXPECT_EQ(relay->tipoSsl, 0);
    for (const QString& p : ProviderPresets::providers()) {
        if (p != QLatin1String("Sendora")) {
            EXPECT_NE(ProviderPresets::smtp(p)->server, ProviderPresets::pop3(p)->server) << p.toStdString();
        }
        // commandId and providerOfCommand must undo each other for every listed provider.
        EXPECT_EQ(ProviderPresets::providerOfCommand(ProviderPresets::commandId(p)), p);
    }
    EXPECT_FALSE(ProviderPresets::smtp(QStringLiteral("Aruba")));
    // A command that belongs to no preset maps to an empty name.
    EXPECT_TRUE(ProviderPresets::providerOfCommand(QStringLiteral("mnuPopNewAccount")).isEmpty());
}

TEST(ProviderPresets, HostsAndDomainsAreSettings)
{
    // Hosts and domains are read from AppSettings. The relay host is "username." plus the domain
    // setting, and its email is "email@" plus that host.
    platform::AppSettings::setValue(QStringLiteral("Presets/SendoraDomain"), QStringLiteral("relay.example.net"));
    platform::AppSettings::setValue(QStringLiteral("Presets/GmailSmtp"), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(ProviderPresets::smtp(QStringLiteral("Sendora"))->server, QStringLiteral("username.relay.example.net"));
    EXPECT_EQ(ProviderPresets::smtp(QStringLiteral("Sendora"))->email,
              QStringLiteral("email@username.relay.example.net"));
    EXPECT_EQ(ProviderPresets::smtp(QStringLiteral("Gmail"))->server, QStringLiteral("smtp.example.org"));
}

// ---- Result messages

TEST(ResultTexts, CountsAndLabelsOfTheCheckMessages)
{
    // The context is a singleton, so it is reset and then filled with only the texts these
    // messages use.
    LedgeronContext& c = LedgeronContext::instance();
    c.reset();
    for (const auto& [k, v] :
         {std::pair{"SincroOk", "Done."}, std::pair{"CiSono", "There are"}, std::pair{"NuoveIscrizioni", "new"},
          std::pair{"NuoveCancellazioni", "gone"}, std::pair{"AltriMessaggi", "other"},
          std::pair{"EmailDiRitorno", "returned"}, std::pair{"Su", "of"}, std::pair{"MessaggiTotali", "in all"},
          std::pair{"SincroKo", "Failed."}, std::pair{"AccountNotCorrect", "Wrong."}})
        c.setText(QString::fromLatin1(k), QString::fromLatin1(v));
    // Lines are joined with CRLF. The CiSono text gets a colon, and a blank line follows the
    // success text. Zero counts are still printed.
    EXPECT_EQ(ResultTexts::subscriptionCheck(c, 0, 0, 0),
              QStringLiteral("Done.\r\n\r\nThere are:\r\n0 new\r\n0 gone\r\n0 other"));
    // The bounce message puts the Su text before the total, which gives "of 12 in all".
    EXPECT_EQ(ResultTexts::bounceCheck(c, 3, 12),
              QStringLiteral("Done.\r\n\r\nThere are:\r\n3 returned\r\nof 12 in all"));
    // An empty reason still leaves the blank line after the failure text.
    EXPECT_EQ(ResultTexts::checkFailed(c, QString()), QStringLiteral("Failed.\r\n\r\n"));
    EXPECT_EQ(ResultTexts::testFailed(c, QStringLiteral("535 no")), QStringLiteral("Wrong.\r\n\r\n535 no"));
    // count prints the number plainly, without group separators.
    EXPECT_EQ(ResultTexts::count(1234567), QStringLiteral("1234567"));
    c.reset();
}

// ---- Language texts

namespace {

class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.reset();
        // This scratch path is used by the tests that build their own language file.
        file = TestEnvironment::scratchFolder() + QStringLiteral("/LANG_Ledgeron.lng");
    }
    void TearDown() override { context.reset(); }
    void choose(const QString& language)
    {
        // The chosen language is the only line of bFunctions::CurrentLanguageFile(), which is
        // where the loading takes it from.
        ASSERT_TRUE(platform::TextFile::writeLines(bFunctions::CurrentLanguageFile(), {language}));
    }
    QHash<QString, QString> apply(const QString& languageFile)
    {
        QHash<QString, QString> captions;
        // Captions reach the callback as control and text. Plain message texts go into the
        // context's texts instead.
        LedgeronLanguage::CaricaLingua(
            context, [&](const QString& control, const QString& text) { captions.insert(control, text); }, {},
            languageFile);
        return captions;
    }
    // The fixture holds a reference to the shared context, so the resets in SetUp and TearDown
    // clear what CaricaLingua fills.
    LedgeronContext& context = LedgeronContext::instance();
    QString file;
};

} // namespace

TEST_F(LanguageTest, TheShippedFileGivesEveryKeyAnItalianAndAnEnglishText)
{
    // The language file shipped next to the test executable must give every caption key and every
    // text a non-blank value in both Italian and English.
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/LANG_Ledgeron.lng");
    ASSERT_TRUE(QFile::exists(shipped));
    for (const QString& language : {QStringLiteral("Italiano"), QStringLiteral("English")}) {
        context.reset();
        choose(language);
        const QHash<QString, QString> captions = apply(shipped);
        EXPECT_EQ(context.appliedLanguage, language);
        for (const QString& key : LedgeronLanguage::captionKeys()) {
            // A key such as "[<NOME>]cmdAccNuovo.Caption" loses its first 8 characters and then
            // its last 8, leaving "cmdAccNuovo". A key that ends in ".Caption " with a blank drops
            // 9 at the end instead.
            QString control = key.mid(8);
            control.chop(control.endsWith(u' ') ? 9 : 8);
            EXPECT_FALSE(captions.value(control).trimmed().isEmpty())
                << key.toStdString() << " " << language.toStdString();
        }
        for (auto it = context.texts.constBegin(); it != context.texts.constEnd(); ++it) {
            EXPECT_FALSE(it.value().trimmed().isEmpty()) << it.key().toStdString();
        }
    }
    // English is the language applied last in the loop, so Attenzione reads Warning at the end.
    EXPECT_EQ(context.text(QStringLiteral("Attenzione")), QStringLiteral("Warning"));
}

TEST_F(LanguageTest, KeysAreExactAndTheTabKeysKeepTheirBlank)
{
    // The [<LNG1>] and [<LNG2>] lines name the languages, and [<MDLO>] and [<FORM>] lines open
    // sections. Each [<NOME>] line gives a key and then a text for each language, and each text
    // ends at the next marker.
    ASSERT_TRUE(platform::TextFile::writeLines(
        file,
        {QStringLiteral("[<LNG1>]Italiano"), QStringLiteral("[<LNG2>]English"),
         QStringLiteral("[<NOME>]Attenzione[<LNG1>]Prima[<LNG2>]Before[<LNG3>]"), // before any section
         QStringLiteral("[<MDLO>]::bVAR"),
         QStringLiteral("[<NOME>]Magnifico[<LNG1>]Bene**vbCrLf**davvero[<LNG2>]Good**vbCrLf**indeed[<LNG3>]"),
         QStringLiteral("[<NOME>]magnifico[<LNG1>]x[<LNG2>]x[<LNG3>]"),
         QStringLiteral("[<NOME>]Su[<LNG1>]su[<LNG2>]of"), // English text never closed
         QStringLiteral("[<FORM>]::frmMain"), QStringLiteral("[<NOME>]TB.Item(0).Caption[<LNG1>]no[<LNG2>]no[<LNG3>]"),
         QStringLiteral("[<NOME>]TB.Item(1).Caption [<LNG1>]Caselle[<LNG2>]Mailboxes[<LNG3>]"),
         QStringLiteral("[<NOME>]cmdAccNuovo.Caption[<LNG1>]Nuovo[<LNG2>]New[<LNG3>]"),
         QStringLiteral("[<FORM>]::frmGroups"),
         QStringLiteral("[<NOME>]cmdAccElimina.Caption[<LNG1>]x[<LNG2>]x[<LNG3>]")}));
    choose(QStringLiteral("English"));
    const QHash<QString, QString> captions = apply(file);
    // The Attenzione entry stands before any section, so it is not applied and the context keeps
    // its own text.
    EXPECT_EQ(context.text(QStringLiteral("Attenzione")), QStringLiteral("Attenzione")); // built-in kept
    // **vbCrLf** inside a text becomes CRLF.
    EXPECT_EQ(context.text(QStringLiteral("Magnifico")), QStringLiteral("Good\r\nindeed"));
    // The English text of Su has no closing [<LNG3>], so the entry is not applied.
    EXPECT_EQ(context.text(QStringLiteral("Su")), QStringLiteral("su")); // built-in kept
    // Keys match exactly, so the lowercase magnifico adds no new text.
    EXPECT_FALSE(context.texts.contains(QStringLiteral("magnifico")));
    // The key of TB.Item(1) keeps its blank before [<LNG1>] and is applied. The key of TB.Item(0)
    // has no blank and is not applied.
    EXPECT_EQ(captions.value(QStringLiteral("TB.Item(1)")), QStringLiteral("Mailboxes"));
    EXPECT_FALSE(captions.contains(QStringLiteral("TB.Item(0)")));
    EXPECT_EQ(captions.value(QStringLiteral("cmdAccNuovo")), QStringLiteral("New"));
    // cmdAccNuovo in the frmMain section is reported, but cmdAccElimina in the frmGroups section
    // is not.
    EXPECT_FALSE(captions.contains(QStringLiteral("cmdAccElimina")));
}

TEST_F(LanguageTest, AMissingFileChangesNothing)
{
    choose(QStringLiteral("English"));
    const QHash<QString, QString> captions = apply(TestEnvironment::scratchFolder() + QStringLiteral("/none.lng"));
    EXPECT_TRUE(captions.isEmpty());
    // The built-in text of Magnifico, with its exclamation mark, stays in place.
    EXPECT_EQ(context.text(QStringLiteral("Magnifico")), QStringLiteral("Magnifico!"));
}
