/*
 * Checks the bLANG reader of language files, whose lines hold language headers, section lines and
 * tagged entries. The fixture writes the language file to the scratch folder and the chosen name
 * into the file given by CurrentLanguageFile, then calls CaricaElencoLingue, which lists languages
 * and finds the current one, or CaricaLingua, which also hands every text of the current language
 * to the sink under a "section.name" key. The returned LanguageState gives the language count, the
 * 1-based current index (0 for none), the names and whether the English fallback was used.
 */
#include "common/bFunctions.h"
#include "common/bLANG.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace {

class LanguageLoader : public ::testing::Test
{
protected:
    // The chosen-language file lives in the settings folder, which must exist before
    // chooseLanguage can write it.
    void SetUp() override { QDir().mkpath(platform::Paths::settingsFolder()); }

    QString file = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/LANG_Test.lng");
    QMap<QString, QString> texts;
    // Collects each key and text into texts; a key seen twice keeps its last text.
    bLANG::KeySink sink = [this](const QString& key, const QString& text) { texts[key] = text; };

    // ASSERT_TRUE in a helper ends only the helper, so a failed write is reported but the test
    // goes on with whatever file was there.
    void writeLanguageFile(const QStringList& lines) { ASSERT_TRUE(platform::TextFile::writeLines(file, lines)); }
    static void chooseLanguage(const QString& name)
    {
        ASSERT_TRUE(platform::TextFile::writeLines(bFunctions::CurrentLanguageFile(), {name}));
    }
    // Builds a file with a free first line, languages 1 Italiano and 2 English, a blank line and a
    // module section bVAR, followed by the given entries; leading blanks of the section name are
    // dropped, so keys start with "bVAR.".
    static QStringList twoLanguages(const QStringList& entries)
    {
        QStringList lines{QStringLiteral("Language file of the tests"), QStringLiteral("[<LNG1>]Italiano"),
                          QStringLiteral("[<LNG2>]English"), QString(), QStringLiteral("[<MDLO>]  bVAR")};
        return lines + entries;
    }
};

TEST_F(LanguageLoader, CountsLanguagesAndFindsTheCurrentOne)
{
    writeLanguageFile(twoLanguages({}));
    chooseLanguage(QStringLiteral("English"));
    const bLANG::LanguageState s = bLANG::CaricaElencoLingue(file);
    EXPECT_EQ(s.NUM_LINGUE, 2);
    // English is the second header, so the current index is 2 and no fallback is needed.
    EXPECT_EQ(s.LINGUA_CORRENTE, 2);
    EXPECT_FALSE(s.fallback);
    EXPECT_EQ(s.names, (QStringList{QStringLiteral("Italiano"), QStringLiteral("English")}));
}

TEST_F(LanguageLoader, AppliesTheTextsOfTheCurrentLanguage)
{
    // The [<FORM>] line switches the section, so the second entry's key starts with frmInvia
    // instead of bVAR.
    writeLanguageFile(twoLanguages({QStringLiteral("[<NOME>]Attenzione[<LNG1>]Attenzione![<LNG2>]Warning![<LNG3>]"),
                                    QStringLiteral("[<FORM>]  frmInvia"),
                                    QStringLiteral("[<NOME>]cmdInvia.Caption[<LNG1>]Invia[<LNG2>]Send[<LNG3>]")}));
    chooseLanguage(QStringLiteral("Italiano"));
    const bLANG::LanguageState s = bLANG::CaricaLingua(file, sink);
    EXPECT_EQ(s.LINGUA_CORRENTE, 1);
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Attenzione")), QStringLiteral("Attenzione!"));
    EXPECT_EQ(texts.value(QStringLiteral("frmInvia.cmdInvia.Caption")), QStringLiteral("Invia"));
    // Two entries give exactly two keys: one sink call per entry for the current language.
    EXPECT_EQ(texts.size(), 2);
}

TEST_F(LanguageLoader, NamesAreComparedExactly)
{
    writeLanguageFile({QStringLiteral("[<LNG1>]Italiano"), QStringLiteral("[<LNG2>]Español")});
    // Case and surrounding blanks count, so none of these three matches Italiano and the index
    // stays 0; a non-ASCII name matches when written the same.
    for (const QString& name : {QStringLiteral("italiano"), QStringLiteral("Italiano "), QStringLiteral(" Italiano")}) {
        chooseLanguage(name);
        EXPECT_EQ(bLANG::CaricaElencoLingue(file).LINGUA_CORRENTE, 0) << name.toStdString();
    }
    chooseLanguage(QStringLiteral("Español"));
    EXPECT_EQ(bLANG::CaricaElencoLingue(file).LINGUA_CORRENTE, 2);
}

TEST_F(LanguageLoader, EnglishWhenNoLanguageIsChosen)
{
    writeLanguageFile(twoLanguages({QStringLiteral("[<NOME>]Attenzione[<LNG1>]Attenzione![<LNG2>]Warning![<LNG3>]")}));
    // No "LANGz.lng" at all.
    bLANG::LanguageState s = bLANG::CaricaLingua(file, sink);
    // With no chosen-language file the loader picks English, here index 2, and marks the state as
    // fallback.
    EXPECT_EQ(s.LINGUA_CORRENTE, 2);
    EXPECT_TRUE(s.fallback);
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Attenzione")), QStringLiteral("Warning!"));
    // A name that is not in the file.
    chooseLanguage(QStringLiteral("Klingon"));
    s = bLANG::CaricaElencoLingue(file);
    EXPECT_EQ(s.LINGUA_CORRENTE, 2);
    EXPECT_TRUE(s.fallback);
}

TEST_F(LanguageLoader, HeaderTagNumbersAreNotRead)
{
    // Headers are counted by their place, not by the number in the tag: LNG5 becomes language 1,
    // LNG12 is skipped as the note below says, and LNG2 becomes language 2.
    writeLanguageFile({QStringLiteral("[<LNG5>]Italiano"), QStringLiteral("[<LNG12>]English"),
                       QStringLiteral("[<LNG2>]English"), QStringLiteral("[<MDLO>]  bVAR"),
                       QStringLiteral("[<NOME>]Ok[<LNG1>]Bene[<LNG2>]Fine[<LNG3>]")});
    chooseLanguage(QStringLiteral("Italiano"));
    const bLANG::LanguageState s = bLANG::CaricaLingua(file, sink);
    // The two-digit header has "2", not "]", at position 8: not a header.
    EXPECT_EQ(s.NUM_LINGUE, 2);
    EXPECT_EQ(s.LINGUA_CORRENTE, 1);
    // The entry text is still cut by [<LNG1>] and [<LNG2>], so language 1 gets Bene.
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Ok")), QStringLiteral("Bene"));
}

TEST_F(LanguageLoader, LaterHeaderOfTheSameNameWins)
{
    writeLanguageFile({QStringLiteral("[<LNG1>]English"), QStringLiteral("[<LNG2>]English")});
    chooseLanguage(QStringLiteral("English"));
    // Both headers match, and the later one, language 2, is the one kept.
    EXPECT_EQ(bLANG::CaricaElencoLingue(file).LINGUA_CORRENTE, 2);
}

TEST_F(LanguageLoader, MissingClosingTagGivesNothingForThatLanguageOnly)
{
    // A text runs from its own tag to the tag of the next language: English needs [<LNG3>], which
    // the first line lacks, and the third line has no [<LNG2>] at all.
    writeLanguageFile(twoLanguages({QStringLiteral("[<NOME>]Attenzione[<LNG1>]Attenzione![<LNG2>]Warning!"),
                                    QStringLiteral("[<NOME>]Salva[<LNG1>][<LNG2>]Save[<LNG3>]"),
                                    QStringLiteral("[<NOME>]Apri[<LNG1>]Apri[<LNG3>]")}));
    chooseLanguage(QStringLiteral("English"));
    bLANG::CaricaLingua(file, sink);
    EXPECT_FALSE(texts.contains(QStringLiteral("bVAR.Attenzione")));
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Salva")), QStringLiteral("Save"));
    EXPECT_FALSE(texts.contains(QStringLiteral("bVAR.Apri")));

    texts.clear();
    chooseLanguage(QStringLiteral("Italiano"));
    bLANG::CaricaLingua(file, sink);
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Attenzione")), QStringLiteral("Attenzione!"));
    // An empty text is a text: the key receives it.
    EXPECT_TRUE(texts.contains(QStringLiteral("bVAR.Salva")));
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Salva")), QString());
    // Language 1 is closed by no tag of language 2: no text, never language 3's.
    EXPECT_FALSE(texts.contains(QStringLiteral("bVAR.Apri")));
}

TEST_F(LanguageLoader, SeparatorInsideATextShiftsNothing)
{
    // Only language tags cut an entry, so the [|] inside the text is kept as written.
    writeLanguageFile(twoLanguages({QStringLiteral("[<NOME>]Scelta[<LNG1>]Sì [|] No[<LNG2>]Yes [|] No[<LNG3>]")}));
    chooseLanguage(QStringLiteral("English"));
    bLANG::CaricaLingua(file, sink);
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Scelta")), QStringLiteral("Yes [|] No"));
}

TEST_F(LanguageLoader, LineBreakMarker)
{
    writeLanguageFile(
        twoLanguages({QStringLiteral("[<NOME>]Due[<LNG1>]Uno**vbCrLf**Due[<LNG2>]One**vbCrLf**Two[<LNG3>]")}));
    chooseLanguage(QStringLiteral("English"));
    bLANG::CaricaLingua(file, sink);
    // Each **vbCrLf** marker in a text becomes CR LF.
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Due")), QStringLiteral("One\r\nTwo"));
}

TEST_F(LanguageLoader, KeysOfOddSections)
{
    // The first entry comes before any section, so its key has an empty section and starts with a
    // dot; an empty [<FORM>] line sets the section back to empty; leading blanks of frmX are
    // dropped.
    writeLanguageFile({QStringLiteral("[<LNG1>]English"),
                       QStringLiteral("[<NOME>]Prima[<LNG1>]Before any section[<LNG2>]"),
                       QStringLiteral("[<FORM>]  frmX  "), QStringLiteral("[<NOME>]lbl.Caption[<LNG1>]Label[<LNG2>]"),
                       QStringLiteral("[<FORM>]"), QStringLiteral("[<NOME>]Vuoto[<LNG1>]Empty[<LNG2>]")});
    chooseLanguage(QStringLiteral("English"));
    bLANG::CaricaLingua(file, sink);
    EXPECT_EQ(texts.value(QStringLiteral(".Prima")), QStringLiteral("Before any section"));
    // Trailing blanks of the object stay in the key.
    EXPECT_EQ(texts.value(QStringLiteral("frmX  .lbl.Caption")), QStringLiteral("Label"));
    EXPECT_EQ(texts.value(QStringLiteral(".Vuoto")), QStringLiteral("Empty"));
}

TEST_F(LanguageLoader, LinesOutsideTheFormatAndMalformedEntriesAreSkipped)
{
    // A line shorter than a tag, text before the tag, an unknown tag and a name without language
    // texts are all skipped, leaving only the last entry.
    writeLanguageFile(
        twoLanguages({QStringLiteral("[short]"), QStringLiteral("comment [<NOME>]x[<LNG1>]a[<LNG2>]"),
                      QStringLiteral("[<XXXX>]no name[<LNG1>]a[<LNG2>]b[<LNG3>]"), QStringLiteral("[<NOME>]noTexts"),
                      QStringLiteral("[<NOME>]Ok[<LNG1>]Bene[<LNG2>]Fine[<LNG3>]")}));
    chooseLanguage(QStringLiteral("English"));
    bLANG::CaricaLingua(file, sink);
    EXPECT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.Ok")), QStringLiteral("Fine"));
}

TEST_F(LanguageLoader, NoCurrentLanguageAppliesNothing)
{
    // Russo is absent and the file has no English, so no fallback is possible, the index is 0 and
    // no text reaches the sink.
    writeLanguageFile({QStringLiteral("[<LNG1>]Italiano"), QStringLiteral("[<MDLO>]  bVAR"),
                       QStringLiteral("[<NOME>]Ok[<LNG1>]Bene[<LNG2>]")});
    chooseLanguage(QStringLiteral("Russo"));
    const bLANG::LanguageState s = bLANG::CaricaLingua(file, sink);
    EXPECT_EQ(s.LINGUA_CORRENTE, 0);
    EXPECT_TRUE(texts.isEmpty());
}

TEST_F(LanguageLoader, MissingLanguageFileEndsQuietly)
{
    // The language file is never written here, so the load finds nothing: counts are 0, nothing
    // reaches the sink and progress is never reported.
    chooseLanguage(QStringLiteral("English"));
    int progressCalls = 0;
    const bLANG::LanguageState s =
        bLANG::CaricaLingua(file, sink, [&progressCalls](double, double) { ++progressCalls; });
    EXPECT_EQ(s.NUM_LINGUE, 0);
    EXPECT_EQ(s.LINGUA_CORRENTE, 0);
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(progressCalls, 0);
}

TEST_F(LanguageLoader, StateIsFreshOnEveryCall)
{
    writeLanguageFile(twoLanguages({}));
    chooseLanguage(QStringLiteral("Italiano"));
    EXPECT_EQ(bLANG::CaricaLingua(file, sink).NUM_LINGUE, 2);
    // The second file has only English at index 1, so the earlier Italiano choice finds nothing
    // and the fallback picks English; neither count nor index carries over from the first load.
    writeLanguageFile({QStringLiteral("[<LNG1>]English")});
    const bLANG::LanguageState s = bLANG::CaricaLingua(file, sink);
    EXPECT_EQ(s.NUM_LINGUE, 1);
    EXPECT_EQ(s.LINGUA_CORRENTE, 1);
    EXPECT_TRUE(s.fallback);
}

TEST_F(LanguageLoader, ProgressCoversTheFileBytes)
{
    writeLanguageFile(twoLanguages({QStringLiteral("[<NOME>]Ok[<LNG1>]Bene[<LNG2>]Fine[<LNG3>]")}));
    chooseLanguage(QStringLiteral("English"));
    QList<double> values;
    double maximum = 0;
    // The callback receives the bytes read so far and, as maximum, the file size.
    bLANG::CaricaLingua(file, sink, [&](double value, double max) {
        values << value;
        maximum = max;
    });
    const double size = static_cast<double>(QFileInfo(file).size());
    EXPECT_EQ(maximum, size);
    // At least a start, one step and an end are expected, with 0 first and the file size last.
    ASSERT_GE(values.size(), 3);
    EXPECT_EQ(values.constFirst(), 0.0);
    EXPECT_EQ(values.at(values.size() - 2), size - 2); // every line and its CR LF, without the BOM
    EXPECT_EQ(values.constLast(), size);
}

TEST(EntryText, CutByItsOwnTags)
{
    const QString line = QStringLiteral("[<NOME>]x[<LNG1>]uno[<LNG2>]two[<LNG3>]");
    QString text;
    // For language 2 the text lies between [<LNG2>] and [<LNG3>]; language 3 has no [<LNG4>] to
    // end it, so entryText returns false.
    EXPECT_TRUE(bLANG::entryText(line, 2, &text));
    EXPECT_EQ(text, QStringLiteral("two"));
    EXPECT_FALSE(bLANG::entryText(line, 3, &text));
    EXPECT_EQ(bLANG::languageTag(1), QStringLiteral("[<LNG1>]"));
}

TEST(BuiltLanguageFile, ProgramFileLoads)
{
    // languageFile turns a file name into the path of the program's language file, which must
    // exist in the build.
    const QString path = bLANG::languageFile(QStringLiteral("LANG_Postmire.lng"));
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // The shipped file loads with a sink that drops the texts; it must hold at least two
    // languages, English among them, and give a current language above 0, whether chosen or the
    // fallback.
    const bLANG::LanguageState s = bLANG::CaricaLingua(path, [](const QString&, const QString&) {});
    EXPECT_GE(s.NUM_LINGUE, 2);
    EXPECT_TRUE(s.names.contains(QStringLiteral("English")));
    EXPECT_GT(s.LINGUA_CORRENTE, 0);
}

} // namespace
