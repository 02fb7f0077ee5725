/*
 * Tests the table of window texts and how keys reach widgets. WindowTextTarget::parse splits a key
 * into a kind, window, object, command or dock id and grid column. WindowTexts accepts only keys
 * in its fixed table, matched with case. LanguageKeys::assign sends bVAR keys to bVAR, window keys
 * to WindowTexts and other sections to sinks added with addModule. WindowTextsUi::apply finds a
 * window's widgets, actions, menus and docks by object name, sets the stored texts and lets later
 * assignments reach them. Both global tables are reset before and after each test.
 */
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "tests/support/CaseName.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class WindowTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WindowTexts::clear();
        bVAR::restoreBuiltIn();
    }
    void TearDown() override
    {
        WindowTexts::clear();
        bVAR::restoreBuiltIn();
    }
};

// One key and the pieces parse must give for it. An empty string stands for a piece the key lacks,
// and column is -1 except for grid headers.
struct ParseCase
{
    const char* name;
    const char* key;
    WindowTextTarget::Kind kind;
    const char* window;
    const char* object;
    const char* id;
    int column;
};

class ParseKey : public ::testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST_P(ParseKey, ReadsTheTarget)
{
    const ParseCase& c = GetParam();
    const auto t = WindowTextTarget::parse(QString::fromLatin1(c.key));
    // Every case is a valid key, so parse must give a target.
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_EQ(t->window, QString::fromLatin1(c.window));
    EXPECT_EQ(t->object, QString::fromLatin1(c.object));
    EXPECT_EQ(t->id, QString::fromLatin1(c.id));
    EXPECT_EQ(t->column, c.column);
    // Each sample key is also one of the table's keys.
    EXPECT_TRUE(WindowTexts::isKey(QString::fromLatin1(c.key)));
}

using K = WindowTextTarget::Kind;
// GetToolButton, GetCustomPopup and GetStatic all give Command with the quoted name as id, while
// GetPopupMenu gives PopupMenu. An array element such as lbl(6) stays whole as the object,
// TextMatrix(0, 3) gives a grid header for column 3, and an unknown property such as
// CaptionOrigine gives Property.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParseKey,
    ::testing::Values(
        ParseCase{"WindowCaption", "frmInvia.Caption", K::WindowCaption, "frmInvia", "", "", -1},
        ParseCase{"Control", "frmInvia.cmdInvia.Caption", K::Caption, "frmInvia", "cmdInvia", "", -1},
        ParseCase{"ArrayElement", "frmInvia.lbl(6).Caption", K::Caption, "frmInvia", "lbl(6)", "", -1},
        ParseCase{"Grid", "frmMain.GrdCondizioni.TextMatrix(0, 3)", K::GridHeader, "frmMain", "GrdCondizioni", "", 3},
        ParseCase{"ToolButton", "frmMain.DksGrid.Commands.GetToolButton(\"cmdPopMailingUserDel\").Caption", K::Command,
                  "frmMain", "DksGrid", "cmdPopMailingUserDel", -1},
        ParseCase{"Popup", "frmMain.Dks.Commands.GetPopupMenu(\"mnuFile\").Caption", K::PopupMenu, "frmMain", "Dks",
                  "mnuFile", -1},
        ParseCase{"CustomPopup", "frmGruppi.Dks.Commands.GetCustomPopup(\"cmdDelDoppiGroup\").Caption", K::Command,
                  "frmGruppi", "Dks", "cmdDelDoppiGroup", -1},
        ParseCase{"Static", "frmMain.Dks.Commands.GetStatic(\"stcHelp\").Text", K::Command, "frmMain", "Dks", "stcHelp",
                  -1},
        ParseCase{"Dock", "frmMain.Dks.DockWindows(\"dckGruppi\").Caption", K::DockWindow, "frmMain", "Dks",
                  "dckGruppi", -1},
        ParseCase{"Property", "frmImpDati.Import.CaptionOrigine", K::Property, "frmImpDati", "Import", "", -1}),
    testsupport::CaseName());

TEST_F(WindowTextsTest, TableHoldsTheKnownKeysOnly)
{
    // The windows' 234 captions, the four notices of the message host and the update window, and the
    // message host's Yes and No.
    EXPECT_EQ(WindowTexts::keys().size(), 240);
    // frmUpdate is one of the windows in the table.
    EXPECT_TRUE(WindowTexts::isKey(QStringLiteral("frmUpdate.lblVerificaFallita.Caption")));
    for (const QString& key : WindowTexts::keys())
        EXPECT_TRUE(WindowTextTarget::parse(key).has_value()) << key.toStdString();
    // Keys match with case: lbltitle is in the table and lblTitle is not.
    EXPECT_TRUE(WindowTexts::isKey(QStringLiteral("frmInviaFailed.lbltitle.Caption")));
    EXPECT_FALSE(WindowTexts::isKey(QStringLiteral("frmInviaFailed.lblTitle.Caption")));
    // An unknown key is refused and stores nothing, so the window has no texts.
    EXPECT_FALSE(WindowTexts::assign(QStringLiteral("frmInviaFailed.lblTitle.Caption"), QStringLiteral("x")));
    EXPECT_TRUE(WindowTexts::textsOf(QStringLiteral("frmInviaFailed")).isEmpty());
}

TEST_F(WindowTextsTest, LanguageKeysRouteMessageStringsAndWindowTexts)
{
    EXPECT_TRUE(LanguageKeys::assign(QStringLiteral("bVAR.Attenzione"), QStringLiteral("Warning")));
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("Warning"));
    // Keys outside the bVAR section go to the window table.
    EXPECT_TRUE(LanguageKeys::assign(QStringLiteral("frmDest.Caption"), QStringLiteral("Recipient")));
    EXPECT_FALSE(LanguageKeys::assign(QStringLiteral("bVAR.Nothing"), QStringLiteral("x")));
    // An unknown bVAR name and a key with no section are refused.
    EXPECT_FALSE(LanguageKeys::assign(QStringLiteral(".Attenzione"), QStringLiteral("x")));
    // Only the one caption was stored for frmDest.
    ASSERT_EQ(WindowTexts::textsOf(QStringLiteral("frmDest")).size(), 1);
}

TEST_F(WindowTextsTest, WindowBuiltLaterTakesItsTexts)
{
    // Texts are stored before the window exists, and apply picks them up when it runs.
    WindowTexts::assign(QStringLiteral("frmInvia.Caption"), QStringLiteral("Send mailing"));
    WindowTexts::assign(QStringLiteral("frmInvia.cmdInvia.Caption"), QStringLiteral("&Send"));
    WindowTexts::assign(QStringLiteral("frmInvia.lbl(6).Caption"), QStringLiteral("Progress"));
    WindowTexts::assign(QStringLiteral("frmInvia.chkLog.Caption"), QStringLiteral("Save support file"));

    QWidget window;
    window.setObjectName(QStringLiteral("frmInvia"));
    auto* send = new QPushButton(QStringLiteral("&Invia"), &window);
    send->setObjectName(QStringLiteral("cmdInvia"));
    auto* label = new QLabel(&window);
    // The object name holds the array index, matching lbl(6) in the key.
    label->setObjectName(QStringLiteral("lbl(6)"));
    auto* log = new QCheckBox(&window);
    log->setObjectName(QStringLiteral("chkLog"));
    auto* stop = new QPushButton(QStringLiteral("&Ferma"), &window);
    stop->setObjectName(QStringLiteral("cmdFerma"));
    WindowTextsUi::apply(&window);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Send mailing"));
    EXPECT_EQ(send->text(), QStringLiteral("&Send"));
    EXPECT_EQ(label->text(), QStringLiteral("Progress"));
    EXPECT_EQ(log->text(), QStringLiteral("Save support file"));
    // No text for this key: the built-in one stays.
    EXPECT_EQ(stop->text(), QStringLiteral("&Ferma"));

    // A text arriving after the window exists reaches it too.
    WindowTexts::assign(QStringLiteral("frmInvia.cmdFerma.Caption"), QStringLiteral("&Stop"));
    EXPECT_EQ(stop->text(), QStringLiteral("&Stop"));
}

TEST_F(WindowTextsTest, CommandsOfTwoHostsGetTheirOwnTexts)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    auto* dks = new QToolBar(&window);
    dks->setObjectName(QStringLiteral("Dks"));
    auto* grid = new QToolBar(&window);
    grid->setObjectName(QStringLiteral("DksGrid"));
    auto* del1 = dks->addAction(QStringLiteral("x"));
    del1->setObjectName(QStringLiteral("cmdPopMailingUserDel"));
    // Each action is parented to its own toolbar, and both bear the same name. The texts below
    // tell them apart by the toolbar named in the key.
    del1->setParent(dks);
    auto* del2 = grid->addAction(QStringLiteral("y"));
    del2->setObjectName(QStringLiteral("cmdPopMailingUserDel"));
    del2->setParent(grid);
    auto* menu = new QMenu(dks);
    menu->setObjectName(QStringLiteral("mnuFile"));
    auto* dock = new QDockWidget(&window);
    dock->setObjectName(QStringLiteral("dckGruppi"));
    // Two rows by seven columns, with no header items yet.
    auto* conditions = new QTableWidget(2, 7, &window);
    conditions->setObjectName(QStringLiteral("GrdCondizioni"));

    // Applied before any text is assigned, so each text below reaches a widget that already
    // exists.
    WindowTextsUi::apply(&window);
    WindowTexts::assign(QStringLiteral("frmMain.Dks.Commands.GetToolButton(\"cmdPopMailingUserDel\").Caption"),
                        QStringLiteral("Delete recipient"));
    WindowTexts::assign(QStringLiteral("frmMain.DksGrid.Commands.GetToolButton(\"cmdPopMailingUserDel\").Caption"),
                        QStringLiteral("Delete"));
    WindowTexts::assign(QStringLiteral("frmMain.Dks.Commands.GetPopupMenu(\"mnuFile\").Caption"),
                        QStringLiteral("File"));
    WindowTexts::assign(QStringLiteral("frmMain.Dks.DockWindows(\"dckGruppi\").Caption"), QStringLiteral("Groups"));
    WindowTexts::assign(QStringLiteral("frmMain.GrdCondizioni.TextMatrix(0, 3)"), QStringLiteral("Operator"));
    // A command the host does not have changes nothing and stops nothing.
    WindowTexts::assign(QStringLiteral("frmMain.Dks.Commands.GetToolButton(\"cmdSmsSend\").Caption"),
                        QStringLiteral("Send SMS"));

    EXPECT_EQ(del1->text(), QStringLiteral("Delete recipient"));
    EXPECT_EQ(del2->text(), QStringLiteral("Delete"));
    EXPECT_EQ(menu->title(), QStringLiteral("File"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Groups"));
    ASSERT_NE(conditions->horizontalHeaderItem(3), nullptr);
    // A header item for column 3 is made to hold the text, while column 2, which has no text, gets
    // none.
    EXPECT_EQ(conditions->horizontalHeaderItem(3)->text(), QStringLiteral("Operator"));
    EXPECT_EQ(conditions->horizontalHeaderItem(2), nullptr);
}

TEST_F(WindowTextsTest, ModuleSectionsReachTheirOwnSink)
{
    QStringList received;
    // The sink returns true, so assign reports success for its section.
    LanguageKeys::addModule(QStringLiteral("SendTexts"), [&](const QString& key, const QString& text) {
        received << key + u'=' + text;
        return true;
    });
    EXPECT_TRUE(LanguageKeys::assign(QStringLiteral("SendTexts.NoServer"), QStringLiteral("No server")));
    // Other sections keep their own tables.
    EXPECT_FALSE(LanguageKeys::assign(QStringLiteral("SendTextsX.NoServer"), QStringLiteral("x")));
    // Adding a module leaves the window table in use.
    EXPECT_TRUE(LanguageKeys::assign(QStringLiteral("frmInvia.cmdInvia.Caption"), QStringLiteral("Send")));
    LanguageKeys::clearModules();
    // After clearModules the section is unknown again and the sink is not called.
    EXPECT_FALSE(LanguageKeys::assign(QStringLiteral("SendTexts.NoServer"), QStringLiteral("again")));
    EXPECT_EQ(received, QStringList{QStringLiteral("SendTexts.NoServer=No server")});
}
