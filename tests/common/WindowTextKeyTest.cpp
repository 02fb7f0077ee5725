// The parts of window-text keys, read once for every program.
#include "common/WindowTextKey.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using S = WindowTextKey::Shape;

// One expected parse: the key text, plus the shape and parts that WindowTextKey::read should give.
// Parts a shape does not use are empty strings, and number is -1 unless the key carries an index.
struct KeyCase
{
    const char* name;
    const char* key;
    S shape;
    const char* window;
    const char* object;
    const char* method;
    const char* id;
    const char* property;
    int number;
};

class ReadKey : public ::testing::TestWithParam<KeyCase>
{
};

} // namespace

// Every part is compared, the empty ones included, so a parse that fills a part its shape should
// leave empty fails too.
TEST_P(ReadKey, GivesEveryPart)
{
    const KeyCase& c = GetParam();
    const std::optional<WindowTextKey> k = WindowTextKey::read(QString::fromUtf8(c.key));
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->shape, c.shape);
    EXPECT_EQ(k->window, QString::fromUtf8(c.window));
    EXPECT_EQ(k->object, QString::fromUtf8(c.object));
    EXPECT_EQ(k->method, QString::fromUtf8(c.method));
    EXPECT_EQ(k->id, QString::fromUtf8(c.id));
    EXPECT_EQ(k->property, QString::fromUtf8(c.property));
    EXPECT_EQ(k->number, c.number);
}

// Array elements such as lbl(6) stay inside object and set no number, while Item(n) and
// TextMatrix(0, n) put their index in number. For example, frmMain.GrdCondizioni.TextMatrix(0, 13)
// keeps column 13, and row 0 only marks the key as a header. Quoted ids may hold blanks and
// parentheses, and the property word keeps its own case, as caption does in lowerCaseWord.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadKey,
    ::testing::Values(
        KeyCase{"windowCaption", "frmInvia.Caption", S::WindowCaption, "frmInvia", "", "", "", "", -1},
        KeyCase{"control", "frmInvia.cmdInvia.Caption", S::Control, "frmInvia", "cmdInvia", "", "", "Caption", -1},
        KeyCase{"arrayElement", "frmInvia.lbl(6).Caption", S::Control, "frmInvia", "lbl(6)", "", "", "Caption", -1},
        KeyCase{"lowerCaseWord", "frmSelAudio.chkInfinito.caption", S::Control, "frmSelAudio", "chkInfinito", "", "",
                "caption", -1},
        KeyCase{"property", "frmImpDati.Import.CaptionOrigine", S::Control, "frmImpDati", "Import", "", "",
                "CaptionOrigine", -1},
        KeyCase{"toolButton", "frmMain.DksGrid.Commands.GetToolButton(\"cmdDel\").Caption", S::Command, "frmMain",
                "DksGrid", "GetToolButton", "cmdDel", "Caption", -1},
        KeyCase{"staticPane", "frmMain.Dks.Commands.GetStatic(\"stcHelp\").Text", S::Command, "frmMain", "Dks",
                "GetStatic", "stcHelp", "Text", -1},
        KeyCase{"editLabel", "frmMain.Dks.Commands.GetEdit(\"txtOggetto\").Label", S::Command, "frmMain", "Dks",
                "GetEdit", "txtOggetto", "Label", -1},
        KeyCase{"idWithBlanks", "frmMain.Dks.Commands.GetPopupMenu(\"mnu File (2)\").Caption", S::Command, "frmMain",
                "Dks", "GetPopupMenu", "mnu File (2)", "Caption", -1},
        KeyCase{"dock", "frmMain.Dks.DockWindows(\"dckGruppi\").Caption", S::DockWindow, "frmMain", "Dks", "",
                "dckGruppi", "", -1},
        KeyCase{"commandBar", "frmMain.Dks.CommandBars(\"TbMain\").NameLocal", S::CommandBar, "frmMain", "Dks", "",
                "TbMain", "", -1},
        KeyCase{"tab", "frmMain.Tbs.Item(2).Caption", S::TabItem, "frmMain", "Tbs", "", "", "Caption", 2},
        KeyCase{"tabTip", "frmTemplate.tbModelli.Item(0).ToolTip", S::TabItem, "frmTemplate", "tbModelli", "", "",
                "ToolTip", 0},
        KeyCase{"gridHeader", "frmMain.GrdCondizioni.TextMatrix(0, 13)", S::GridHeader, "frmMain", "GrdCondizioni", "",
                "", "", 13}),
    testsupport::CaseName());

// Each text here must give no value. The trailing comments name the rule each one breaks, such as
// a blank in a control name, an id that is unquoted or empty, a grid row other than 0, or a
// negative tab index.
TEST(WindowTextKey, OtherTextsAreNoWindowKeys)
{
    // The valid cases show that a dock pane takes only Caption and a command bar only NameLocal,
    // so Title on a pane and Caption on a bar must be rejected.
    for (const char* key : {
             "",
             "Caption",
             ".Caption",
             "frmMain",
             "frmMain.",
             "frmMain.caption",           // only "Caption" titles a window
             "frmMain.cmd Invia.Caption", // blank in a control name
             "frmMain.lbl(x).Caption",    // array index not a number
             "frmMain.lbl(6)(7).Caption",
             "frmMain.a.b.c",                                       // a path, no known shape
             "frmMain.Dks.Commands.GetToolButton(cmdBold).Caption", // id without quotes
             "frmMain.Dks.Commands.GetToolButton(\"\").Caption",    // empty id
             "frmMain.Dks.DockWindows(\"dck\").Title",              // a pane has only its caption
             "frmMain.Dks.CommandBars(\"Tb\").Caption",             // a bar has only its local name
             "frmMain.Grd.TextMatrix(1, 3)",                        // headers are row 0
             "frmMain.Tbs.Item(-1).Caption",
             "bVAR.Attenzione.Extra.Words",
         })
        EXPECT_FALSE(WindowTextKey::read(QString::fromUtf8(key)).has_value()) << key;
}
