/*
 * Drives the groups window and the main window's grid together and checks that each grid action or
 * recount updates the tree's node markup, the fixed folders' labels and the title and description
 * box. Each test writes groups and rows to the database through the fixture, calls load(), opens a
 * node and then runs a grid command, a model edit, a drag or an explicit recount. The row helper
 * add() takes a folder id: 0 for the root, -1 for the bin and -2 for the block list, and its
 * optional flag marks the row selected. Note the argument order: TextBlock takes (name, selected,
 * total), while descriptionText takes (total, selected).
 */
#include "GroupsWindowFixture.h"

#include "main/groups/GroupTree.h"
#include "main/language/bVAR.h"
#include "main/listwindow/RecipientGridModel.h"

#include <QLabel>

namespace {

// The tree's counts, the fixed folders' labels and the description box
// follow what the main window's grid does.
class GroupCountsWindowTest : public GroupsWindowFixture
{
protected:
    // Looks the label up by object name among the groups window's children on every call, so it
    // always reads the current text.
    QString title() const { return groups->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(); }
    QString description() const { return groups->findChild<QLabel*>(QStringLiteral("lblDescription"))->text(); }
    // Strips the run markup so a test can check the visible " (n)" count at the end of a fixed
    // folder's label.
    QString label(const QString& key) const { return GroupTree::plainText(markup(key)); }
    // Makes the grid's row current, as a click on it does.
    void current(int row) { grid()->setCurrentIndex(main->gridModel()->index(row, 4)); }
    // Scans the model row by row for the id, so tests can find a row without assuming the grid's
    // order; returns -1 when the row isn't shown.
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < main->gridModel()->rowCount(); ++r)
            if (main->gridModel()->idAt(r) == id)
                return r;
        return -1;
    }
    // Opens a node as a click on it does, which also moves the title and description box to it.
    void open(const QString& key) { groups->TREE_NodeClick(groups->node(key)); }
};

TEST_F(GroupCountsWindowTest, RootShowsTheRowsHeldDirectlyInIt)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"), true);
    add(g, QStringLiteral("b@x.it"));
    add(0, QStringLiteral("r1@x.it"), true);
    add(0, QStringLiteral("r2@x.it"), true);
    add(0, QStringLiteral("r3@x.it"));
    load();
    // The root counts only rows whose group is 0: r1 and r2 selected out of three, leaving out
    // Clienti's two rows.
    EXPECT_EQ(markup(QStringLiteral("K0")), GroupTree::TextBlock(GroupTree::RootName, 2, 3));
    EXPECT_EQ(title(), GroupTree::RootName);
    EXPECT_EQ(description(), GroupTree::descriptionText(3, 2));
    // The root's plain name is still the folder's name.
    EXPECT_EQ(PostmireContext::instance().NODO_SELEZIONATO->name, GroupTree::RootName);
    // The status total counts all five rows in the database, formatted with the default locale.
    EXPECT_EQ(groups->findChild<QLabel*>(QStringLiteral("stcTotal"))->text(),
              bVAR::stcTotalDest + QLocale().toString(5));
}

TEST_F(GroupCountsWindowTest, OpeningFoldersFillsTheDescriptionBox)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"), true);
    add(g, QStringLiteral("b@x.it"));
    // Group -2 is the block list, opened below as B0.
    add(-2, QStringLiteral("spam@x.it"), true);
    load();
    open(GroupTree::groupKey(g));
    EXPECT_EQ(title(), QStringLiteral("Clienti"));
    EXPECT_EQ(description(), GroupTree::descriptionText(2, 1));
    open(QStringLiteral("B0"));
    EXPECT_EQ(title(), bVAR::GrpBlockList);
    EXPECT_EQ(description(), GroupTree::descriptionText(1, 1));
    // The search folder has no rows of its own; its hit count comes from TOT_RICERCA, so it is set
    // before the folder is opened.
    PostmireContext::instance().TOT_RICERCA = 7;
    open(QStringLiteral("T0"));
    EXPECT_EQ(title(), bVAR::GrpRicerche);
    // Only the first line's label is checked for the search folder.
    EXPECT_TRUE(description().startsWith(bVAR::DestinatariTotali + QLatin1Char(' ')));
}

TEST_F(GroupCountsWindowTest, GridDeleteAndBlockRecountTheGroupAndTheFixedFolders)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    const qint64 a = add(g, QStringLiteral("a@x.it"), true);
    const qint64 b = add(g, QStringLiteral("b@x.it"));
    add(g, QStringLiteral("c@x.it"), true);
    load();
    const QString kg = GroupTree::groupKey(g);
    open(kg);
    ASSERT_EQ(main->gridModel()->rowCount(), 3);

    current(rowOf(a));
    // Deleting moves the current row into the bin (group -1) instead of removing it.
    main->DksGrid_CommandClick(QStringLiteral("cmdPopMailingUserDel"));
    ASSERT_EQ(value(a, QStringLiteral("id_grp")).toLongLong(), -1);
    // a was selected, so Clienti goes from 2 selected of 3 to 1 of 2.
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Clienti"), 1, 2));
    EXPECT_EQ(description(), GroupTree::descriptionText(2, 1));
    EXPECT_TRUE(label(QStringLiteral("C0")).endsWith(QStringLiteral(" (1)")));
    // The block list holds nothing yet; only the bin gained a row.
    EXPECT_TRUE(label(QStringLiteral("B0")).endsWith(QStringLiteral(" (0)")));

    current(rowOf(b));
    // Blocking moves b into group -2.
    main->DksGrid_CommandClick(QStringLiteral("cmdMoveToBlockList"));
    ASSERT_EQ(value(b, QStringLiteral("id_grp")).toLongLong(), -2);
    // b was not selected, so Clienti keeps 1 selected and drops to 1 row.
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Clienti"), 1, 1));
    EXPECT_EQ(description(), GroupTree::descriptionText(1, 1));
    EXPECT_TRUE(label(QStringLiteral("B0")).endsWith(QStringLiteral(" (1)")));
    EXPECT_TRUE(label(QStringLiteral("C0")).endsWith(QStringLiteral(" (1)")));
}

TEST_F(GroupCountsWindowTest, GridSelectionCommandAndCellEditRecountTheShownGroup)
{
    const qint64 g = addGroup(QStringLiteral("Soci"));
    const qint64 other = addGroup(QStringLiteral("Altri"));
    add(g, QStringLiteral("a@x.it"));
    add(g, QStringLiteral("b@x.it"));
    add(other, QStringLiteral("o@x.it"));
    load();
    const QString kg = GroupTree::groupKey(g);
    open(kg);
    // Selects every row of the shown group only.
    main->DksGrid_CommandClick(QStringLiteral("cmdPopMailingSelAllGRP"));
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Soci"), 2, 2));
    EXPECT_EQ(description(), GroupTree::descriptionText(2, 2));
    // Altri stays at 0 of 1, so the command did not touch rows outside Soci.
    EXPECT_EQ(markup(GroupTree::groupKey(other)), GroupTree::TextBlock(QStringLiteral("Altri"), 0, 1));

    RecipientGridModel* m = main->gridModel();
    const QModelIndex sel = m->index(0, m->columnOf(QStringLiteral("sel")));
    // Unchecks the first row through the model's check role, as the grid's check box does, which
    // triggers the same recount.
    ASSERT_TRUE(m->setData(sel, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Soci"), 1, 2));
    EXPECT_EQ(description(), GroupTree::descriptionText(2, 1));
    // The overall selected total also follows the edit: one row in Soci, none in Altri.
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 1);
}

TEST_F(GroupCountsWindowTest, UndoFromTheBinRecountsTheGroupTheRowWentBackTo)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"));
    add(g, QStringLiteral("b@x.it"), true);
    // The binned row remembers the group it was deleted from, which tells undo where to put it
    // back.
    const qint64 binned = add(-1, QStringLiteral("c@x.it"), true);
    setField(binned, QStringLiteral("delete_group_id"), g);
    setField(binned, QStringLiteral("delete_group_nome"), QStringLiteral("Clienti"));
    // A second binned row that came from the root, recorded as group 0.
    const qint64 fromRoot = add(-1, QStringLiteral("r@x.it"));
    setField(fromRoot, QStringLiteral("delete_group_id"), 0);
    load();
    const QString kg = GroupTree::groupKey(g);
    // Rows in the bin don't count for Clienti, so it shows 1 selected of 2.
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Clienti"), 1, 2));
    open(QStringLiteral("C0"));
    ASSERT_EQ(main->gridModel()->rowCount(), 2);

    current(rowOf(binned));
    main->DksGrid_CommandClick(QStringLiteral("cmdUndoUser"));
    ASSERT_EQ(value(binned, QStringLiteral("id_grp")).toLongLong(), g);
    // The restored row was selected, so Clienti rises to 2 of 3.
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Clienti"), 2, 3));
    EXPECT_TRUE(label(QStringLiteral("C0")).endsWith(QStringLiteral(" (1)")));
    // The box stays on the bin, which now holds only the unselected root row.
    EXPECT_EQ(title(), bVAR::GrpCestino);
    EXPECT_EQ(description(), GroupTree::descriptionText(1, 0));

    current(rowOf(fromRoot));
    main->DksGrid_CommandClick(QStringLiteral("cmdUndoUser"));
    ASSERT_EQ(value(fromRoot, QStringLiteral("id_grp")).toLongLong(), 0);
    // Undoing to group 0 recounts the root, which now holds that one unselected row.
    EXPECT_EQ(markup(QStringLiteral("K0")), GroupTree::TextBlock(GroupTree::RootName, 0, 1));
    EXPECT_TRUE(label(QStringLiteral("C0")).endsWith(QStringLiteral(" (0)")));
}

TEST_F(GroupCountsWindowTest, ChangesOutsideTheShownGroupRecountTheTree)
{
    const qint64 shown = addGroup(QStringLiteral("Shown"));
    const qint64 other = addGroup(QStringLiteral("Other"));
    add(shown, QStringLiteral("s@x.it"));
    const qint64 o = add(other, QStringLiteral("o@x.it"));
    load();
    open(GroupTree::groupKey(shown));
    // A mailbox run or a search command changes rows of another group and
    // recounts the totals.
    setField(o, QStringLiteral("sel"), 1);
    // These rows are written straight to the database, behind the grid; only the explicit recount
    // below picks them up.
    add(other, QStringLiteral("new@x.it"));
    main->recount();
    // Other now has its original row selected plus the new one: 1 of 2.
    EXPECT_EQ(markup(GroupTree::groupKey(other)), GroupTree::TextBlock(QStringLiteral("Other"), 1, 2));
    EXPECT_EQ(markup(GroupTree::groupKey(shown)), GroupTree::TextBlock(QStringLiteral("Shown"), 0, 1));
    // The description stays with the shown group.
    EXPECT_EQ(title(), QStringLiteral("Shown"));
    // Shown still has its single unselected row.
    EXPECT_EQ(description(), GroupTree::descriptionText(1, 0));
}

TEST_F(GroupCountsWindowTest, SearchLabelFollowsTheHitCount)
{
    load();
    // The search label takes its number from TOT_RICERCA at the next recount, not from database
    // rows.
    PostmireContext::instance().TOT_RICERCA = 4;
    main->recount();
    EXPECT_TRUE(label(QStringLiteral("T0")).endsWith(QStringLiteral(" (4)")));
}

TEST_F(GroupCountsWindowTest, ExplicitRecountWhileAFixedFolderIsShown)
{
    const qint64 g = addGroup(QStringLiteral("Clienti"));
    add(g, QStringLiteral("a@x.it"));
    load();
    const QString kg = GroupTree::groupKey(g);
    groups->ClickSuTREE(QStringLiteral("C0"), true);
    // Rows added after the bin is shown: one selected in Clienti, one in the bin, one in the root.
    add(g, QStringLiteral("b@x.it"), true);
    add(-1, QStringLiteral("bin@x.it"));
    add(0, QStringLiteral("root@x.it"));

    // Without evenIfFixed only the shown folder's label changes.
    groups->UpdateDestInGruppi(g, false);
    // Clienti still shows its old 0 of 1 even though a selected row was added.
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Clienti"), 0, 1));
    // The bin label does pick up the row added to it.
    EXPECT_TRUE(label(QStringLiteral("C0")).endsWith(QStringLiteral(" (1)")));
    EXPECT_EQ(title(), bVAR::GrpCestino);

    // With the flag set, the group is recounted although a fixed folder is shown.
    groups->UpdateDestInGruppi(g, true);
    EXPECT_EQ(markup(kg), GroupTree::TextBlock(QStringLiteral("Clienti"), 1, 2));
    // The box keeps showing the bin.
    EXPECT_EQ(title(), bVAR::GrpCestino);

    // Recounts the root, which now holds one unselected row.
    groups->UpdateDestInGruppoMain();
    EXPECT_EQ(markup(QStringLiteral("K0")), GroupTree::TextBlock(GroupTree::RootName, 0, 1));
    EXPECT_EQ(title(), bVAR::GrpCestino);
}

TEST_F(GroupCountsWindowTest, WholeDatabaseSelectionRecountsEveryNode)
{
    const qint64 a = addGroup(QStringLiteral("A"));
    // B is a child of A.
    const qint64 b = addGroup(QStringLiteral("B"), a);
    add(a, QStringLiteral("a@x.it"));
    add(b, QStringLiteral("b1@x.it"));
    add(b, QStringLiteral("b2@x.it"));
    add(0, QStringLiteral("r@x.it"));
    load();
    // Command from the groups window that selects every row in the database.
    groups->Dks_CommandClick(QStringLiteral("cmdPopMailingSelAllDB"));
    // A counts only its own row, not B's two: counts are per group, not summed over children.
    EXPECT_EQ(markup(GroupTree::groupKey(a)), GroupTree::TextBlock(QStringLiteral("A"), 1, 1));
    EXPECT_EQ(markup(GroupTree::groupKey(b)), GroupTree::TextBlock(QStringLiteral("B"), 2, 2));
    EXPECT_EQ(markup(QStringLiteral("K0")), GroupTree::TextBlock(GroupTree::RootName, 1, 1));
    // The box shows the root, which is the node shown after load(), with its one selected row.
    EXPECT_EQ(description(), GroupTree::descriptionText(1, 1));
    // Four rows in all are selected: one in A, two in B and one in the root.
    EXPECT_EQ(PostmireContext::instance().TOT_SEL, 4);
}

TEST_F(GroupCountsWindowTest, RowDroppedOnAGroupRecountsBothFolders)
{
    const qint64 from = addGroup(QStringLiteral("From"));
    const qint64 to = addGroup(QStringLiteral("To"));
    const qint64 r = add(from, QStringLiteral("a@x.it"), true);
    add(from, QStringLiteral("b@x.it"));
    load();
    open(GroupTree::groupKey(from));
    // Pressing a row starts a drag, and the main window records the dragged row's id.
    pressRow(rowOf(r));
    ASSERT_EQ(main->IdDragUser(), r);
    // Drops the dragged grid row onto the centre of the To node.
    ASSERT_TRUE(groups->TREE_DragDrop(grid(), centreOf(GroupTree::groupKey(to))));
    // The dropped row was From's only selected row, so From drops to 0 of 1.
    EXPECT_EQ(markup(GroupTree::groupKey(from)), GroupTree::TextBlock(QStringLiteral("From"), 0, 1));
    EXPECT_EQ(markup(GroupTree::groupKey(to)), GroupTree::TextBlock(QStringLiteral("To"), 1, 1));
    // After the drop the box shows the target group.
    EXPECT_EQ(title(), QStringLiteral("To"));
    EXPECT_EQ(description(), GroupTree::descriptionText(1, 1));
}

} // namespace
