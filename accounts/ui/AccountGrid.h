#pragma once

#include <QTableWidget>

#include <functional>

namespace ledgeron {

// A list of account records: row 0 is the header (the table's own header),
// each further row one record; the hidden column 0 holds the record key and
// the last column the picture of its test state. Rows and columns are
// counted as the list counts them: Rows() is the number of records plus one,
// Row() 0 when no record is current.
//
// Before the current cell changes by a click or a key, the beforeChange hook
// is asked and may refuse the change; afterChange follows every change of the
// current cell, also one made by code.
class AccountGrid : public QTableWidget
{
    Q_OBJECT
public:
    AccountGrid(const QString& name, const QStringList& captions, QWidget* parent = nullptr);

    // oldRow, oldCol, newRow, newCol; false refuses the change.
    std::function<bool(int, int, int, int)> beforeChange;

    int Rows() const { return rowCount() + 1; }
    int Row() const { return currentRow() + 1; }
    int Col() const { return currentColumn(); }
    int testColumn() const { return columnCount() - 1; }

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    // The test-state picture of a row (0 untested, 1 passed, 2 failed; any
    // other value shows none).
    void setTestState(int row, int state);
    int testState(int row) const;

    // Empties the list down to its header.
    void clearRecords();
    // Appends a record row 28 pixels high and returns its number.
    int addRecordRow();
    void removeRecordRow(int row);
    // Makes the cell current as code does: the before hook is not asked.
    void moveTo(int row, int col);

signals:
    void afterChange(int oldRow, int oldCol, int newRow, int newCol);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool allowMove(const QModelIndex& target);
};

} // namespace ledgeron
