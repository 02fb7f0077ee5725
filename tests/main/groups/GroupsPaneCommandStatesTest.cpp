/*
 * Checks which group-pane commands are enabled by tree node. A parameterised suite opens the
 * search results node "T0", where each command must be off. It then opens a group and checks the
 * command is back on and does its work, using a check function per case. Two more tests cover the
 * split submenu and the duplicate-removal tool buttons. Those buttons are judged by how much they
 * draw, measured by ink, not only by isEnabled.
 */
#include "GroupsWindowFixture.h"

#include "common/ui/TaskDialog.h"
#include "main/groups/GroupTree.h"
#include "tests/common/MessageCloser.h"
#include "tests/support/CaseName.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

using testsupport::MessageCloser;

class GroupsPaneCommandStates : public GroupsWindowFixture
{
protected:
    void SetUp() override
    {
        GroupsWindowFixture::SetUp();
        group = addGroup(QStringLiteral("Soci"));
        sub = addGroup(QStringLiteral("Sezione"), group);
        // The fourth value is what the split case later expects as subgroup names ("Roma",
        // "Milano").
        add(group, QStringLiteral("a@x.it"), true, QStringLiteral("Roma"));
        add(group, QStringLiteral("b@x.it"), false, QStringLiteral("Milano"));
        add(0, QStringLiteral("c@x.it"), true, QStringLiteral("Torino"));
        load();
    }
    // What the command's tool button draws: how far its pixels stand from its
    // background, summed.
    qint64 ink(const QString& id)
    {
        // Returns -1 when the toolbar or the command's button is missing, which fails the
        // ASSERT_GT checks below.
        auto* bar = groups->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        QWidget* button = bar ? bar->widgetForAction(groups->command(id)) : nullptr;
        if (!button)
            return -1;
        const QImage shot = button->grab().toImage();
        // The top-left pixel is taken as the background, so a faded icon yields a smaller sum. For
        // example, one black pixel on a white background adds 255 * 3 = 765.
        const QRgb bg = shot.pixel(0, 0);
        qint64 sum = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                sum += qAbs(qRed(p) - qRed(bg)) + qAbs(qGreen(p) - qGreen(bg)) + qAbs(qBlue(p) - qBlue(bg));
            }
        return sum;
    }

    // Ids of "Soci" and its child "Sezione", set in SetUp and read by the case checks.
    qint64 group = 0;
    qint64 sub = 0;
};

// Declared ahead because AfterSearchCase's check function takes a reference to it.
class CommandsAfterSearch;

struct AfterSearchCase
{
    const char* name;
    const char* command;
    // Selects the folder the command acts on (by key) and checks its effect.
    const char* folder;
    // Returns true when the command's effect is found after the trigger; its result is the test's
    // last expectation.
    std::function<bool(CommandsAfterSearch&)> done;
};

// The using declarations make the fixture's protected helpers public, so the check lambdas in
// INSTANTIATE_TEST_SUITE_P can call them.
class CommandsAfterSearch : public GroupsPaneCommandStates, public ::testing::WithParamInterface<AfterSearchCase>
{
public:
    using GroupsFixture::groupCount;
    using GroupsPaneCommandStates::count;
    using GroupsPaneCommandStates::group;
    using GroupsPaneCommandStates::groups;
    using GroupsPaneCommandStates::sub;
};

// Having looked at the search results once, the user goes back to a group and
// its commands work again.
TEST_P(CommandsAfterSearch, WorkAgainInAGroup)
{
    const AfterSearchCase& c = GetParam();
    MessageCloser closer;
    // The search results node must come first, because the point is that the commands recover
    // after it.
    groups->ClickSuTREE(QStringLiteral("T0"), true);
    EXPECT_FALSE(groups->command(QString::fromLatin1(c.command))->isEnabled());
    // Only the exact text "sub" picks the subgroup; any other folder value acts on "Soci".
    const QString key =
        QString::fromLatin1(c.folder) == QLatin1String("sub") ? GroupTree::groupKey(sub) : GroupTree::groupKey(group);
    groups->ClickSuTREE(key, true);
    QAction* a = groups->command(QString::fromLatin1(c.command));
    EXPECT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_TRUE(c.done(*this)) << c.command;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandsAfterSearch,
    ::testing::Values(AfterSearchCase{"CopyFolder", "cmdPopMailingCopia", "group",
                                      [](CommandsAfterSearch& pane) {
                                          // A copied folder is named after the original with
                                          // "_Copy" appended.
                                          return pane.groupCount(QStringLiteral("nome = 'Soci_Copy'")) == 1;
                                      }},
                      AfterSearchCase{"CopySelectedHere", "cmdGruppiCopiaSelezionati", "sub",
                                      [](CommandsAfterSearch& pane) {
                                          return pane.count(QStringLiteral("id_grp = ?"), {pane.sub}) == 2;
                                      }},
                      AfterSearchCase{"MoveSelectedHere", "cmdGruppiSpostaSelezionati", "sub",
                                      [](CommandsAfterSearch& pane) {
                                          // A move also leaves no selected recipient outside
                                          // "Sezione", so the originals must be gone, not copied.
                                          return pane.count(QStringLiteral("id_grp = ?"), {pane.sub}) == 2 &&
                                                 pane.count(QStringLiteral("sel <> 0 AND id_grp <> ?"), {pane.sub}) ==
                                                     0;
                                      }},
                      AfterSearchCase{"Rename", "cmdPopMailingRinomina", "group",
                                      [](CommandsAfterSearch& pane) {
                                          // Rename starts an in-place edit, shown as a QLineEdit
                                          // inside the tree.
                                          auto* editor = pane.groups->tree()->findChild<QLineEdit*>();
                                          return editor && editor->isVisible();
                                      }},
                      AfterSearchCase{"SetAsTopLevel", "cmdPopMailingHead", "sub",
                                      [](CommandsAfterSearch& pane) {
                                          // A top-level group has id_up 0.
                                          return pane.groupCount(QStringLiteral("id = ? AND id_up = 0"), {pane.sub}) ==
                                                 1;
                                      }},
                      AfterSearchCase{"SplitByCompany", "cmdGruppiDividiAzienda", "group",
                                      [](CommandsAfterSearch& pane) {
                                          // The split creates one child group of "Soci" per
                                          // distinct value given as the fourth argument to add.
                                          return pane.groupCount(
                                                     QStringLiteral("id_up = ? AND nome IN ('Roma', 'Milano')"),
                                                     {pane.group}) == 2;
                                      }}),
    testsupport::CaseName());

TEST_F(GroupsPaneCommandStates, SplitSubmenuIsOffOnlyOnTheSearchResults)
{
    auto* popup = groups->findChild<QMenu*>(QStringLiteral("popGruppi"));
    ASSERT_NE(popup, nullptr);
    QAction* split = nullptr;
    // The submenu is found as an action of popGruppi that owns a menu; if several did, the last
    // one would be taken.
    for (QAction* a : popup->actions())
        if (a->menu())
            split = a;
    ASSERT_NE(split, nullptr);
    groups->ClickSuTREE(QStringLiteral("T0"), true);
    EXPECT_FALSE(split->isEnabled());
    groups->ClickSuTREE(GroupTree::groupKey(group), true);
    EXPECT_TRUE(split->isEnabled());
    // The split submenu offers nine entries once enabled.
    EXPECT_EQ(split->menu()->actions().size(), 9);
}

// The duplicate-removal buttons look off where they do nothing: the fixed
// folders and the search results (and the group one at the root).
TEST_F(GroupsPaneCommandStates, DuplicateRemovalButtonsLookOffOutsideTheirFolders)
{
    groups->ClickSuTREE(GroupTree::groupKey(group), true);
    // Reference readings while each button is on: the group button inside a group, the database
    // button at the root K0.
    const qint64 groupOn = ink(QStringLiteral("cmdDelDoppiGroup"));
    groups->ClickSuTREE(QStringLiteral("K0"), true);
    const qint64 databaseOn = ink(QStringLiteral("cmdDelDoppiDatabase"));
    const qint64 groupOffAtRoot = ink(QStringLiteral("cmdDelDoppiGroup"));
    ASSERT_GT(groupOn, 0);
    ASSERT_GT(databaseOn, 0);
    // "Looks off" means drawing under 60% of the enabled ink, checked as off * 10 < on * 6. For
    // example, an on reading of 1000 needs an off reading below 600.
    EXPECT_LT(groupOffAtRoot * 10, groupOn * 6);
    // The bin, the two other fixed folders and the search results.
    for (const char* key : {"C0", "S0", "B0", "T0"}) {
        SCOPED_TRACE(key);
        groups->ClickSuTREE(QString::fromLatin1(key), true);
        EXPECT_FALSE(groups->command(QStringLiteral("cmdDelDoppiGroup"))->isEnabled());
        EXPECT_FALSE(groups->command(QStringLiteral("cmdDelDoppiDatabase"))->isEnabled());
        EXPECT_LT(ink(QStringLiteral("cmdDelDoppiGroup")) * 10, groupOn * 6);
        EXPECT_LT(ink(QStringLiteral("cmdDelDoppiDatabase")) * 10, databaseOn * 6);
    }
}

} // namespace
