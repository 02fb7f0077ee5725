#include "main/listwindow/ui/SearchPane.h"

#include "common/bError.h"
#include "common/ui/bMessage.h"
#include "main/frame/PostmireContext.h"
#include "main/language/bVAR.h"
#include "main/listwindow/CommandEnabling.h"
#include "main/listwindow/FolderKey.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/SearchCommands.h"
#include "main/listwindow/SearchConditions.h"
#include "main/listwindow/ui/ListDelegate.h"
#include "main/listwindow/ui/ListPanes.h"
#include "main/listwindow/ui/RecipientGridPane.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Database.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using ListPanes::TwipsPerPixel;

namespace {

PostmireContext& ctx()
{
    return PostmireContext::instance();
}

QSqlDatabase listDb()
{
    return PostmireContext::connection(PostmireContext::CONN_DATA);
}

QList<QPair<QString, QString>> searchCaptions()
{
    QList<QPair<QString, QString>> captions;
    for (const QString& k : ListPanes::searchColumns())
        captions << qMakePair(ListPanes::captionOf(k), k);
    return captions;
}

} // namespace

SearchPane::SearchPane(frmMain& main, RecipientGridPane& grid, QWidget* parent)
    : QWidget(parent), m_main(main), m_gridPane(grid)
{
    setObjectName(QStringLiteral("PicRicerca"));
    m_searchModel = new RecipientGridModel(this);
    m_searchModel->setConnectionName(QString::fromLatin1(PostmireContext::CONN_DATA));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* rct = new QFrame(this);
    rct->setObjectName(QStringLiteral("rctRicerca"));
    rct->setFixedHeight(66);
    rct->setStyleSheet(QStringLiteral("#rctRicerca { background: #E0E0E0; border-bottom: 1px solid #C0C0C0; }"));
    auto* hv = new QVBoxLayout(rct);
    hv->setContentsMargins(5, 0, 5, 0);
    m_lblRicercheTitolo = new QLabel(QStringLiteral("Ricerca"), rct);
    m_lblRicercheTitolo->setObjectName(QStringLiteral("lblRicercheTitolo"));
    QFont bold = m_lblRicercheTitolo->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    m_lblRicercheTitolo->setFont(bold);
    m_lblRicercheDescr = new QLabel(QStringLiteral("Descrizione ricerca"), rct);
    m_lblRicercheDescr->setObjectName(QStringLiteral("lblRicercheDescr"));
    m_lblRicercheDescr->setWordWrap(true);
    hv->addWidget(m_lblRicercheTitolo);
    hv->addWidget(m_lblRicercheDescr, 1);
    v->addWidget(rct);

    m_splRicerca = new QSplitter(Qt::Vertical, this);
    m_splRicerca->setObjectName(QStringLiteral("SplRicerca"));
    m_splRicerca->setHandleWidth(4);
    v->addWidget(m_splRicerca, 1);
    buildConditions();
    buildResults();
}

void SearchPane::buildConditions()
{
    m_grdCondizioni = new QTableWidget(0, 7, m_splRicerca);
    m_grdCondizioni->setObjectName(QStringLiteral("GrdCondizioni"));
    m_grdCondizioni->setHorizontalHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Condizione"), QStringLiteral("Valore"), QStringLiteral("Condizione"),
         QStringLiteral("Valore"), QStringLiteral("Condizione"), QStringLiteral("Valore")});
    const int widths[] = {1305, 1305, 1095, 1305, 1095, 1305, 1095};
    for (int i = 0; i < 7; ++i)
        m_grdCondizioni->setColumnWidth(i, widths[i] / TwipsPerPixel);
    m_grdCondizioni->setItemDelegate(new ListDelegate(
        [this](int row, int column) -> QStringList {
            if (column == 0) {
                QStringList l;
                for (const QString& k : ListPanes::searchColumns())
                    l << ListPanes::captionOf(k);
                return l;
            }
            if (column % 2 == 1)
                return operatorsFor(row);
            return {};
        },
        m_grdCondizioni));
    connect(m_grdCondizioni, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { conditionEdited(item->row(), item->column()); });
    connect(m_grdCondizioni, &QTableWidget::currentCellChanged, this, [this] { ControllaRigheCondizioni(); });
}

QAction* SearchPane::addCommand(const QString& id, const QString& caption)
{
    auto* a = new QAction(caption, m_dksRicerca);
    a->setObjectName(id);
    connect(a, &QAction::triggered, this, [this, id] { m_main.DksRicercaCallCommandClick(id); });
    connect(a, &QAction::hovered, this, [this, a] {
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        emit hint(t);
    });
    return a;
}

void SearchPane::buildResults()
{
    // A QMainWindow is always made as a window of its own: turned into a
    // plain child here, or the results would never show.
    m_dksRicerca = new QMainWindow(m_splRicerca);
    m_dksRicerca->setWindowFlags(Qt::Widget);
    m_dksRicerca->setObjectName(QStringLiteral("DksRicerca"));
    m_splRicerca->addWidget(m_dksRicerca);
    auto* tool = new QToolBar(QStringLiteral("Ricerca"), m_dksRicerca);
    tool->setObjectName(QStringLiteral("ToolRicerca"));
    m_dksRicerca->addToolBar(tool);
    struct Cmd
    {
        const char* id;
        const char* caption;
    };
    for (const Cmd& c :
         {Cmd{"cmdEsegui", "Esegui"}, Cmd{"cmdFilterClear", "Azzera"}, Cmd{"cmdUserSelAllGRP", "Seleziona tutti"},
          Cmd{"cmdUserDeselAllGRP", "Deseleziona tutti"}, Cmd{"cmdUserDel", "Elimina destinatario"},
          Cmd{"cmdUserDelAllSel", "Elimina destinatari selezionati"},
          Cmd{"cmdUserSvuotaCartella", "Elimina tutti i destinatari trovati"},
          Cmd{"cmdMoveToBlockList", "Sposta in block list"},
          Cmd{"cmdMoveToBlockListAllSel", "Sposta in block list tutti i selezionati"}})
        tool->addAction(addCommand(QString::fromLatin1(c.id), QString::fromUtf8(c.caption)));
    m_grdRicerca = new QTableView(m_dksRicerca);
    m_grdRicerca->setObjectName(QStringLiteral("GrdRicerca"));
    m_grdRicerca->setModel(m_searchModel);
    m_grdRicerca->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdRicerca->verticalHeader()->setDefaultSectionSize(20);
    m_dksRicerca->setCentralWidget(m_grdRicerca);
    connect(m_grdRicerca->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (!m_settingCurrent)
                    m_main.loadRecipient(now.isValid() ? m_searchModel->idAt(now.row()) : 0);
            });
    connect(m_searchModel, &RecipientGridModel::cellRefused, this, [] {
        bMessage::ShowMessage(bVAR::ValoreNonCorretto, bVAR::Attenzione, bVAR::RipetereOperazione,
                              QStringLiteral("Postmire"), 3, 6);
    });
    // An edited hit: the editor reads the recipient again; a changed
    // selection flag changes the counters.
    connect(m_searchModel, &RecipientGridModel::cellWritten, this, [this](qint64 id, const QString& key) {
        m_main.loadRecipient(id);
        if (key == QLatin1String("sel"))
            m_main.UpdateDestInStatus();
    });
    connect(m_searchModel, &RecipientGridModel::cellWriteFailed, this,
            [this](const QString& error) { m_main.reportError(QStringLiteral("AggiornaCampoNelDatabase()"), error); });
}

QAction* SearchPane::command(const QString& id) const
{
    return m_dksRicerca->findChild<QAction*>(id, Qt::FindDirectChildrenOnly);
}

void SearchPane::setColumns(const QStringList& keys)
{
    if (keys != m_searchModel->columns())
        m_searchModel->setColumns(keys);
    followGridColumns();
}

void SearchPane::followGridColumns()
{
    // id and id_grp never show; the other columns as the recipient grid shows them.
    const QTableView* grd = m_gridPane.grid();
    for (int i = 0; i < m_searchModel->columnCount(); ++i) {
        m_grdRicerca->setColumnHidden(i, i < 2 || grd->isColumnHidden(i));
        if (!grd->isColumnHidden(i))
            m_grdRicerca->setColumnWidth(i, grd->columnWidth(i));
    }
}

void SearchPane::RinominaNomiColonna()
{
    const QStringList keys = m_searchModel->columns();
    for (int i = 0; i < keys.size(); ++i) {
        const QString caption = ListPanes::captionOf(keys.at(i));
        m_searchModel->setHeaderData(i, Qt::Horizontal, caption.isEmpty() ? keys.at(i) : caption);
    }
}

void SearchPane::CambiaDescrRicerche(const QString& text)
{
    m_lblRicercheDescr->setText(text);
}

void SearchPane::CambiaLabelRicerche(const QString& text)
{
    m_lblRicercheTitolo->setText(text);
}

// ---------------------------------------------------------------- conditions

QStringList SearchPane::operatorsFor(int row) const
{
    const QTableWidgetItem* field = m_grdCondizioni->item(row, 0);
    if (!field || field->text().isEmpty())
        return m_operatorNames;
    switch (SearchConditions(searchCaptions(), m_operatorNames).kindOf(field->text())) {
    case SearchConditions::FieldKind::Date:
    case SearchConditions::FieldKind::Time: {
        // Dates and times have no "contains".
        QStringList l = m_operatorNames;
        if (l.size() > SearchConditions::Contains)
            l.removeAt(SearchConditions::Contains);
        return l;
    }
    case SearchConditions::FieldKind::YesNo:
        return {m_operatorNames.value(SearchConditions::Equal)};
    default:
        return m_operatorNames;
    }
}

void SearchPane::AzzeraFiltroRicerca()
{
    bError::Log_WriteFree(QStringLiteral("Form ricerca... "));
    m_operatorNames = bVAR::RicComboOperatori.split(QLatin1Char('|'));
    QSignalBlocker b(m_grdCondizioni);
    m_grdCondizioni->setRowCount(0);
    m_searchModel->clear();
    bError::Log_WriteFree(QStringLiteral("Carico i campo per il filtro la ricerca... "));
    m_grdCondizioni->setRowCount(1);
    for (int c = 0; c < 7; ++c)
        m_grdCondizioni->setItem(0, c, new QTableWidgetItem);
    m_grdCondizioni->item(0, 0)->setText(ListPanes::captionOf(QStringLiteral("email")));
    for (int c : {1, 3, 5})
        m_grdCondizioni->item(0, c)->setText(m_operatorNames.value(SearchConditions::Contains));
    for (int c : {0, 1, 3, 5})
        m_grdCondizioni->item(0, c)->setBackground(QColor(c == 0 ? 0xE0E0E0 : 0xF0F0F0));
    ctx().TOT_RICERCA = 0;
    SettaAltezzaCondizioni();
    ControllaPulsantiRicerca();
    // No hit is left for the editor; node T0 shows 0 with the counters.
    CaricaDatiUserSearch();
    if (m_main.isLoaded())
        m_main.UpdateDestInStatus();
}

void SearchPane::ControllaRigheCondizioni()
{
    const int last = m_grdCondizioni->rowCount() - 1;
    QSignalBlocker b(m_grdCondizioni);
    if (last >= 0 && m_grdCondizioni->item(last, 0) && !m_grdCondizioni->item(last, 0)->text().isEmpty()) {
        // The spare row below the last filled one.
        m_grdCondizioni->insertRow(last + 1);
        for (int c = 0; c < 7; ++c)
            m_grdCondizioni->setItem(last + 1, c, new QTableWidgetItem);
        for (int c : {1, 3, 5})
            m_grdCondizioni->item(last + 1, c)->setText(m_operatorNames.value(SearchConditions::Contains));
        for (int c : {0, 1, 3, 5})
            m_grdCondizioni->item(last + 1, c)->setBackground(QColor(c == 0 ? 0xE0E0E0 : 0xF0F0F0));
    }
    SettaAltezzaCondizioni();
}

void SearchPane::SettaAltezzaCondizioni()
{
    // The upper pane holds every row, the header included, plus one row.
    const int row = m_grdCondizioni->verticalHeader()->defaultSectionSize();
    const int h = row * (m_grdCondizioni->rowCount() + 2) + 4;
    const int total = qMax(m_splRicerca->height(), h + 60);
    m_splRicerca->setSizes({h, total - h});
}

void SearchPane::conditionEdited(int row, int column)
{
    QTableWidgetItem* item = m_grdCondizioni->item(row, column);
    if (!item)
        return;
    const QString caption = m_grdCondizioni->item(row, 0) ? m_grdCondizioni->item(row, 0)->text() : QString();
    const SearchConditions sc(searchCaptions(), m_operatorNames);
    QSignalBlocker b(m_grdCondizioni);
    if (column == 0) {
        // Dates and times have no "contains"; the selection flag only "equal".
        const SearchConditions::FieldKind kind = sc.kindOf(caption);
        for (int c : {1, 3, 5}) {
            QTableWidgetItem* op = m_grdCondizioni->item(row, c);
            if (!op)
                continue;
            if (kind == SearchConditions::FieldKind::YesNo ||
                ((kind == SearchConditions::FieldKind::Date || kind == SearchConditions::FieldKind::Time) &&
                 sc.operatorOf(op->text()) == SearchConditions::Contains))
                op->setText(m_operatorNames.value(SearchConditions::Equal));
        }
        b.unblock();
        ControllaRigheCondizioni();
        return;
    }
    if (column % 2 == 0 && !item->text().isEmpty()) {
        QString value = item->text();
        const SearchConditions::FieldKind kind = sc.kindOf(caption);
        const bool ok = SearchConditions::normaliseValue(kind, &value);
        item->setText(value);
        if (!ok) {
            bMessage::ShowMessage(kind == SearchConditions::FieldKind::Date ? bVAR::InsDataValida : bVAR::InsOraValida,
                                  bVAR::ValoreNonCorretto, bVAR::RipetereOperazione, QStringLiteral("Postmire"), 1, 6);
            // The cell opens again for the value to be corrected (once the
            // editor that wrote it has closed).
            m_grdCondizioni->setCurrentCell(row, column);
            QMetaObject::invokeMethod(
                this,
                [this, row, column] {
                    if (QTableWidgetItem* again = m_grdCondizioni->item(row, column)) {
                        m_grdCondizioni->setCurrentItem(again);
                        m_grdCondizioni->editItem(again);
                    }
                },
                Qt::QueuedConnection);
        }
    }
}

bool SearchPane::buildSearch(SqlFilter* filter, QString* error) const
{
    const SearchConditions sc(searchCaptions(), m_operatorNames);
    QList<SearchConditions::Row> rows;
    for (int r = 0; r < m_grdCondizioni->rowCount(); ++r) {
        SearchConditions::Row row;
        auto text = [this, r](int c) {
            QTableWidgetItem* i = m_grdCondizioni->item(r, c);
            return i ? i->text() : QString();
        };
        row.caption = text(0);
        for (int p = 0; p < 3; ++p) {
            row.ops[p] = text(1 + 2 * p);
            row.values[p] = text(2 + 2 * p);
        }
        rows << row;
    }
    return sc.build(rows, filter, error);
}

// ---------------------------------------------------------------- results

void SearchPane::EseguiRicerca()
{
    runSearch(0);
}

void SearchPane::rerun()
{
    const QModelIndex cur = m_grdRicerca->currentIndex();
    runSearch(cur.isValid() ? cur.row() : 0);
}

void SearchPane::searchFailed(const QString& error)
{
    // A search that cannot run shows no earlier results as current.
    m_searchModel->clear();
    ctx().TOT_RICERCA = 0;
    ControllaPulsantiRicerca();
    CaricaDatiUserSearch();
    m_main.UpdateDestInStatus();
    m_main.reportError(QStringLiteral("EseguiRicerca()"), error);
}

void SearchPane::runSearch(int currentRow)
{
    SqlFilter f;
    QString error;
    if (!buildSearch(&f, &error))
        return searchFailed(error);
    ctx().FILTRO_RICERCA = f.sql;
    ctx().FILTRO_RICERCA_VALUES = f.values;
    if (m_searchModel->columns().isEmpty()) {
        m_gridPane.applyGridLayout();
        setColumns(m_gridPane.model()->columns());
    }
    m_searchModel->setSearch(f);
    if (!m_searchModel->reload()) {
        // The earlier filter is no longer the one shown.
        ctx().TOT_RICERCA = 0;
        ControllaPulsantiRicerca();
        CaricaDatiUserSearch();
        m_main.UpdateDestInStatus();
        m_main.reportError(QStringLiteral("EseguiRicerca()"), m_searchModel->lastError());
        return;
    }
    ctx().TOT_RICERCA = m_searchModel->rowCount();
    followGridColumns();
    m_main.RinominaNomiColonna();
    ControllaPulsantiRicerca();
    // The editor shows the current hit, or is cleared and locked; node T0
    // follows the new count with the counters.
    showSearchRow(currentRow);
    m_main.UpdateDestInStatus();
}

void SearchPane::showSearchRow(int row)
{
    const int rows = m_searchModel->rowCount();
    if (rows > 0) {
        const QModelIndex index = m_searchModel->index(
            qBound(0, row, rows - 1),
            ListPanes::shownColumn(m_grdRicerca, m_searchModel, m_grdRicerca->currentIndex().column()));
        // The editor is loaded below, once.
        m_settingCurrent = true;
        m_grdRicerca->setCurrentIndex(index);
        m_settingCurrent = false;
        m_grdRicerca->scrollTo(index);
    }
    CaricaDatiUserSearch();
}

void SearchPane::CaricaDatiUserSearch()
{
    if (m_searchModel->rowCount() < 1)
        return m_main.loadRecipient(0);
    const QModelIndex cur = m_grdRicerca->currentIndex();
    m_main.loadRecipient(m_searchModel->idAt(cur.isValid() ? cur.row() : 0));
}

void SearchPane::setCommandStates(const QMap<QString, bool>& states)
{
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (QAction* a = command(it.key()))
            a->setEnabled(it.value());
    }
}

void SearchPane::ControllaPulsantiRicerca()
{
    setCommandStates(CommandEnabling::search(m_searchModel->rowCount() > 0));
}

void SearchPane::DksRicercaCallCommandClick(const QString& NomeComando)
{
    const QSqlDatabase db = listDb();
    QAction* a = command(NomeComando);
    const QString title = a ? a->text() : NomeComando;
    try {
        if (NomeComando == QLatin1String("cmdEsegui")) {
            EseguiRicerca();
        } else if (NomeComando == QLatin1String("cmdFilterClear")) {
            AzzeraFiltroRicerca();
        } else if (NomeComando == QLatin1String("cmdUserSelAllGRP") ||
                   NomeComando == QLatin1String("cmdUserDeselAllGRP")) {
            SqlFilter now;
            QString error;
            if (!buildSearch(&now, &error))
                return m_main.reportError(QStringLiteral("RicercaSelTutti()"), error);
            m_main.runLongCommand(
                [&] { SearchCommands::setSelection(db, now, NomeComando == QLatin1String("cmdUserSelAllGRP")); });
            EseguiRicerca();
        } else if (NomeComando == QLatin1String("cmdUserDel") || NomeComando == QLatin1String("cmdMoveToBlockList")) {
            const QModelIndex cur = m_grdRicerca->currentIndex();
            if (!cur.isValid())
                return;
            SearchCommands::moveOne(db, m_searchModel->idAt(cur.row()),
                                    NomeComando == QLatin1String("cmdUserDel") ? FolderKey::Bin : FolderKey::BlockList,
                                    m_main.rootFolderName());
            // The hit that now stands in its place becomes current.
            runSearch(cur.row());
        } else if (NomeComando == QLatin1String("cmdUserDelAllSel")) {
            ListPanes::ask(QStringLiteral("SEARCH_CancellaSelezionati"), title, bVAR::MsgSicuroDiCancDestSel);
        } else if (NomeComando == QLatin1String("cmdUserSvuotaCartella")) {
            ListPanes::ask(QStringLiteral("SEARCH_SvuotaCartella"), title, bVAR::msgSicuroSvuotaCartella);
        } else if (NomeComando == QLatin1String("cmdMoveToBlockListAllSel")) {
            ListPanes::ask(QStringLiteral("SEARCH_MoveToBlockListSelezionati"), title, bVAR::MsgSicuroDiSpostBlock);
        }
    } catch (const platform::DatabaseError& e) {
        m_main.reportError(QStringLiteral("DksRicercaCallCommandClick()"), e.text());
    }
}
