/*
 * Drives the group tree and the recipient editor through the real windows. Tests seed groups and
 * recipients, then call load. They act through tree clicks, drops, command ids and the editor's
 * property grid, and check both the database rows and the tree labels and shared totals. Node keys
 * used throughout: K0 is the root list, C0 the bin, S0 and B0 the subscribe and block-list
 * folders, T0 the search results, and groups use GroupTree::groupKey. Modal dialogs are answered
 * through onNextModal so they cannot block the run.
 */
#include "GroupsWindowFixture.h"

#include "common/ui/TaskDialog.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/groups/GroupTree.h"
#include "main/groups/ui/PropertyGrid.h"
#include "main/groups/ui/frmDest.h"
#include "main/groups/ui/frmGruppi.h"
#include "main/language/bVAR.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/frmMain.h"
#include "tests/common/ModalDriver.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

class GroupsWindowsTest : public GroupsWindowFixture
{
};

TEST_F(GroupsWindowsTest, LoadShowsTheTreeAndOpensTheRoot)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"), true);
    add(0, QStringLiteral("root@x.it"));
    load();
    QTreeWidget* tree = groups->findChild<QTreeWidget*>(QStringLiteral("TREE"));
    ASSERT_NE(tree, nullptr);
    // The root, the bin, the two other fixed folders and the search results make five top-level
    // nodes; groups hang under the root.
    EXPECT_EQ(tree->topLevelItemCount(), 5);
    ASSERT_NE(groups->node(GroupTree::groupKey(g)), nullptr);
    EXPECT_EQ(groups->selectedKey(), QStringLiteral("K0"));
    EXPECT_EQ(main->currentNodeKey(), QStringLiteral("K0"));
    // At the root only the recipient with folder 0 is listed, not the one in "Clienti", and the
    // editor shows that first row.
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(dest->IdDestinatario(), main->gridModel()->idAt(0));
    EXPECT_EQ(dest->prp()->value(dest->itemOf(QStringLiteral("email"))).toString(), QStringLiteral("root@x.it"));
}

TEST_F(GroupsWindowsTest, OpeningAFolderSelectsItsNode)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"));
    add(g, QStringLiteral("b@x.it"));
    load();
    groups->ClickSuTREE(GroupTree::groupKey(g), true);
    EXPECT_EQ(groups->selectedKey(), GroupTree::groupKey(g));
    // Opening a group also records it in the shared context as the selected node.
    ASSERT_TRUE(PostmireContext::instance().NODO_SELEZIONATO.has_value());
    EXPECT_EQ(PostmireContext::instance().NODO_SELEZIONATO->name, QStringLiteral("Clienti"));
    EXPECT_EQ(groups->tree()->currentItem(), groups->node(GroupTree::groupKey(g)));
    EXPECT_EQ(grid()->model()->rowCount(), 2);
    groups->ClickSuTREE(QStringLiteral("C0"), true);
    EXPECT_EQ(groups->selectedKey(), QStringLiteral("C0"));
}

TEST_F(GroupsWindowsTest, DraggingARecipientOntoAGroupMovesItAndCountsFollow)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    const qint64 r = add(0, QStringLiteral("a@x.it"), true);
    add(0, QStringLiteral("b@x.it"));
    load();
    // The grid's row order is not assumed, so the row holding r is worked out first.
    pressRow(main->gridModel()->idAt(0) == r ? 0 : 1);
    ASSERT_EQ(main->IdDragUser(), r);
    ASSERT_TRUE(groups->TREE_DragDrop(grid(), centreOf(GroupTree::groupKey(g))));
    EXPECT_EQ(value(r, QStringLiteral("id_grp")).toLongLong(), g);
    // The drop changes only the folder; the recipient stays selected.
    EXPECT_EQ(value(r, QStringLiteral("sel")).toLongLong(), 1);
    // The grid shows the group that now holds the recipient.
    EXPECT_EQ(groups->selectedKey(), GroupTree::groupKey(g));
    EXPECT_EQ(main->currentNodeKey(), GroupTree::groupKey(g));
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(markup(GroupTree::groupKey(g)), GroupTree::TextBlock(QStringLiteral("Clienti"), 1, 1));
    // After the later drop into the bin the total falls to 1, so recipients in the bin are not
    // counted in TOT_DEST.
    EXPECT_EQ(PostmireContext::instance().TOT_DEST, 2);
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 1);

    // Onto the bin: its label follows.
    pressRow(0);
    ASSERT_TRUE(groups->TREE_DragDrop(grid(), centreOf(QStringLiteral("C0"))));
    // Folder -1 is the bin, as the bin label's "(1)" shows.
    EXPECT_EQ(value(r, QStringLiteral("id_grp")).toLongLong(), -1);
    EXPECT_TRUE(GroupTree::plainText(markup(QStringLiteral("C0"))).endsWith(QStringLiteral("(1)")));
    EXPECT_EQ(markup(GroupTree::groupKey(g)), GroupTree::TextBlock(QStringLiteral("Clienti"), 0, 0));
    EXPECT_EQ(PostmireContext::instance().TOT_DEST, 1);

    // Onto the search results: nothing moves.
    groups->ClickSuTREE(QStringLiteral("C0"), true);
    pressRow(0);
    EXPECT_FALSE(groups->TREE_DragDrop(grid(), centreOf(QStringLiteral("T0"))));
    EXPECT_EQ(value(r, QStringLiteral("id_grp")).toLongLong(), -1);
    // From anything but the grid: nothing.
    EXPECT_FALSE(groups->TREE_DragDrop(groups->tree(), centreOf(GroupTree::groupKey(g))));
}

TEST_F(GroupsWindowsTest, GroupDropsFollowTheRules)
{
    const qint64 a = addGroup(QStringLiteral("A"));
    const qint64 b = addGroup(QStringLiteral("B"), a);
    const qint64 c = addGroup(QStringLiteral("C"));
    load();
    const QString ka = GroupTree::groupKey(a);
    const QString kb = GroupTree::groupKey(b);
    const QString kc = GroupTree::groupKey(c);
    // Refused drops: a group onto itself, onto the bin, onto the search results, and the root
    // dragged onto a group; none of them changes id_up.
    EXPECT_FALSE(groups->dropGroup(ka, ka));
    EXPECT_FALSE(groups->dropGroup(ka, QStringLiteral("C0")));
    EXPECT_FALSE(groups->dropGroup(ka, QStringLiteral("T0")));
    EXPECT_FALSE(groups->dropGroup(QStringLiteral("K0"), kc));
    // Onto its own descendant: refused, the descendant's folder opens.
    EXPECT_FALSE(groups->dropGroup(ka, kb));
    EXPECT_EQ(groups->selectedKey(), kb);
    EXPECT_EQ(groupValue(a, QStringLiteral("id_up")).toLongLong(), 0);
    // A accepted drop moves the whole subtree: B stays under A, which now sits under C, and C's
    // folder opens.
    ASSERT_TRUE(groups->dropGroup(ka, kc));
    EXPECT_EQ(groupValue(a, QStringLiteral("id_up")).toLongLong(), c);
    EXPECT_EQ(groups->node(ka)->parent(), groups->node(kc));
    EXPECT_EQ(groups->node(kb)->parent(), groups->node(ka));
    EXPECT_EQ(groups->selectedKey(), kc);
    // To the top level.
    groups->ClickSuTREE(ka, true);
    groups->Dks_CommandClick(QStringLiteral("cmdPopMailingHead"));
    EXPECT_EQ(groupValue(a, QStringLiteral("id_up")).toLongLong(), 0);
    EXPECT_EQ(groups->node(ka)->parent(), groups->node(QStringLiteral("K0")));
}

TEST_F(GroupsWindowsTest, GroupCommandsAddNodesAndRefuseTheSearchResults)
{
    const qint64 g = addGroup(QStringLiteral("Soci"));
    add(g, QStringLiteral("a@x.it"), true, QStringLiteral("Roma"));
    add(g, QStringLiteral("b@x.it"), false, QStringLiteral("Milano"));
    load();
    const QString kg = GroupTree::groupKey(g);
    groups->ClickSuTREE(kg, true);
    groups->Dks_CommandClick(QStringLiteral("cmdPopMailingNew"));
    // A new group is created under the selected one with the name "New Group".
    EXPECT_EQ(groupCount(QStringLiteral("nome = 'New Group' AND id_up = ?"), {g}), 1);
    EXPECT_EQ(groups->node(kg)->childCount(), 1);

    groups->Dks_CommandClick(QStringLiteral("cmdPopMailingCopia"));
    const qint64 copy =
        platform::Database::scalar(db, QStringLiteral("SELECT id FROM tb_gruppi WHERE nome = 'Soci_Copy'"))
            .toLongLong();
    ASSERT_GT(copy, 0);
    // The copy carries both recipients of "Soci", one of them selected.
    EXPECT_EQ(markup(GroupTree::groupKey(copy)), GroupTree::TextBlock(QStringLiteral("Soci_Copy"), 1, 2));

    groups->ClickSuTREE(kg, true);
    groups->Dks_CommandClick(QStringLiteral("cmdGruppiDividiAzienda"));
    // Three children: the "New Group" from before plus one per city ("Roma", "Milano"); "Soci"
    // itself is left with no recipients.
    EXPECT_EQ(groups->node(kg)->childCount(), 3);
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {g}), 0);

    groups->ClickSuTREE(QStringLiteral("T0"), true);
    EXPECT_FALSE(groups->command(QStringLiteral("cmdPopMailingNew"))->isEnabled());
    EXPECT_FALSE(groups->command(QStringLiteral("cmdGruppiSpostaSelezionati"))->isEnabled());
    // Calling the command directly on the search results must still create nothing, not just show
    // the action as disabled.
    const qint64 before = groupCount();
    groups->Dks_CommandClick(QStringLiteral("cmdPopMailingNew"));
    EXPECT_EQ(groupCount(), before);
}

TEST_F(GroupsWindowsTest, RenameInPlaceStoresTheCleanName)
{
    const qint64 g = addGroup(QStringLiteral("Old"));
    load();
    QTreeWidgetItem* item = groups->node(GroupTree::groupKey(g));
    // A name of blanks is ignored and the old name stays.
    groups->TREE_AfterLabelEdit(item, QStringLiteral("   "));
    EXPECT_EQ(groupValue(g, QStringLiteral("nome")).toString(), QStringLiteral("Old"));
    // Longer names are cut to 50 characters, in the table and in the node's UserRole + 1 name.
    groups->TREE_AfterLabelEdit(item, QString(60, QLatin1Char('z')));
    EXPECT_EQ(groupValue(g, QStringLiteral("nome")).toString(), QString(50, QLatin1Char('z')));
    EXPECT_EQ(item->data(0, Qt::UserRole + 1).toString(), QString(50, QLatin1Char('z')));
    // Fixed nodes cannot be renamed; the bin keeps its built-in name.
    groups->TREE_AfterLabelEdit(groups->node(QStringLiteral("C0")), QStringLiteral("Bin"));
    EXPECT_EQ(groups->node(QStringLiteral("C0"))->data(0, Qt::UserRole + 1).toString(), bVAR::GrpCestino);
}

TEST_F(GroupsWindowsTest, PopupsByNodeKind)
{
    const qint64 g = addGroup(QStringLiteral("G"));
    load();
    EXPECT_EQ(groups->popupFor(QStringLiteral("K0"))->objectName(), QStringLiteral("popMailing"));
    EXPECT_EQ(groups->popupFor(GroupTree::groupKey(g))->objectName(), QStringLiteral("popGruppi"));
    EXPECT_EQ(groups->popupFor(QStringLiteral("C0"))->objectName(), QStringLiteral("popCestino"));
    EXPECT_EQ(groups->popupFor(QStringLiteral("S0"))->objectName(), QStringLiteral("popSubscribe"));
    EXPECT_EQ(groups->popupFor(QStringLiteral("B0"))->objectName(), QStringLiteral("popBlockList"));
    // The search results have no context menu.
    EXPECT_EQ(groups->popupFor(QStringLiteral("T0")), nullptr);
}

TEST_F(GroupsWindowsTest, BlockListExportCancelShowsNothingAndCleaningRefreshesTheBin)
{
    const qint64 g = addGroup(QStringLiteral("G"));
    // The block-list folder (-2) holds an address that differs only in case from the one in "G".
    add(-2, QStringLiteral("spam@x.it"));
    add(g, QStringLiteral("SPAM@x.it"));
    load();
    // An empty path from the chooser stands for a cancelled save dialog.
    groups->setSaveFileChooser([] { return QString(); });
    // Cancel: no dialog at all (a dialog would block here).
    groups->Dks_CommandClick(QStringLiteral("cmdBlockListExp"));
    bool shown = false;
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        shown = true;
        d.reject();
    });
    // Cleaning moves the matching recipient out of "G" into the bin and reports through a dialog;
    // the bin and "G" labels are refreshed.
    groups->Dks_CommandClick(QStringLiteral("cmdBlockListPulisci"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 1);
    EXPECT_TRUE(GroupTree::plainText(markup(QStringLiteral("C0"))).endsWith(QStringLiteral("(1)")));
    EXPECT_EQ(markup(GroupTree::groupKey(g)), GroupTree::TextBlock(QStringLiteral("G"), 0, 0));
}

TEST_F(GroupsWindowsTest, EditorSavesEditsAndRefusesTheGroupName)
{
    const qint64 g = addGroup(QStringLiteral("Soci"));
    const qint64 r = addFull(g, QStringLiteral("a"));
    load();
    dest->CaricaDest(r);
    PropertyGrid* prp = dest->prp();
    // The group row shows the group's name, and times are shown without a leading zero on the
    // hour.
    EXPECT_EQ(prp->value(dest->itemOf(QStringLiteral("group"))).toString(), QStringLiteral("Soci"));
    EXPECT_EQ(prp->value(dest->itemOf(QStringLiteral("ora2"))).toString(), QStringLiteral("9:15:30"));
    // The company name is cut to 70 characters both when stored and when shown again.
    prp->editValue(dest->itemOf(QStringLiteral("rgs")), QString(80, QLatin1Char('q')));
    EXPECT_EQ(value(r, QStringLiteral("rgs")).toString(), QString(70, QLatin1Char('q')));
    EXPECT_EQ(prp->value(dest->itemOf(QStringLiteral("rgs"))).toString(), QString(70, QLatin1Char('q')));
    // An impossible time is stored as NULL and shown empty.
    prp->editValue(dest->itemOf(QStringLiteral("ora1")), QStringLiteral("99:99:99"));
    EXPECT_TRUE(value(r, QStringLiteral("ora1")).isNull());
    EXPECT_EQ(prp->value(dest->itemOf(QStringLiteral("ora1"))).toString(), QString());
    prp->editValue(dest->itemOf(QStringLiteral("sel")), true);
    EXPECT_EQ(value(r, QStringLiteral("sel")).toLongLong(), 1);
    // Editing the group row changes neither the shown name nor the group's stored name.
    prp->editValue(dest->itemOf(QStringLiteral("group")), QStringLiteral("Other"));
    EXPECT_EQ(prp->value(dest->itemOf(QStringLiteral("group"))).toString(), QStringLiteral("Soci"));
    EXPECT_EQ(groupValue(g, QStringLiteral("nome")).toString(), QStringLiteral("Soci"));
    // The free fields carry the numbers 16 to 30.
    EXPECT_EQ(PropertyGrid::number(dest->itemOf(QStringLiteral("campo1"))), 16);
    // From campo1 (16) to ora3 (30): nine campo fields, then three dates and three times.
    EXPECT_EQ(PropertyGrid::number(dest->itemOf(QStringLiteral("ora3"))), 30);
}

TEST_F(GroupsWindowsTest, EditorShowsAndSavesNothingWhenLoadingFails)
{
    const qint64 r = addFull(0, QStringLiteral("a"));
    load();
    dest->CaricaDest(r);
    bool reported = false;
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        reported = true;
        d.reject();
    });
    // A missing id reports an error, marks the editor as not loaded and clears the shown values.
    dest->CaricaDest(987654);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(dest->loaded());
    EXPECT_EQ(dest->prp()->value(dest->itemOf(QStringLiteral("email"))).toString(), QString());
    // While nothing is loaded, an edit must not be written to the previously loaded recipient or
    // to any other row.
    dest->prp()->editValue(dest->itemOf(QStringLiteral("email")), QStringLiteral("new@x.it"));
    EXPECT_EQ(value(r, QStringLiteral("email")).toString(), QStringLiteral("a@x.it"));
    EXPECT_EQ(count(QStringLiteral("email = 'new@x.it'")), 0);
    // Loading id 0 leaves the selection box unticked.
    dest->CaricaDest(0);
    EXPECT_FALSE(dest->prp()->value(dest->itemOf(QStringLiteral("sel"))).toBool());
}

TEST_F(GroupsWindowsTest, MainMenuBlockListCommandsRunInThePane)
{
    const qint64 g = addGroup(QStringLiteral("G"));
    add(-2, QStringLiteral("spam@x.it"));
    add(g, QStringLiteral("spam@x.it"));
    load();
    bool shown = false;
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        shown = true;
        d.reject();
    });
    // The main window's "Dks" menu command is routed to the pane's cleaning; the result matches
    // the pane's own command.
    main->command(QStringLiteral("Dks"), QStringLiteral("cmdBlockListPulisci"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(count(QStringLiteral("id_grp = -1")), 1);
}

TEST_F(GroupsWindowsTest, BlockListExportWritesTheChosenFile)
{
    add(-2, QStringLiteral("spam@x.it"));
    load();
    const QString file = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/out.csv");
    groups->setSaveFileChooser([file] { return file; });
    bool shown = false;
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        shown = true;
        d.reject();
    });
    groups->Dks_CommandClick(QStringLiteral("cmdBlockListExp"));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(shown);
}

TEST_F(GroupsWindowsTest, ATreeThatCannotBeBuiltAsksForAnotherList)
{
    load();
    // Renaming the table makes the next tree build fail.
    platform::Database::exec(db, QStringLiteral("ALTER TABLE tb_gruppi RENAME TO tb_gruppi_old"));
    int asked = 0;
    // The chooser stands in for picking another list: it restores the table and adds one group, so
    // the retry can succeed. It must be asked exactly once.
    groups->setOtherListChooser([&] {
        ++asked;
        platform::Database::exec(db, QStringLiteral("ALTER TABLE tb_gruppi_old RENAME TO tb_gruppi"));
        platform::Database::exec(db, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES ('Back', 0)"));
        return true;
    });
    bool told = false;
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        told = true;
        d.reject();
    });
    groups->CaricaGruppiINI();
    EXPECT_TRUE(told);
    EXPECT_EQ(asked, 1);
    // The rebuilt tree has the five fixed top-level nodes plus the "Back" group under the root.
    EXPECT_EQ(groups->tree()->topLevelItemCount(), 5);
    EXPECT_EQ(groups->node(QStringLiteral("K0"))->childCount(), 1);
}

} // namespace
