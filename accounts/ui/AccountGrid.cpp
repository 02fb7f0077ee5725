/*
 * A QTableWidget that shows account records, with 1-based row numbers and a picture column for the
 * test state. Public row arguments and the afterChange signal use row+1, while the Qt calls inside
 * use row-1, so callers never see 0-based rows. Before the current cell moves by mouse press or by
 * keyboard, allowMove asks the beforeChange callback and cancels the move if it returns false.
 * Mouse moves with a button held are swallowed, so a drag cannot change the row without that
 * check. TestCellDelegate draws the picture for the state stored under StateRole.
 */
#include "accounts/ui/AccountGrid.h"

#include "accounts/ui/Pictures.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ledgeron {

namespace {

// A role of its own keeps the state apart from the display text, which setTestState clears.
constexpr int StateRole = Qt::UserRole + 1;
constexpr int RowHeight = 28;

// Paints the cell as usual (selection, focus) and the test picture centred.
class TestCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant state = index.data(StateRole);
        // Cells without a state get only the normal painting.
        if (!state.isValid())
            return;
        const QPixmap picture = Pictures::testState(state.toInt());
        if (picture.isNull())
            return;
        // Centres the picture's size inside the cell rectangle.
        const QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, picture.size(), option.rect);
        painter->drawPixmap(r.topLeft(), picture);
    }
};

} // namespace

AccountGrid::AccountGrid(const QString& name, const QStringList& captions, QWidget* parent) : QTableWidget(parent)
{
    setObjectName(name);
    setColumnCount(int(captions.size()));
    setHorizontalHeaderLabels(captions);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setMinimumSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // The hidden column still holds data; cell and setCell read and write it like any other
    // column.
    setColumnHidden(0, true);
    setItemDelegateForColumn(testColumn(), new TestCellDelegate(this));
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) { emit afterChange(oldRow + 1, oldCol, row + 1, col); });
}

QString AccountGrid::cell(int row, int col) const
{
    // An out-of-range row or an empty cell gives an empty string, because item returns null.
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

void AccountGrid::setCell(int row, int col, const QString& text)
{
    // Rows outside 1..rowCount are ignored; the cell's item is created on the first write.
    if (row < 1 || row > rowCount())
        return;
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row - 1, col, it);
    }
    it->setText(text);
}

void AccountGrid::setTestState(int row, int state)
{
    if (row < 1 || row > rowCount())
        return;
    QTableWidgetItem* it = item(row - 1, testColumn());
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row - 1, testColumn(), it);
    }
    it->setData(StateRole, state);
    // The text is cleared, so only the delegate's picture shows.
    it->setText(QString());
}

int AccountGrid::testState(int row) const
{
    const QTableWidgetItem* it = item(row - 1, testColumn());
    // -1 means the cell has no item. An item without a state gives 0, because an invalid QVariant
    // converts to 0.
    return it ? it->data(StateRole).toInt() : -1;
}

void AccountGrid::clearRecords()
{
    setRowCount(0);
}

int AccountGrid::addRecordRow()
{
    const int row = rowCount();
    insertRow(row);
    setRowHeight(row, RowHeight);
    // Returns the new row's 1-based number, which equals the new rowCount.
    return row + 1;
}

void AccountGrid::removeRecordRow(int row)
{
    if (row >= 1 && row <= rowCount())
        removeRow(row - 1);
}

void AccountGrid::moveTo(int row, int col)
{
    setCurrentCell(row - 1, col);
}

bool AccountGrid::allowMove(const QModelIndex& target)
{
    // An invalid target, or no callback set, lets the move go ahead.
    if (!target.isValid() || !beforeChange)
        return true;
    // Staying on the current cell needs no permission.
    if (target.row() == currentRow() && target.column() == currentColumn())
        return true;
    // The callback gets the target as a 1-based row and its column unchanged; returning false
    // blocks the move.
    return beforeChange(Row(), Col(), target.row() + 1, target.column());
}

void AccountGrid::mousePressEvent(QMouseEvent* event)
{
    // A refused press is accepted and not passed on, so neither the selection nor the current cell
    // changes.
    if (!allowMove(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void AccountGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging would move the current row without asking first.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

QModelIndex AccountGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // A refused keyboard move returns the current index, so the cursor stays where it is.
    return allowMove(next) ? next : currentIndex();
}

} // namespace ledgeron
