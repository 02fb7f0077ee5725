#pragma once

#include "main/listwindow/SqlFilter.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QMainWindow;
class QSplitter;
class QTableView;
class QTableWidget;
class RecipientGridModel;
class RecipientGridPane;
class frmMain;

// The main window's search panel ("PicRicerca"): the header band
// "rctRicerca", and the splitter "SplRicerca" holding the conditions grid
// "GrdCondizioni" above the result host "DksRicerca" (a main window living
// as a plain child) with its toolbar "ToolRicerca" over the result grid
// "GrdRicerca". The results show the recipient grid's columns.
class SearchPane : public QWidget
{
    Q_OBJECT

public:
    SearchPane(frmMain& main, RecipientGridPane& grid, QWidget* parent = nullptr);

    RecipientGridModel* model() const { return m_searchModel; }
    QTableView* grid() const { return m_grdRicerca; }
    QTableWidget* conditions() const { return m_grdCondizioni; }
    QMainWindow* host() const { return m_dksRicerca; }
    QLabel* titleLabel() const { return m_lblRicercheTitolo; }
    QAction* command(const QString& id) const;
    // The results take the recipient grid's columns.
    void setColumns(const QStringList& keys);
    void RinominaNomiColonna();

    void CambiaDescrRicerche(const QString& text);
    void CambiaLabelRicerche(const QString& text);

    // Back to one empty condition row and no results.
    void AzzeraFiltroRicerca();
    void EseguiRicerca();
    // Runs the conditions and makes the hit at currentRow current.
    void runSearch(int currentRow);
    // Runs the search again, keeping the current hit's row.
    void rerun();
    void DksRicercaCallCommandClick(const QString& NomeComando);
    void ControllaPulsantiRicerca();
    void CaricaDatiUserSearch();
    void setCommandStates(const QMap<QString, bool>& states);

signals:
    void hint(const QString& text);

private:
    void buildConditions();
    void buildResults();
    QAction* addCommand(const QString& id, const QString& caption);
    void showSearchRow(int row);
    void followGridColumns();
    // The operator names a condition row's field allows.
    QStringList operatorsFor(int row) const;
    bool buildSearch(SqlFilter* filter, QString* error) const;
    void ControllaRigheCondizioni();
    void SettaAltezzaCondizioni();
    void conditionEdited(int row, int column);
    // A search that cannot run: no results, and the user is told.
    void searchFailed(const QString& error);

    frmMain& m_main;
    RecipientGridPane& m_gridPane;
    QLabel* m_lblRicercheTitolo = nullptr;
    QLabel* m_lblRicercheDescr = nullptr;
    QSplitter* m_splRicerca = nullptr;
    QTableWidget* m_grdCondizioni = nullptr;
    QMainWindow* m_dksRicerca = nullptr;
    QTableView* m_grdRicerca = nullptr;
    RecipientGridModel* m_searchModel = nullptr;
    QStringList m_operatorNames;
    // The current row is being set by the pane: it loads the editor itself.
    bool m_settingCurrent = false;
};
