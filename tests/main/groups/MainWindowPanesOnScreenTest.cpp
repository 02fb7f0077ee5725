/*
 * Checks, with the main window built as the program builds it, that every named pane and control
 * is actually visible inside it. The groups pane, tree, toolbar and recipient editor must show
 * everywhere. The rest of the list that must show depends on the open node: the root, the three
 * fixed folders, or the search results. A second test opens the duplicate picker and checks its
 * fields the same way.
 */
#include "GroupsWindowFixture.h"

#include "main/language/bVAR.h"
#include "tests/support/ShownWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {

// The main window as the program builds it (groups pane and recipient editor
// docked) shows every pane inside itself, in every kind of folder.
class MainWindowPanesOnScreenTest : public GroupsWindowFixture
{
protected:
    void loadShown()
    {
        // Thirty recipients: odd numbers go into "Città", even ones stay at the root, and every
        // third one is selected. The list is long enough to need a real grid and scrolling.
        const qint64 g = addGroup(QStringLiteral("Città"));
        for (int i = 0; i < 30; ++i)
            add(i % 2 ? g : 0, QStringLiteral("r%1@x.it").arg(i), i % 3 == 0);
        load();
        main->resize(1200, 800);
        // Processing events lets the resize and layout take effect before visibility is checked.
        QApplication::processEvents();
    }
    void expectShown(const QStringList& mustShow)
    {
        // An empty fault list means every named widget was found and shown; otherwise the
        // described faults are printed.
        const QStringList faults = testsupport::shownWindowFaults(main.get(), mustShow);
        EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
    }
};

TEST_F(MainWindowPanesOnScreenTest, EveryPaneShowsInsideTheMainWindow)
{
    loadShown();
    const QStringList panes = {QStringLiteral("dckGruppi"), QStringLiteral("frmGruppi"), QStringLiteral("TREE"),
                               QStringLiteral("ToolBar1"),  QStringLiteral("Descr"),     QStringLiteral("lblTitle"),
                               QStringLiteral("stDown"),    QStringLiteral("dckDest"),   QStringLiteral("frmDest"),
                               QStringLiteral("prp")};
    // At the root, the list header and filter grid show alongside the grid.
    expectShown(panes + QStringList{QStringLiteral("PicHead"), QStringLiteral("ToolUser"), QStringLiteral("GrdFilter"),
                                    QStringLiteral("Grd")});
    for (const char* key : {"C0", "B0", "S0"}) {
        SCOPED_TRACE(key);
        groups->ClickSuTREE(QString::fromLatin1(key), true);
        // In the fixed folders a different header (rctHead, lblHeadTitolo) replaces the root's
        // one.
        expectShown(panes + QStringList{QStringLiteral("rctHead"), QStringLiteral("lblHeadTitolo"),
                                        QStringLiteral("ToolUser"), QStringLiteral("Grd")});
    }
    groups->ClickSuTREE(QStringLiteral("T0"), true);
    // The search results swap the recipient grid for the condition and result grids.
    expectShown(panes + QStringList{QStringLiteral("PicRicerca"), QStringLiteral("GrdCondizioni"),
                                    QStringLiteral("ToolRicerca"), QStringLiteral("GrdRicerca")});
}

TEST_F(MainWindowPanesOnScreenTest, TheDuplicatePickerDropsDownWithAllItsFields)
{
    loadShown();
    groups->command(QStringLiteral("cmdDelDoppiDatabase"))->trigger();
    QWidget* picker = main->findChild<QWidget*>(QStringLiteral("frmDelDoppi"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    const QStringList faults = testsupport::shownWindowFaults(
        picker, {QStringLiteral("lblDoppi"), QStringLiteral("Opt(1)"), QStringLiteral("Opt(21)")}, {main.get()});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
    // Hidden so it does not outlive the test.
    picker->hide();
}

} // namespace
