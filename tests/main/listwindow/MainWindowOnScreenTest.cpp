/*
 * Builds the real main window over a fixture database and checks it the way a person sees it:
 * which named panes show, how many rows a grid draws in its viewport, and whether cell text is
 * actually painted in a grabbed image. SetUp points the shared PostmireContext at the scratch
 * folder and the fixture database and writes the designed placement file there; load() then
 * creates, sizes and shows frmMain. The parameterised cases list, for each folder, the object
 * names that must show.
 */
#include "ListFixture.h"

#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/frmMain.h"
#include "tests/support/CaseName.h"
#include "tests/support/ShownWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTableWidget>

#include <memory>

namespace {

// What a person sees of the main window: the panes inside it, and rows in
// the grids' viewports (not only in their models).
class MainWindowOnScreenTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        c.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
        c.PATH_DATABASE = path;
        // The placement file goes into the folder PATH_FILEIMP names, so the window is laid out
        // from the designed placement.
        ASSERT_TRUE(Placement::designed().write(c.PATH_FILEIMP + QLatin1String(Placement::FileName)));
    }
    void TearDown() override
    {
        // The window is destroyed first, while the context and the fixture database it was loaded
        // with still exist.
        w.reset();
        PostmireContext::reset();
        ListFixture::TearDown();
    }
    void addRows(qint64 folder, int rows, const QString& prefix)
    {
        platform::Transaction t(db);
        for (int i = 0; i < rows; ++i)
            add(folder, QStringLiteral("%1%2@example.com").arg(prefix).arg(i, 4, 10, QLatin1Char('0')), i % 3 == 0,
                QStringLiteral("%1 Società %2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')));
        t.commit();
    }
    void load()
    {
        w = std::make_unique<frmMain>();
        w->setQuitHandler([] {});
        w->Form_Load();
        w->resize(1000, 700);
        w->show();
        // Pending events are processed so layout and painting are done before any viewport is
        // measured.
        QApplication::processEvents();
    }
    QTableView* view(const char* name) const { return w->findChild<QTableView*>(QString::fromLatin1(name)); }

    // Rows the view draws in its viewport, counted from the top.
    static int rowsInViewport(const QTableView* v)
    {
        // A hidden view or an empty viewport draws no rows.
        if (!v->isVisible() || v->viewport()->height() <= 0)
            return 0;
        const int first = v->rowAt(0);
        if (first < 0)
            return 0;
        // rowAt gives -1 below the last row, and then the model's last row ends the count; e.g. 3
        // rows in a tall viewport give first 0, last 2, count 3.
        int last = v->rowAt(v->viewport()->height() - 1);
        if (last < 0)
            last = v->model()->rowCount() - 1;
        return last - first + 1;
    }
    // Whether the cell's text is painted: its rectangle in the viewport's
    // picture holds pixels darker than the cell's background.
    static bool cellPainted(QTableView* v, int row, int column)
    {
        // Clipping to the viewport keeps only the visible part of a half-scrolled cell; a cell
        // wholly off screen is empty and counts as not painted.
        const QRect cell = v->visualRect(v->model()->index(row, column)).intersected(v->viewport()->rect());
        if (cell.isEmpty())
            return false;
        const QImage shot = v->viewport()->grab().toImage();
        int dark = 0;
        // Pixels with a gray level under 128 count as dark; the loops also stop at the image's
        // edges.
        for (int y = cell.top(); y <= cell.bottom() && y < shot.height(); ++y)
            for (int x = cell.left(); x <= cell.right() && x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    ++dark;
        // More than three dark pixels are needed, so a stray few do not count as text.
        return dark > 3;
    }

    std::unique_ptr<frmMain> w;
};

struct PaneCase
{
    const char* name;
    const char* key; // folder opened after the load ("" = the root the load opens)
    // Object names, separated by spaces, that must all be shown.
    const char* mustShow;
};

class MainWindowPanesTest : public MainWindowOnScreenTest, public ::testing::WithParamInterface<PaneCase>
{
};

TEST_P(MainWindowPanesTest, EveryPaneShowsInsideTheMainWindow)
{
    const PaneCase& c = GetParam();
    addRows(0, 20, QStringLiteral("r"));
    load();
    // An empty key leaves the root folder that load() opened.
    if (*c.key)
        w->OpenFolder(QString::fromLatin1(c.key), QString::fromLatin1(c.key));
    const QStringList mustShow = QString::fromLatin1(c.mustShow).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // shownWindowFaults gives one text per fault and is empty when every name shows;
    // describeFaults turns the list into the failure message.
    const QStringList faults = testsupport::shownWindowFaults(w.get(), mustShow);
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MainWindowPanesTest,
    ::testing::Values(PaneCase{"Root", "",
                               "Dks Toolbar StatusBar stcHelp dckGruppi dckDest PicHead DksGrid ToolUser picGrd "
                               "GrdFilter Grd"},
                      PaneCase{"RecycleBin", "C0", "PicHead rctHead lblHeadTitolo lblHeadDescr DksGrid ToolUser Grd"},
                      PaneCase{"SearchResults", "T0",
                               "PicRicerca rctRicerca lblRicercheTitolo SplRicerca GrdCondizioni DksRicerca "
                               "ToolRicerca GrdRicerca"}),
    testsupport::CaseName());

TEST_F(MainWindowOnScreenTest, AThousandRowFolderShowsRowsInTheGridViewport)
{
    addRows(0, 1000, QStringLiteral("row"));
    load();
    QTableView* grd = view("Grd");
    ASSERT_NE(grd, nullptr);
    ASSERT_EQ(grd->model()->rowCount(), 1000);
    EXPECT_TRUE(grd->isVisible());
    EXPECT_EQ(grd->window(), w.get());
    // At least 10 of the 1000 rows must be drawn; the viewport's size is printed on failure.
    EXPECT_GE(rowsInViewport(grd), 10) << grd->viewport()->width() << "x" << grd->viewport()->height();
    // The first field column (the company name) shows its text.
    const int rgs = w->gridModel()->columnOf(QStringLiteral("rgs"));
    ASSERT_GE(rgs, 0);
    EXPECT_FALSE(grd->isColumnHidden(rgs));
    EXPECT_TRUE(cellPainted(grd, 0, rgs));
    // The filter bar lies over the grid's columns.
    auto* filter = w->findChild<QTableWidget*>(QStringLiteral("GrdFilter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isVisible());
    // The filter cell matching the grid column's width keeps the filter bar lined up over its
    // column.
    EXPECT_EQ(filter->columnWidth(rgs), grd->columnWidth(rgs));
    // Scrolled to the end, the last rows show.
    grd->scrollToBottom();
    QApplication::processEvents();
    // After scrolling, row 999's rectangle meets the viewport and its text is painted, so the end
    // of a large folder can be reached.
    EXPECT_TRUE(grd->visualRect(grd->model()->index(999, rgs)).intersects(grd->viewport()->rect()));
    EXPECT_TRUE(cellPainted(grd, 999, rgs));
}

TEST_F(MainWindowOnScreenTest, SearchResultsShowInTheResultViewport)
{
    addRows(0, 300, QStringLiteral("rossi"));
    addRows(0, 300, QStringLiteral("verdi"));
    load();
    w->OpenFolder(QStringLiteral("T0"), QStringLiteral("T0"));
    auto* conds = w->findChild<QTableWidget*>(QStringLiteral("GrdCondizioni"));
    ASSERT_NE(conds, nullptr);
    EXPECT_TRUE(conds->isVisible());
    // Before any search the result grid shows the recipient grid's columns, never id and id_grp.
    QTableView* before = view("GrdRicerca");
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->isColumnHidden(w->searchModel()->columnOf(QStringLiteral("id"))));
    EXPECT_TRUE(before->isColumnHidden(w->searchModel()->columnOf(QStringLiteral("id_grp"))));
    EXPECT_FALSE(before->isColumnHidden(w->searchModel()->columnOf(QStringLiteral("email"))));
    // "verdi" goes into cell (0, 2) of the first condition row and cmdEsegui runs the search; all
    // 300 verdi rows of the 600 are expected.
    conds->item(0, 2)->setText(QStringLiteral("verdi"));
    w->DksRicercaCallCommandClick(QStringLiteral("cmdEsegui"));
    QApplication::processEvents();
    QTableView* found = view("GrdRicerca");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->model()->rowCount(), 300);
    EXPECT_GE(rowsInViewport(found), 5) << found->viewport()->width() << "x" << found->viewport()->height();
    EXPECT_TRUE(cellPainted(found, 0, w->searchModel()->columnOf(QStringLiteral("rgs"))));
}

} // namespace
