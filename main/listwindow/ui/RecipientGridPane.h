#pragma once

#include "main/listwindow/FilterBar.h"
#include "main/listwindow/GridLayout.h"

#include <QHash>
#include <QMap>
#include <QWidget>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QModelIndex;
class QTableView;
class QTableWidget;
class RecipientGridModel;
class frmMain;

// The main window's panel of a group or fixed folder ("PicHead"): the header
// band "rctHead" with the folder's title and description, and the grid's
// command host "DksGrid" (a main window living as a plain child, so its
// toolbar layout is saved and restored) whose toolbar "ToolUser" stands over
// the filter bar "GrdFilter" and the recipient grid "Grd".
//
// The pane reads and edits the folder the main window shows; the main window
// keeps the counters, the editor hook and the folder choice.
class RecipientGridPane : public QWidget
{
    Q_OBJECT

public:
    explicit RecipientGridPane(frmMain& main, QWidget* parent = nullptr);

    RecipientGridModel* model() const { return m_model; }
    QTableView* grid() const { return m_grd; }
    QTableWidget* filterGrid() const { return m_grdFilter; }
    // The command host "DksGrid" (its actions are the grid's commands).
    QMainWindow* host() const { return m_dksGrid; }
    QAction* command(const QString& id) const;
    const FilterBar& filterBar() const { return m_filter; }
    FilterBar& filterBar() { return m_filter; }
    qint64 IdDragUser() const { return m_idDragUser; }

    void CambiaLabelGruppo(const QString& NomeGruppo);
    void CambiaDescrGruppo(const QString& DescrGruppo);
    // The header band shows for the recycle bin, new subscriptions and block list.
    void showHeadBand(bool shown);

    // Reads the layout file into the grid (columns, order, widths).
    void applyGridLayout();
    void writeGridLayout();
    // Shows the folder's rows with the filter bar's filter, sorted by rgs,
    // and makes the first row current.
    void showFolder(qint64 folder);
    // Reads the shown folder again and makes the row current.
    void requery(int row, int column = -1);
    // Row of the current cell, -1 when none.
    int gridRow() const;
    // Makes a row current (clamped to the rows shown; column < 0 keeps the
    // current column) and shows its recipient in the editor; an empty grid
    // clears the editor.
    void showGridRow(int row, int column = -1);
    void CaricaDatiUser();
    // Header captions from the language texts.
    void RinominaNomiColonna();
    // The filter bar follows the grid's columns, widths, order and filter.
    void ResizeFiltro();
    void GrdFilter_AfterEdit();

    void DksGrid_CommandClick(const QString& id);
    // The grid's commands for the shown folder and its rows.
    void ControllaPulsantiMailing();
    void setCommandStates(const QMap<QString, bool>& states);

signals:
    // A text for the status bar's help pane.
    void hint(const QString& text);
    // A free-field column took a new caption.
    void columnRenamed(const QString& oldCaption, const QString& newCaption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHead();
    void buildHost();
    void connectGrid();
    QAction* addCommand(const QString& id, const QString& caption);
    // Makes index current without the editor following the current-row signal.
    void makeCurrent(const QModelIndex& index);
    void renameColumn();

    frmMain& m_main;
    QWidget* m_rctHead = nullptr;
    QLabel* m_lblHeadTitolo = nullptr;
    QLabel* m_lblHeadDescr = nullptr;
    QMainWindow* m_dksGrid = nullptr;
    QTableWidget* m_grdFilter = nullptr;
    QTableView* m_grd = nullptr;
    QMenu* m_popMailingGrd = nullptr;
    QMenu* m_popMailingGrdHeader = nullptr;
    RecipientGridModel* m_model = nullptr;

    GridLayout m_layout;
    FilterBar m_filter;
    qint64 m_idDragUser = 0;
    int m_headerMenuColumn = -1;
    bool m_syncingFilter = false;
    // The current row is being set by the pane: it loads the editor itself.
    bool m_settingCurrent = false;
    // Sort setting per column key: 1 ascending, 2 descending.
    QHash<QString, int> m_sortSettings;
};
