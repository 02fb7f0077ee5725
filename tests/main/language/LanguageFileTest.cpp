/*
 * Tests loading texts through bLANG::CaricaLingua, whose sink hands each key and text to
 * LanguageKeys::assign. That fills either bVAR strings or stored window texts, and
 * WindowTextsUi::apply later puts the window texts on widgets found by object name. The tests
 * check the built file in English and Italian, check that every known key has Italian and English
 * text there, and check that a language missing a text keeps the built-in one. Both global tables
 * are reset before and after each test.
 */
#include "common/bLANG.h"
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/language/ui/bLANGMain.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

namespace {

// The language file built from the fragments, beside the test binaries.
QString builtLanguageFile()
{
    // The file is looked for beside the test binary.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/LANG_Postmire.lng");
}

class LanguageFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bVAR::restoreBuiltIn();
        WindowTexts::clear();
    }
    void TearDown() override
    {
        bVAR::restoreBuiltIn();
        WindowTexts::clear();
    }
    // Loads the file with the given language chosen.
    bLANG::LanguageState load(const QString& file, const QString& language)
    {
        // The chosen language is handed over as a small file holding just its name, written to the
        // scratch folder and passed as the last argument.
        const QString current = TestEnvironment::scratchFolder() + QStringLiteral("/LANGz.lng");
        EXPECT_TRUE(platform::TextFile::writeLines(current, {language}));
        return bLANG::CaricaLingua(
            file, [](const QString& key, const QString& text) { LanguageKeys::assign(key, text); }, {}, current);
    }
};

} // namespace

TEST_F(LanguageFileTest, EnglishGivesEnglishMessagesAndCaptions)
{
    ASSERT_TRUE(QFileInfo::exists(builtLanguageFile()));
    const bLANG::LanguageState state = load(builtLanguageFile(), QStringLiteral("English"));
    EXPECT_EQ(state.names,
              (QStringList{QStringLiteral("Italiano"), QStringLiteral("English"), QString::fromUtf8("Espa\xc3\xb1ol"),
                           QStringLiteral("Brasil"), QStringLiteral("Russo"), QStringLiteral("Cinese")}));
    // Languages are counted from 1 in file order, so English, the second, is 2.
    EXPECT_EQ(state.LINGUA_CORRENTE, 2);
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("Attention"));
    EXPECT_EQ(bVAR::xxxLocalita, QStringLiteral("Town"));
    // The text keeps its CR LF line break.
    EXPECT_EQ(bVAR::goTurboToolTip, QStringLiteral("Number of recipients in each message sent.\r\nMore recipients make "
                                                   "sending faster."));

    QWidget window;
    window.setObjectName(QStringLiteral("frmInvia"));
    auto* send = new QPushButton(QStringLiteral("&Invia"), &window);
    send->setObjectName(QStringLiteral("cmdInvia"));
    // apply matches the window and its children by object name: frmInvia.Caption gives the title
    // and frmInvia.cmdInvia.Caption gives the button text.
    WindowTextsUi::apply(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Send mailing"));
    EXPECT_EQ(send->text(), QStringLiteral("&Send"));
}

TEST_F(LanguageFileTest, ItalianGivesTheBuiltInTexts)
{
    load(builtLanguageFile(), QStringLiteral("Italiano"));
    // Loading Italian must leave every bVAR string equal to its built-in text.
    for (const QString& name : bVAR::names())
        EXPECT_EQ(*bVAR::byName(name), bVAR::builtIn(name)) << name.toStdString();
}

TEST_F(LanguageFileTest, EveryKeyHasItalianAndEnglishText)
{
    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(builtLanguageFile(), &lines));
    QSet<QString> withBoth;
    QString object;
    for (const QString& line : lines) {
        // Only lines opening with an eight-character tag such as [<NOME>] are read.
        if (line.size() < 8 || line.at(0) != u'[' || line.at(7) != u']')
            continue;
        if (line.mid(1, 6) == QLatin1String("<FORM>") || line.mid(1, 6) == QLatin1String("<MDLO>")) {
            // Skips the tag and the two colons, so [<MDLO>]::bVAR gives bVAR, the object for the
            // entries that follow.
            object = line.mid(10);
            continue;
        }
        if (!line.startsWith(QLatin1String("[<NOME>]")))
            continue;
        // The name runs from the end of the tag to the first language tag: in
        // [<NOME>]Attenzione[<LNG1>]..., l1 is 18 and mid(8, 10) is Attenzione.
        const qsizetype l1 = line.indexOf(QLatin1String("[<LNG1>]"));
        QString it;
        QString en;
        // A key counts only when the texts for languages 1 and 2 are both found and non-empty.
        if (l1 > 0 && bLANG::entryText(line, 1, &it) && bLANG::entryText(line, 2, &en) && !it.isEmpty() &&
            !en.isEmpty())
            withBoth.insert(object + u'.' + line.mid(8, l1 - 8));
    }
    // bVAR names are looked for under the bVAR object, and window keys as they stand.
    for (const QString& name : bVAR::names())
        EXPECT_TRUE(withBoth.contains(QStringLiteral("bVAR.") + name)) << name.toStdString();
    for (const QString& key : WindowTexts::keys())
        EXPECT_TRUE(withBoth.contains(key)) << key.toStdString();
}

TEST_F(LanguageFileTest, ALanguageWithoutTextForAKeyKeepsItsBuiltInText)
{
    const QString file = TestEnvironment::scratchFolder() + QStringLiteral("/LANG_Test.lng");
    ASSERT_TRUE(platform::TextFile::writeLines(
        file, {QStringLiteral("[<LNG1>]Italiano"), QStringLiteral("[<LNG2>]English"), QStringLiteral("[<LNG3>]Español"),
               QStringLiteral("[<MDLO>]::bVAR"),
               QStringLiteral("[<NOME>]Attenzione[<LNG1>]Attenzione[<LNG2>]Attention[<LNG3>]Atención[<LNG4>]"),
               // No Spanish text: the closing tag of the last language is missing.
               QStringLiteral("[<NOME>]Esito[<LNG1>]Esito[<LNG2>]Result[<LNG3>]"), QStringLiteral("[<FORM>]::frmInvia"),
               QStringLiteral("[<NOME>]Caption[<LNG1>]Invio[<LNG2>]Send[<LNG3>]Envío[<LNG4>]"),
               QStringLiteral("[<NOME>]cmdInvia.Caption[<LNG1>]&Invia[<LNG2>]&Send[<LNG3>]")}));
    // Spanish is the third language in this file.
    load(file, QStringLiteral("Español"));
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("Atención"));
    EXPECT_EQ(bVAR::Esito, bVAR::builtIn(QStringLiteral("Esito")));

    QWidget window;
    window.setObjectName(QStringLiteral("frmInvia"));
    auto* send = new QPushButton(QStringLiteral("&Invia"), &window);
    send->setObjectName(QStringLiteral("cmdInvia"));
    WindowTextsUi::apply(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Envío"));
    // With no Spanish text for the button, apply leaves the text the widget was built with.
    EXPECT_EQ(send->text(), QStringLiteral("&Invia"));
}
