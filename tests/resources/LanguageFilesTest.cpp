/*
 * Tests the language-file checker, then applies it to the built language files. First, malformed
 * entry lines must each yield a fault containing an expected phrase, and a sound entry must yield
 * none. Then, for each program folder under resources/lang, the built ".lng" beside the test
 * executable is checked. It is then loaded through bLANG::CaricaLingua once per language, with a
 * current-language file naming that language. The texts the loader applies must equal what the
 * checker parsed for that language.
 */
#include "tests/resources/LanguageFileCheck.h"

#include "common/bLANG.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

namespace {

// The programs whose language file is built from resources/lang/LANG_<Program>.
QStringList programsWithLanguageFiles()
{
    QStringList out;
    // Folder names sorted by name; each becomes one test parameter.
    for (const QString& dir : QDir(QStringLiteral(POSTMIRE_SOURCE_DIR "/resources/lang"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        out << dir;
    return out;
}

QString builtFile(const QString& program)
{
    // The built file is looked for next to the test executable, named after the program folder.
    return QCoreApplication::applicationDirPath() + u'/' + program + QStringLiteral(".lng");
}

} // namespace

// ---- The checker finds what the loader would forgive

struct BadEntryCase
{
    const char* name;
    const char* line;
    const char* fault; // part of the fault line
};

class BadEntryTest : public ::testing::TestWithParam<BadEntryCase>
{
};

TEST_P(BadEntryTest, IsReported)
{
    QStringList faults;
    LanguageFileCheck::Entry entry;
    // Six languages, as in the built files. checkTexts runs only when the tags are sound, as in
    // checkFile.
    if (LanguageFileCheck::checkEntry(QStringLiteral("bVAR"), QString::fromUtf8(GetParam().line), 6, &faults, &entry))
        LanguageFileCheck::checkTexts(entry, &faults);
    ASSERT_FALSE(faults.isEmpty());
    // Faults are joined so the expected phrase may stand in any of them.
    EXPECT_TRUE(faults.join(u'\n').contains(QString::fromUtf8(GetParam().fault))) << faults.join(u'\n').toStdString();
}

// Examples: "Separator" puts "[|]" in the Spanish text. In "PlaceholderLost" the Spanish text has
// none, so the empty list leaves two spaces in "placeholders  instead". "HalfATagInAText" leaves
// "<LNG5>" in the Brazilian text. "EmptyRussian" has a single blank as its text.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(
        BadEntryCase{"OnlyTwoLanguages", "[<NOME>]Su[<LNG1>]su[<LNG2>]of[<LNG3>]", "no Español text"},
        BadEntryCase{"LastLanguageNotClosed", "[<NOME>]Su[<LNG1>]su[<LNG2>]of[<LNG3>]de[<LNG4>]de[<LNG5>]из[<LNG6>]共",
                     "no Cinese text ([<LNG7>] missing)"},
        BadEntryCase{"EmptyRussian", "[<NOME>]Su[<LNG1>]su[<LNG2>]of[<LNG3>]de[<LNG4>]de[<LNG5>] [<LNG6>]共[<LNG7>]",
                     "bVAR.Su [Russo]: no text"},
        BadEntryCase{"Separator", "[<NOME>]Su[<LNG1>]su[<LNG2>]of[<LNG3>]de[|]x[<LNG4>]de[<LNG5>]из[<LNG6>]共[<LNG7>]",
                     "[Español]: holds the separator"},
        BadEntryCase{"TagCutShort", "[<NOME>]Su[<LNG1>]su[<LNG2>]of[<LNG3>]de[<LNG4>]de[<LNG5>]из[<LNG6>]共[<LNG7>",
                     "no Cinese text"},
        BadEntryCase{"HalfATagInAText",
                     "[<NOME>]Su[<LNG1>]su[<LNG2>]of[<LNG3>]de[<LNG4>]de<LNG5>[<LNG5>]из[<LNG6>]共[<LNG7>]",
                     "[Brasil]: holds a broken tag"},
        BadEntryCase{"TagsOutOfOrder", "[<NOME>]Su[<LNG1>]su[<LNG3>]de[<LNG2>]of[<LNG4>]de[<LNG5>]из[<LNG6>]共[<LNG7>]",
                     "no English text"},
        BadEntryCase{"TextAfterTheClosingTag",
                     "[<NOME>]Su[<LNG1>]su[<LNG2>]of[<LNG3>]de[<LNG4>]de[<LNG5>]из[<LNG6>]共[<LNG7>]x",
                     "text after the closing tag [<LNG7>]"},
        BadEntryCase{"PlaceholderLost",
                     "[<NOME>]Su[<LNG1>]File %1[<LNG2>]File %1[<LNG3>]Archivo[<LNG4>]Arquivo %1[<LNG5>]Файл "
                     "%1[<LNG6>]文件 %1[<LNG7>]",
                     "[Español]: placeholders  instead of the Italian %1"},
        BadEntryCase{"PlaceholdersSwappedForOthers",
                     "[<NOME>]Su[<LNG1>]%1 (%2)[<LNG2>]%1 (%2)[<LNG3>]%1 (%2)[<LNG4>]%1 (%1)[<LNG5>]%1 "
                     "(%2)[<LNG6>]%1（%2）[<LNG7>]",
                     "[Brasil]: placeholders %1,%1 instead of the Italian %1,%2"},
        BadEntryCase{"LineBreakLost",
                     "[<NOME>]Su[<LNG1>]a**vbCrLf**b[<LNG2>]a**vbCrLf**b[<LNG3>]a**vbCrLf**b[<LNG4>]a "
                     "b[<LNG5>]a**vbCrLf**b[<LNG6>]a**vbCrLf**b[<LNG7>]",
                     "[Brasil]: 0 line breaks instead of the Italian 1"},
        BadEntryCase{"LineBreakMistyped",
                     "[<NOME>]Su[<LNG1>]a**vbCrLf**b[<LNG2>]a**vbCrLf**b[<LNG3>]a**vbCrLf**b[<LNG4>]a**vbCrLf**"
                     "b[<LNG5>]a*vbCrLf*b[<LNG6>]a**vbCrLf**b[<LNG7>]",
                     "[Russo]: a broken \"**vbCrLf**\" line break"},
        BadEntryCase{"AcceleratorLost",
                     "[<NOME>]Su[<LNG1>]&Invia[<LNG2>]&Send[<LNG3>]&Enviar[<LNG4>]&Enviar[<LNG5>]&Отправить[<LNG6>]"
                     "发送[<LNG7>]",
                     "[Cinese]: 0 accelerators instead of the Italian 1"},
        BadEntryCase{"ListItemLost",
                     "[<NOME>]Su[<LNG1>]a|b|c[<LNG2>]a|b|c[<LNG3>]a|b|c[<LNG4>]a|b|c[<LNG5>]a|b[<LNG6>]a|b|c[<LNG7>]",
                     "[Russo]: 1 list separators"},
        BadEntryCase{"TrailingBlankLost",
                     "[<NOME>]Su[<LNG1>]Gruppi: [<LNG2>]Groups: [<LNG3>]Grupos:[<LNG4>]Grupos: [<LNG5>]Группы: "
                     "[<LNG6>]分组： [<LNG7>]",
                     "[Español]: leading or trailing blanks differ"},
        BadEntryCase{"NoName", "[<NOME>][<LNG1>]su[<LNG2>]of[<LNG3>]de[<LNG4>]de[<LNG5>]из[<LNG6>]共[<LNG7>]",
                     "not an entry"}),
    testsupport::CaseName());

TEST(LanguageFileCheck, ASoundEntryHasNoFault)
{
    QStringList faults;
    LanguageFileCheck::Entry entry;
    // Each text keeps one %1, one break, one accelerator ("(&S)" in the Chinese text) and a
    // trailing blank, like the Italian.
    ASSERT_TRUE(LanguageFileCheck::checkEntry(
        QStringLiteral("frmInvia"),
        QStringLiteral("[<NOME>]cmdInvia.Caption[<LNG1>]&Invia %1**vbCrLf**ora [<LNG2>]&Send %1**vbCrLf**now "
                       "[<LNG3>]&Enviar %1**vbCrLf**ahora [<LNG4>]&Enviar %1**vbCrLf**agora [<LNG5>]&Отправить "
                       "%1**vbCrLf**сейчас [<LNG6>]发送 %1(&S)**vbCrLf**现在 [<LNG7>]"),
        6, &faults, &entry));
    LanguageFileCheck::checkTexts(entry, &faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_EQ(entry.key, QStringLiteral("frmInvia.cmdInvia.Caption"));
    EXPECT_EQ(entry.texts.size(), 6);
    EXPECT_EQ(entry.texts.at(5), QStringLiteral("发送 %1(&S)**vbCrLf**现在 "));
}

// ---- The built language files

class BuiltLanguageFile : public ::testing::TestWithParam<QString>
{
};

TEST_P(BuiltLanguageFile, EveryEntryHasSixSoundTexts)
{
    const QString path = builtFile(GetParam());
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const LanguageFileCheck::Result result = LanguageFileCheck::checkFile(path);
    EXPECT_EQ(result.headers, LanguageFileCheck::languageNames());
    // A lower bound, so that a file that parsed badly or was emptied shows up.
    EXPECT_GT(result.entries.size(), 20);
    // Each fault becomes its own failure, prefixed with the program.
    for (const QString& fault : result.faults)
        ADD_FAILURE() << GetParam().toStdString() << ": " << fault.toStdString();
}

TEST_P(BuiltLanguageFile, TheLoaderTakesEachLanguageByTheOrderOfTheHeaders)
{
    const QString path = builtFile(GetParam());
    const LanguageFileCheck::Result result = LanguageFileCheck::checkFile(path);
    ASSERT_EQ(result.headers.size(), 6);
    // The current-language file holds only the language name. The test expects the loader to
    // select the language by that name's position in the headers.
    const QString current = TestEnvironment::scratchFolder() + QStringLiteral("/LANGz.lng");
    for (int language = 1; language <= 6; ++language) {
        const QString name = LanguageFileCheck::languageNames().at(language - 1);
        ASSERT_TRUE(platform::TextFile::writeLines(current, {name}));
        QHash<QString, QString> applied;
        const bLANG::LanguageState state = bLANG::CaricaLingua(
            path, [&](const QString& key, const QString& text) { applied.insert(key, text); }, {}, current);
        EXPECT_EQ(state.NUM_LINGUE, 6);
        EXPECT_EQ(state.LINGUA_CORRENTE, language) << name.toStdString();
        EXPECT_FALSE(state.fallback);
        // Every entry gives its text of that language (the later of two
        // entries with one key wins, as in the programs).
        QHash<QString, QString> expected;
        // insert replaces an earlier key, so the later duplicate is expected. Break markers become
        // CRLF in the expected texts.
        for (const LanguageFileCheck::Entry& entry : result.entries)
            expected.insert(
                entry.key,
                QString(entry.texts.at(language - 1)).replace(QStringLiteral("**vbCrLf**"), QStringLiteral("\r\n")));
        // Equal sizes mean the loader applies no keys beyond the parsed entries.
        EXPECT_EQ(applied.size(), expected.size()) << name.toStdString();
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            EXPECT_EQ(applied.value(it.key()), it.value()) << name.toStdString() << " " << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, BuiltLanguageFile, ::testing::ValuesIn(programsWithLanguageFiles()),
                         [](const ::testing::TestParamInfo<QString>& programInfo) {
                             return programInfo.param.mid(5).toStdString(); // "LANG_Postmire" -> "Postmire"
                         });
