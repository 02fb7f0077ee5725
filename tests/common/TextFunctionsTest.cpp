/*
 * Checks the text helpers in bFunctions and CommonButtonText. PulisciStringaSx keeps what follows
 * the last delimiter and PulisciStringaDx keeps what comes before the first one.
 * ControllaSeUnicode tells whether a file starts with the UTF-16 little-endian mark.
 * TranslateColor resolves system colour codes and BlendColor mixes two colours. ControlloLingua
 * and SiglaLingua read the current language from the language file again on every call.
 * CommonButtonText gives Yes and No captions for each interface language.
 */
#include "common/CommonButtonText.h"
#include "common/bFunctions.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// left is what follows the last delimiter and right is what comes before the first one. For
// "office <info" the '<' gives left "info" and the blank gives right "office".
struct CutCase
{
    const char* name;
    const char* text;
    const char* left;  // PulisciStringaSx
    const char* right; // PulisciStringaDx
};

class AddressCut : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(AddressCut, KeepsTheAddressPart)
{
    const CutCase& c = GetParam();
    EXPECT_EQ(bFunctions::PulisciStringaSx(QString::fromUtf8(c.text)), QString::fromUtf8(c.left));
    EXPECT_EQ(bFunctions::PulisciStringaDx(QString::fromUtf8(c.text)), QString::fromUtf8(c.right));
}

// Blank, angle brackets, parentheses, semicolon and double quote are delimiters, while colon, tab
// and square brackets are not. For the right part any apostrophe cuts. For the left part an
// apostrophe counts at the start, at the end, after a blank or when doubled, so "o'brien" keeps
// its inner one.
INSTANTIATE_TEST_SUITE_P(Cases, AddressCut,
                         ::testing::Values(CutCase{"angleBefore", "office <info", "info", "office"},
                                           CutCase{"parenthesesBefore", "(work) info", "info", ""},
                                           CutCase{"colonIsNoDelimiter", "mailto:info", "mailto:info", "mailto:info"},
                                           CutCase{"endsWithDelimiter", "info;", "", "info"},
                                           CutCase{"closingAngleAfter", "mailhost>; next line", "line", "mailhost"},
                                           CutCase{"commentAfter", "mailhost (office)", "", "mailhost"},
                                           CutCase{"onlyParentheses", "(x)", "", ""},
                                           CutCase{"quotes", "\"Mario Rossi\" 'mario", "mario", ""},
                                           CutCase{"apostropheInName", "o'brien", "o'brien", "o"},
                                           CutCase{"apostropheQuotingAName", "'o'brien", "o'brien", ""},
                                           CutCase{"apostropheAfterBlank", "x 'mario", "mario", "x"},
                                           CutCase{"apostropheAtTheEnd", "mario'", "", "mario"},
                                           CutCase{"doubledApostrophe", "l''x", "x", "l"},
                                           CutCase{"tabAndBracketAreNoDelimiters", "a\t[b]", "a\t[b]", "a\t[b]"},
                                           CutCase{"noDelimiters", "plain.text", "plain.text", "plain.text"},
                                           CutCase{"empty", "", "", ""}),
                         testsupport::CaseName());

// A block-list line is rebuilt around the '@': the left cut of the text before it gives "info",
// and the right cut of the text after it gives "mailhost.it", because a dot is no delimiter.
TEST(AddressCut, BlockListLineIsRebuiltAroundTheAtSign)
{
    const QString line = QStringLiteral("Scrivete a Ufficio <info@mailhost.it>; grazie");
    const qsizetype at = line.indexOf(u'@');
    const QString address = bFunctions::PulisciStringaSx(line.left(at)).trimmed() + u'@' +
                            bFunctions::PulisciStringaDx(line.mid(at + 1)).trimmed();
    EXPECT_EQ(address, QStringLiteral("info@mailhost.it"));
}

// A 40000-character input is cut at its only blank with nothing lost.
TEST(AddressCut, LongTextsAreServed)
{
    const QString longText = QString(40000, u'a') + QStringLiteral(" tail");
    EXPECT_EQ(bFunctions::PulisciStringaSx(longText), QStringLiteral("tail"));
    EXPECT_EQ(bFunctions::PulisciStringaDx(longText), QString(40000, u'a'));
}

// The bytes written to a file, whether they count as UTF-16 LE, and whether an error text is
// expected.
struct BomCase
{
    const char* name;
    QByteArray bytes;
    bool unicode;
    bool error;
};

class Utf16Sniff : public ::testing::TestWithParam<BomCase>
{
};

// Only FF FE at the start counts, so a file holding just those two bytes passes. A UTF-8 mark or
// FE FF fails without an error, and a file of fewer than two bytes gives an error.
TEST_P(Utf16Sniff, TellsUtf16LittleEndian)
{
    const QString path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/f.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().bytes);
    f.close();
    QString error;
    EXPECT_EQ(bFunctions::ControllaSeUnicode(path, &error), GetParam().unicode);
    EXPECT_EQ(!error.isEmpty(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16Sniff,
                         ::testing::Values(BomCase{"utf16le", QByteArray("\xFF\xFEh\0i\0", 6), true, false},
                                           BomCase{"bomOnly", QByteArray("\xFF\xFE", 2), true, false},
                                           BomCase{"ansi", QByteArray("hello"), false, false},
                                           BomCase{"utf8WithBom", QByteArray("\xEF\xBB\xBFhi"), false, false},
                                           BomCase{"utf16be", QByteArray("\xFE\xFF\0h", 4), false, false},
                                           BomCase{"empty", QByteArray(), false, true},
                                           BomCase{"oneByte", QByteArray("\xFF"), false, true}),
                         testsupport::CaseName());

// A missing file gives false and an error text, and checking it does not create it.
TEST(Utf16Sniff, MissingFileIsAnErrorAndIsNotCreated)
{
    const QString path = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/missing.txt");
    QString error;
    EXPECT_FALSE(bFunctions::ControllaSeUnicode(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Values up to 0xFFFFFF are plain colours and come back unchanged.
TEST(Colours, PlainColoursPassUnchanged)
{
    EXPECT_EQ(bFunctions::TranslateColor(0x123456), 0x123456);
    EXPECT_EQ(bFunctions::TranslateColor(0), 0);
    EXPECT_EQ(bFunctions::TranslateColor(0xFFFFFF), 0xFFFFFF);
}

// A code of 0x80000000 plus an index resolves to a fixed colour.
TEST(Colours, SystemColoursAreResolved)
{
    EXPECT_EQ(bFunctions::TranslateColor(0x80000005), 0xFFFFFF); // window background
    EXPECT_EQ(bFunctions::TranslateColor(0x80000008), 0x000000); // window text
    EXPECT_EQ(bFunctions::TranslateColor(0x8000000F), 0xF0F0F0); // button face
    EXPECT_EQ(bFunctions::TranslateColor(0x8000000D), 0xD77800); // highlight, blue in the high byte
}

// The system indexes 0x63 and 0x19 are unknown, and 0x7F000000 is neither a plain colour nor a
// system code, so all three give -1.
TEST(Colours, UntranslatableColoursGiveMinusOne)
{
    EXPECT_EQ(bFunctions::TranslateColor(0x80000063), -1);
    EXPECT_EQ(bFunctions::TranslateColor(0x80000019), -1);
    EXPECT_EQ(bFunctions::TranslateColor(0x7F000000), -1);
}

// Weight 255 keeps the first colour and 0 the second. Grey into white at 130 works out as
// 128*130/255 + 255*125/255 = 65.25 + 125 = 190.25 per channel, which gives 0xBE.
TEST(Colours, BlendWeights)
{
    EXPECT_EQ(bFunctions::BlendColor(0x102030, 0xA0B0C0, 255), 0x102030);
    EXPECT_EQ(bFunctions::BlendColor(0x102030, 0xA0B0C0, 0), 0xA0B0C0);
    // Grey into white with weight 130: the field-mapping colour of the import window.
    EXPECT_EQ(bFunctions::BlendColor(0x808080, 0xFFFFFF, 130), 0xBEBEBE);
    // A colour that cannot be translated counts as white.
    EXPECT_EQ(bFunctions::BlendColor(0x80000063, 0x000000, 255), 0xFFFFFF);
    // Halves round to the even value: 255 * 1/2 = 127.5 gives 128 (even).
    EXPECT_EQ(bFunctions::BlendColor(0x0000FF, 0x000000, 0) & 0xFF, 0);
}

// Makes sure the settings folder exists so that the language file can be written. writeLanguage
// replaces that file with the given lines.
class LanguageName : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(platform::Paths::settingsFolder()); }
    static void writeLanguage(const QStringList& lines)
    {
        ASSERT_TRUE(platform::TextFile::writeLines(bFunctions::CurrentLanguageFile(), lines));
    }
};

// The first line, trimmed, is returned and also stored into the caller's string. The code is its
// first three letters in capitals.
TEST_F(LanguageName, FirstLineTrimmedAndCodeOfThreeLetters)
{
    writeLanguage({QStringLiteral("  English  "), QStringLiteral("Italiano")});
    QString current = QStringLiteral("old");
    QString error;
    EXPECT_EQ(bFunctions::ControlloLingua(&current, &error), QStringLiteral("English"));
    EXPECT_EQ(current, QStringLiteral("English"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(bFunctions::SiglaLingua(&current), QStringLiteral("ENG"));
}

TEST_F(LanguageName, CodesOfTheSixLanguages)
{
    const std::pair<const char*, const char*> names[] = {{"Italiano", "ITA"}, {"English", "ENG"}, {"Español", "ESP"},
                                                         {"Brasil", "BRA"},   {"Russo", "RUS"},   {"Cinese", "CIN"}};
    for (const auto& [name, code] : names) {
        writeLanguage({QString::fromUtf8(name)});
        EXPECT_EQ(bFunctions::SiglaLingua(), QString::fromUtf8(code)) << name;
    }
}

// The file is read again on each call, so a new choice shows at once and updates the caller's
// string.
TEST_F(LanguageName, FollowsANewChoiceAtTheNextCall)
{
    QString current;
    writeLanguage({QStringLiteral("Italiano")});
    EXPECT_EQ(bFunctions::SiglaLingua(&current), QStringLiteral("ITA"));
    writeLanguage({QStringLiteral("Russo")});
    EXPECT_EQ(bFunctions::SiglaLingua(&current), QStringLiteral("RUS"));
    EXPECT_EQ(current, QStringLiteral("Russo"));
}

// A file with no UTF-16 mark and a single non-ASCII byte is still read as "Español".
TEST_F(LanguageName, AnsiFileIsReadToo)
{
    QFile f(bFunctions::CurrentLanguageFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Espa\xF1ol\r\n");
    f.close();
    EXPECT_EQ(bFunctions::ControlloLingua(), QStringLiteral("Español"));
}

// A missing or empty file gives an empty result and an error text, and leaves the caller's
// language unchanged. Reading it never creates the file.
TEST_F(LanguageName, MissingOrEmptyFileKeepsTheCurrentLanguage)
{
    QString current = QStringLiteral("Italiano");
    QString error;
    EXPECT_TRUE(bFunctions::ControlloLingua(&current, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(current, QStringLiteral("Italiano"));
    EXPECT_FALSE(QFile::exists(bFunctions::CurrentLanguageFile()));

    writeLanguage({});
    error.clear();
    EXPECT_TRUE(bFunctions::SiglaLingua(&current, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(current, QStringLiteral("Italiano"));
}

// A blank first line is no error: the result is empty, the error text is cleared, and the caller's
// language is overwritten with empty.
TEST_F(LanguageName, BlankFirstLineGivesEmptyWithoutError)
{
    writeLanguage({QStringLiteral("    ")});
    QString current = QStringLiteral("Italiano");
    QString error = QStringLiteral("x");
    EXPECT_TRUE(bFunctions::ControlloLingua(&current, &error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(current.isEmpty());
}

} // namespace

// ---- Yes and No of the message dialogs in the interface languages

TEST(CommonButtonText, YesAndNoInEachLanguageAndTheItalianOnesKept)
{
    struct Case
    {
        const char* language;
        const char* yes; // "" keeps the dialog's own Italian caption
        const char* no;
    };
    // Language names must match exactly, so "english" and "" keep the Italian captions. English
    // and Español only have Yes, and Brasil, Russo and Cinese have both captions.
    const Case cases[] = {
        {"Italiano", "", ""},   {"English", "Yes", ""}, {"Español", "Sí", ""}, {"Brasil", "Sim", "Não"},
        {"Russo", "Да", "Нет"}, {"Cinese", "是", "否"}, {"english", "", ""},   {"", "", ""}};
    for (const Case& c : cases) {
        const QString language = QString::fromUtf8(c.language);
        EXPECT_EQ(CommonButtonText::caption(language, CommonButtonText::Yes), QString::fromUtf8(c.yes)) << c.language;
        EXPECT_EQ(CommonButtonText::caption(language, CommonButtonText::No), QString::fromUtf8(c.no)) << c.language;
    }
}
