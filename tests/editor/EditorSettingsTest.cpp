// Settings files, texts and the log of the editor.
#include "common/bLANG.h"
#include "editor/AttachmentSize.h"
#include "editor/EditorPlacement.h"
#include "editor/EditorTexts.h"
#include "editor/MergeFieldCaptions.h"
#include "editor/NewMessagePage.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/bVAR.h"
#include "platform/Paths.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QCoreApplication>
#include <QSet>

using namespace editortest;

// ---------------------------------------------------------------- language texts

struct TargetCase
{
    // Label of the case, given to CaseName for the test's name.
    const char* name;
    // Full key as written in the language file.
    const char* key;
    EditorTextTarget::Kind kind;
    const char* window;
    // Second segment of the key; an array suffix such as lbl(1) stays part of it.
    const char* object;
    // Text of the quoted argument in the key, empty when the key has none.
    const char* id;
    // Number inside Item(n), -1 when the key has no Item call.
    int index;
};

class TextTargets : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(TextTargets, KeyNamesItsElement)
{
    const TargetCase& c = GetParam();
    // parse yields an empty result for a key it does not recognise, which the assertion reports.
    const auto t = EditorTextTarget::parse(QString::fromUtf8(c.key));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_EQ(t->window, QString::fromUtf8(c.window));
    EXPECT_EQ(t->object, QString::fromUtf8(c.object));
    EXPECT_EQ(t->id, QString::fromUtf8(c.id));
    EXPECT_EQ(t->index, c.index);
}

using K = EditorTextTarget::Kind;
// Cases cover each key form. For example frmMain.Tbs.Item(2).Caption gives window frmMain, object
// Tbs, no id and index 2; lbl(1) keeps index -1 because only Item(n) sets it; a lower-case caption
// suffix still parses as Caption.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextTargets,
    ::testing::Values(TargetCase{"command", "frmMain.Dks.Commands.GetToolButton(\"cmdBold\").Caption", K::Command,
                                 "frmMain", "Dks", "cmdBold", -1},
                      TargetCase{"menu", "frmMain.Dks.Commands.GetPopupMenu(\"mnuFile\").Caption", K::PopupMenu,
                                 "frmMain", "Dks", "mnuFile", -1},
                      TargetCase{"editLabel", "frmMain.Dks.Commands.GetEdit(\"txtOggetto\").Label", K::EditLabel,
                                 "frmMain", "Dks", "txtOggetto", -1},
                      TargetCase{"statusPane", "frmMain.Dks.Commands.GetStatic(\"stcHelp\").Text", K::StaticText,
                                 "frmMain", "Dks", "stcHelp", -1},
                      TargetCase{"tab", "frmMain.Tbs.Item(2).Caption", K::TabCaption, "frmMain", "Tbs", "", 2},
                      TargetCase{"tabTip", "frmMain.Tbs.Item(0).ToolTip", K::TabToolTip, "frmMain", "Tbs", "", 0},
                      TargetCase{"dock", "frmMain.Dks.DockWindows(\"dckAllegati\").Caption", K::DockWindow, "frmMain",
                                 "Dks", "dckAllegati", -1},
                      TargetCase{"bar", "frmMain.Dks.CommandBars(\"TbMain\").NameLocal", K::CommandBar, "frmMain",
                                 "Dks", "TbMain", -1},
                      TargetCase{"window", "frmTemplate.Caption", K::WindowCaption, "frmTemplate", "", "", -1},
                      TargetCase{"arrayElement", "frmSelAudio.lbl(1).Caption", K::Caption, "frmSelAudio", "lbl(1)", "",
                                 -1},
                      TargetCase{"lowerCaseCaption", "frmSelAudio.chkInfinito.caption", K::Caption, "frmSelAudio",
                                 "chkInfinito", "", -1},
                      TargetCase{"galleryTab", "frmTemplate.tbModelli.Item(1).Caption", K::TabCaption, "frmTemplate",
                                 "tbModelli", "", 1}),
    testsupport::CaseName());

TEST(EditorTexts, TableHoldsTheKnownKeysExactly)
{
    // The table holds exactly 152 keys, and every one of them must parse.
    EXPECT_EQ(EditorTexts::keys().size(), 152);
    EXPECT_TRUE(EditorTexts::isKey(QStringLiteral("frmSelAudio.chkInfinito.caption")));
    // Keys compare exactly: the usual spelling of this one key is not in the table.
    EXPECT_FALSE(EditorTexts::isKey(QStringLiteral("frmSelAudio.chkInfinito.Caption")));
    EXPECT_FALSE(EditorTexts::isKey(QStringLiteral("frmmain.Tbs.Item(0).Caption")));
    for (const QString& key : EditorTexts::keys())
        EXPECT_TRUE(EditorTextTarget::parse(key)) << key.toStdString();
}

TEST(EditorTexts, MessageStringsAndCaptionsAreKeptByKey)
{
    // bVAR and the text table are global state, so both are reset before and after this test to
    // keep other tests apart.
    bVAR::restoreBuiltIn();
    EditorTexts::clear();
    // A key starting with bVAR. writes the named variable at once, as the next line checks.
    EXPECT_TRUE(EditorTexts::assign(QStringLiteral("bVAR.Attenzione"), QStringLiteral("Attention")));
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("Attention"));
    EXPECT_TRUE(EditorTexts::assign(QStringLiteral("frmMain.Tbs.Item(0).Caption"), QStringLiteral("Design")));
    // Assigning the same key again succeeds and replaces the text instead of adding a second
    // entry.
    EXPECT_TRUE(EditorTexts::assign(QStringLiteral("frmMain.Tbs.Item(0).Caption"), QStringLiteral("Design view")));
    // Item(5) of Tbs is not a table key, and bVAR.NoSuchString names no variable, so both
    // assignments are refused.
    EXPECT_FALSE(EditorTexts::assign(QStringLiteral("frmMain.Tbs.Item(5).Caption"), QStringLiteral("x")));
    EXPECT_FALSE(EditorTexts::assign(QStringLiteral("bVAR.NoSuchString"), QStringLiteral("x")));
    // Texts are grouped by window; frmMain has one entry even though its key was assigned twice.
    const auto texts = EditorTexts::textsOf(QStringLiteral("frmMain"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first().text, QStringLiteral("Design view")); // the later line wins
    bVAR::restoreBuiltIn();
    EditorTexts::clear();
}

// The shipped language file gives every key a text in each of its six languages.
class ShippedLanguage : public ::testing::TestWithParam<int>
{
};

TEST_P(ShippedLanguage, EveryKeyHasItsText)
{
    // The parameter is the language number, 1 to 6, so the name and cancel lists are indexed with
    // language - 1.
    const int language = GetParam();
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/LANG_Quillet.lng");
    ASSERT_TRUE(QFileInfo(file).isFile());
    // The choice file holds one line naming the language; CaricaLingua gets it as its last
    // argument and must report that language as current.
    const QString choice = scratch(QStringLiteral("LANGz.lng"));
    const QStringList names = {QStringLiteral("Italiano"), QStringLiteral("English"), QString::fromUtf8("Español"),
                               QStringLiteral("Brasil"),   QStringLiteral("Russo"),   QStringLiteral("Cinese")};
    ASSERT_TRUE(platform::TextFile::writeLines(choice, {names.at(language - 1)}));
    QSet<QString> seen;
    QHash<QString, QString> texts;
    // Keys are collected in a set apart from the texts, so a key given with an empty text fails
    // the second check instead of the first.
    const bLANG::LanguageState state = bLANG::CaricaLingua(
        file,
        [&](const QString& key, const QString& text) {
            seen.insert(key);
            texts.insert(key, text);
        },
        {}, choice);
    EXPECT_EQ(state.NUM_LINGUE, 6);
    EXPECT_EQ(state.LINGUA_CORRENTE, language);
    for (const QString& key : EditorTexts::keys()) {
        EXPECT_TRUE(seen.contains(key)) << key.toStdString();
        EXPECT_FALSE(texts.value(key).isEmpty()) << key.toStdString();
    }
    // Every bVAR variable must also get a non-empty text under its bVAR. key.
    for (const QString& name : bVAR::names())
        EXPECT_FALSE(texts.value(QStringLiteral("bVAR.") + name).isEmpty()) << name.toStdString();
    // Spanish and Brasil share the same word, so two entries repeat.
    const QStringList cancel = {QStringLiteral("Annulla"),  QStringLiteral("Cancel"),    QStringLiteral("Cancelar"),
                                QStringLiteral("Cancelar"), QString::fromUtf8("Отмена"), QString::fromUtf8("取消")};
    EXPECT_EQ(texts.value(QStringLiteral("bVAR.MessSalvaAnnulla")), cancel.at(language - 1));
}

// Range excludes its end, giving languages 1 to 6.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage, ::testing::Range(1, 7));

// ---------------------------------------------------------------- placement file

struct PlacementCase
{
    const char* name;
    const char* content; // lines joined by \n
    // Expected values after reading; a field missing from the file keeps its designed default, 60,
    // 450, 11355 and 7395 here.
    double left, top, width, height;
    // Expected window state, 0 when the file does not give one.
    int state;
};

class PlacementFile : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementFile, ReadsTheKeyedLines)
{
    const PlacementCase& c = GetParam();
    // The file is written as frmQuillet.dll in the scratch folder, the name the program uses in
    // its data folder.
    const QString path = scratch(QStringLiteral("frmQuillet.dll"));
    ASSERT_TRUE(platform::TextFile::writeLines(path, QString::fromUtf8(c.content).split(u'\n')));
    EditorPlacement p;
    ASSERT_TRUE(p.read(path));
    EXPECT_EQ(p.mnLeft, c.left);
    EXPECT_EQ(p.mnTop, c.top);
    EXPECT_EQ(p.mnWidth, c.width);
    EXPECT_EQ(p.mnHeight, c.height);
    EXPECT_EQ(p.mnWindowState, c.state);
}

// A key counts only when spelled exactly, dots included. A value keeps its leading number, so
// 12345abc reads as 12345, while abc reads as 0 instead of the default. The section line is
// optional, and 2.5 rounds half to even, giving 2.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlacementFile,
    ::testing::Values(
        PlacementCase{"full",
                      "[Form frmMain]\nmnLeft........: 300\nmnTop.........: 600\nmnWidth.......: 9000\n"
                      "mnHeight......: 6000\nmnWindowState.: 2",
                      300, 600, 9000, 6000, 2},
        PlacementCase{"laterLineWins", "mnWidth.......: 9000\nmnWidth.......: 12000", 60, 450, 12000, 7395, 0},
        PlacementCase{"lowerCaseKeyIgnored", "mnwidth.......: 9000", 60, 450, 11355, 7395, 0},
        PlacementCase{"oneDotFewerIgnored", "mnWidth......: 9000", 60, 450, 11355, 7395, 0},
        PlacementCase{"trailingText", "mnLeft........: 12345abc\nmnTop.........: abc", 12345, 0, 11355, 7395, 0},
        PlacementCase{"minimisedByHand", "mnWindowState.: 1", 60, 450, 11355, 7395, 1},
        PlacementCase{"shortFileKeepsDesign", "[Form frmMain]\nmnLeft........: 15", 15, 450, 11355, 7395, 0},
        PlacementCase{"halfRoundsToEven", "mnWindowState.: 2.5", 60, 450, 11355, 7395, 2}),
    testsupport::CaseName());

TEST(PlacementFile, MissingFileKeepsTheDesignedWindowAndWritesSixLines)
{
    EditorPlacement p;
    // read returns false for a missing file and leaves the designed size untouched.
    EXPECT_FALSE(p.read(scratch(QStringLiteral("none.dll"))));
    EXPECT_EQ(p.mnWidth, 11355);
    EXPECT_EQ(p.mnHeight, 7395);
    // A negative left edge and a changed state show that write puts out the values held, not the
    // defaults.
    p.mnLeft = -30;
    p.mnWindowState = 2;
    const QString path = scratch(QStringLiteral("out.dll"));
    ASSERT_TRUE(p.write(path));
    // FF FE is the byte-order mark of UTF-16 little-endian text.
    EXPECT_TRUE(readBytes(path).startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_EQ(readLines(path),
              (QStringList{QStringLiteral("[Form frmMain]"), QStringLiteral("mnLeft........: -30"),
                           QStringLiteral("mnTop.........: 450"), QStringLiteral("mnWidth.......: 11355"),
                           QStringLiteral("mnHeight......: 7395"), QStringLiteral("mnWindowState.: 2")}));
}

// ---------------------------------------------------------------- merge-field captions

TEST(MergeFieldCaptions, NonBlankLinesReplaceTheLanguageCaptions)
{
    // Caption 2 is then set to a known value, so a blank line can be shown to keep the current
    // caption rather than restore the built-in one.
    bVAR::restoreBuiltIn();
    bVAR::xxxCampo2 = QStringLiteral("Language 2");
    const QString path = scratch(QStringLiteral("FieldName.dll"));
    QStringList lines;
    // Fifteen captions padded with blanks; lines[1] feeds field 2 with only spaces and lines[4]
    // feeds field 5 with nothing.
    for (int n = 1; n <= 15; ++n)
        lines << QStringLiteral("  Name %1  ").arg(n);
    lines[1] = QStringLiteral("   ");
    lines[4] = QString();
    ASSERT_TRUE(platform::TextFile::writeLines(path, lines));
    ASSERT_TRUE(MergeFieldCaptions::CaricaNomiCampi(path));
    // Values are trimmed before use.
    EXPECT_EQ(bVAR::xxxCampo1, QStringLiteral("Name 1"));
    EXPECT_EQ(bVAR::xxxCampo2, QStringLiteral("Language 2"));
    EXPECT_EQ(bVAR::xxxCampo5, bVAR::builtIn(QStringLiteral("xxxCampo5")));
    EXPECT_EQ(bVAR::xxxCampo9, QStringLiteral("Name 9"));
    QString error;
    // A missing file returns false and puts its path into the error text.
    EXPECT_FALSE(MergeFieldCaptions::CaricaNomiCampi(scratch(QStringLiteral("missing.dll")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.dll")));
    bVAR::restoreBuiltIn();
}

// ---------------------------------------------------------------- new message page

TEST(NewMessagePage, IsTheFortyTwoLinePage)
{
    const QString page = NewMessagePage::text();
    EXPECT_TRUE(page.endsWith(QStringLiteral("</html>\r\n")));
    const QStringList lines = page.split(QStringLiteral("\r\n"));
    // Splitting at CR LF gives 43 parts because the last CR LF leaves an empty part at the end.
    ASSERT_EQ(lines.size(), 43); // 42 lines, each followed by CR LF
    EXPECT_EQ(lines.at(0), QStringLiteral("<!doctype html>"));
    EXPECT_EQ(lines.at(7), QStringLiteral(".TextSmall {"));
    EXPECT_EQ(lines.at(8), QStringLiteral("    font-family: \"Verdana, Geneva, sans-serif\";"));
    EXPECT_EQ(lines.at(35), QStringLiteral("    font-size: 22px;"));
    EXPECT_EQ(lines.at(39), QStringLiteral("<body>"));
    EXPECT_EQ(lines.at(40), QStringLiteral("</body>"));
    // No two LF characters follow each other, so the page has no lines broken by LF alone.
    EXPECT_FALSE(page.contains(u'\n' + QStringLiteral("\n")));
}

// ---------------------------------------------------------------- attachment sizes

TEST(AttachmentSize, KilobytesWithTwoDecimals)
{
    // The byte count is divided by 1024 and shown with two decimals in the given locale: 1536
    // gives 1.50, and 1048576 gives 1024.00, grouped as 1,024.00 in US English and 1.024,00 in
    // Italian.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(AttachmentSize::text(0, us), QStringLiteral("0.00 Kb"));
    EXPECT_EQ(AttachmentSize::text(1536, us), QStringLiteral("1.50 Kb"));
    EXPECT_EQ(AttachmentSize::text(1048576, us), QStringLiteral("1,024.00 Kb"));
    EXPECT_EQ(AttachmentSize::text(1048576, QLocale(QLocale::Italian, QLocale::Italy)), QStringLiteral("1.024,00 Kb"));
}

// ---------------------------------------------------------------- log

class EditorLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh context per test, with its data folder created, so the log has a place to be
        // written.
        QuilletContext::reset();
        context().setFolders();
        QDir().mkpath(context().PATH_FILEIMP);
    }
    // Resets the log's shared state so the next test starts without an open log.
    void TearDown() override { bError::resetEditorLog(); }
    static QuilletContext& context() { return QuilletContext::instance(); }
    QString logFile() const { return context().PATH_FILEIMP + QStringLiteral("Log_Quillet.xt2"); }
};

TEST_F(EditorLog, StartWritesTheHeaderAndEmptiesAnOldLog)
{
    // An old line is written first so the test can show a start with false empties the file.
    ASSERT_TRUE(platform::TextFile::writeLines(logFile(), {QStringLiteral("old run")}));
    bError::InitError(context(), false);
    bError::wrtErr(QStringLiteral("Sub Main"), QStringLiteral("0"), 0, QString());
    bError::wrtErrFree(QString());
    bError::EndError();
    const QStringList lines = readLines(logFile());
    // Twelve lines: the start line, a rule of 70 dashes, the header, five folder lines, the wrtErr
    // line, the empty line from wrtErrFree with an empty text, one more line and the end line.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Inizio applicazione.: ")));
    EXPECT_EQ(lines.at(1), QString(70, u'-'));
    EXPECT_EQ(lines.at(2), QStringLiteral("### IMPOSTAZIONI - Quillet ###"));
    EXPECT_EQ(lines.at(3), QStringLiteral("APP_PATH............: ") + context().APP_PATH);
    EXPECT_EQ(lines.at(4), QStringLiteral("APP_MEMORY..........: ") + context().APP_MEMORY);
    EXPECT_EQ(lines.at(5), QStringLiteral("APP_TEMPLATE........: ") + context().APP_TEMPLATE);
    EXPECT_EQ(lines.at(6), QStringLiteral("APP_DATA_ALLUSER....: ") + context().APP_DATA_ALLUSER);
    EXPECT_EQ(lines.at(7), QStringLiteral("PATH_FILEIMP........: ") + context().PATH_FILEIMP);
    // With an empty text, the wrtErr line ends right after the number and its colon.
    EXPECT_EQ(lines.at(8), QStringLiteral("Function: Sub Main >> Passo: 0 >> 0: "));
    EXPECT_EQ(lines.at(9), QString());
    EXPECT_TRUE(lines.at(11).startsWith(QStringLiteral("Fine applicazione...: ")));
    EXPECT_FALSE(lines.contains(QStringLiteral("old run")));
}

TEST_F(EditorLog, ASecondEditorAppendsWithoutEmptyingTheFirstOnesLines)
{
    bError::InitError(context(), false);
    bError::wrtErrFree(QStringLiteral("first editor"));
    // Another editor starts while this one runs: it appends its header.
    bError::InitError(context(), true);
    bError::wrtErrFree(QStringLiteral("second editor"));
    const QStringList lines = readLines(logFile());
    EXPECT_TRUE(lines.contains(QStringLiteral("first editor")));
    EXPECT_TRUE(lines.contains(QStringLiteral("second editor")));
    EXPECT_EQ(lines.filter(QStringLiteral("### IMPOSTAZIONI - Quillet ###")).size(), 2);
}

TEST_F(EditorLog, AMissingDataFolderLosesTheLinesSilently)
{
    // The folder does not exist; the calls below must neither fail the test nor create it.
    context().PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/no/such/folder/");
    bError::InitError(context(), false);
    bError::wrtErrFree(QStringLiteral("x"));
    bError::EndError();
    EXPECT_FALSE(QFileInfo::exists(context().PATH_FILEIMP));
}
