/*
 * Builds the real main window, with the groups pane and the recipient editor, over the list
 * fixture's database. SetUp points the program's shared context at the test database and a scratch
 * folder and writes the designed window placement there. The window itself is created only when a
 * test calls load, so tests seed rows first. The remaining helpers locate grid rows and tree nodes
 * on screen to drive clicks and drops.
 */
#pragma once

#include "GroupsFixture.h"

#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/groups/ui/frmDest.h"
#include "main/groups/ui/frmGruppi.h"
#include "main/listwindow/ui/frmMain.h"

#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The main window with the groups pane and the recipient editor over the
// list fixture's database.
class GroupsWindowFixture : public GroupsFixture
{
protected:
    void SetUp() override
    {
        GroupsFixture::SetUp();
        // The context is a process-wide singleton, so it is reset before each test and again in
        // TearDown so no paths leak between tests.
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        // The trailing slash is needed because the placement file name is appended directly.
        c.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
        c.PATH_DATABASE = path;
        ASSERT_TRUE(Placement::designed().write(c.PATH_FILEIMP + QLatin1String(Placement::FileName)));
    }
    void TearDown() override
    {
        // The editor and the pane are built with the main window as parent; they are freed before
        // it so Qt's parent cleanup does not delete them a second time.
        dest.reset();
        groups.reset();
        main.reset();
        PostmireContext::reset();
        GroupsFixture::TearDown();
    }
    void load()
    {
        main = std::make_unique<frmMain>();
        // An empty quit handler, so closing the main window cannot end the test run.
        main->setQuitHandler([] {});
        groups = std::make_unique<frmGruppi>(main.get());
        dest = std::make_unique<frmDest>(main.get());
        main->Form_Load();
        groups->Form_Load();
        main->show();
    }
    QTableView* grid() const { return main->findChild<QTableView*>(QStringLiteral("Grd")); }
    // Presses the grid's row, as the start of a drag does.
    void pressRow(int row)
    {
        QTableView* g = grid();
        // Column 3 of the row is pressed; the press is what sets the main window's drag recipient
        // (IdDragUser).
        const QRect r = g->visualRect(g->model()->index(row, 3));
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    QPoint centreOf(const QString& key) const
    {
        QTreeWidgetItem* item = groups->node(key);
        // Scrolling first keeps visualItemRect valid for nodes outside the viewport.
        groups->tree()->scrollToItem(item);
        return groups->tree()->visualItemRect(item).center();
    }
    // Data role UserRole + 2 holds the node's rich label, which tests compare with
    // GroupTree::TextBlock.
    QString markup(const QString& key) const { return groups->node(key)->data(0, Qt::UserRole + 2).toString(); }

    std::unique_ptr<frmMain> main;
    std::unique_ptr<frmGruppi> groups;
    std::unique_ptr<frmDest> dest;
};
