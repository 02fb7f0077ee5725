/*
 * Shows the recipients of the current folder in an editable grid under a title band, with a
 * one-row filter grid above it and a toolbar and menus of grid commands. RecipientGridModel reads
 * the rows over the data connection; edits in the filter row build SQL into the shared context,
 * which showFolder passes to the model. Column order and widths are read from and written back to
 * the grid layout file in twips. Command actions call frmMain::DksGrid_CommandClick, and most
 * commands end in a requery and ControllaPulsantiMailing, which enables the commands for the
 * folder and row count. The flags m_syncingFilter and m_settingCurrent mute the signal handlers
 * while the pane changes the grids itself.
 */
#include "main/listwindow/ui/RecipientGridPane.h"

#include "common/bError.h"
#include "common/ui/bMessage.h"
#include "main/frame/PostmireContext.h"
#include "main/language/FieldNames.h"
#include "main/language/bVAR.h"
#include "main/listwindow/CommandEnabling.h"
#include "main/listwindow/FolderKey.h"
#include "main/listwindow/GridCommands.h"
#include "main/listwindow/ListColumns.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/ListPanes.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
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

} // namespace

RecipientGridPane::RecipientGridPane(frmMain& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("PicHead"));
    // The model is made before buildHost, which sets it on the grid, and before connectGrid, which
    // needs the grid's selection model.
    m_model = new RecipientGridModel(this);
    m_model->setObjectName(QStringLiteral("Adodc"));
    // The model reads through the named data connection, the same one listDb() gives the commands.
    m_model->setConnectionName(QString::fromLatin1(PostmireContext::CONN_DATA));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    buildHead();
    v->addWidget(m_rctHead);
    buildHost();
    // The grid host gets stretch 1, so it takes all height the fixed head band leaves.
    v->addWidget(m_dksGrid, 1);
    // Must come after buildHost: it connects to m_grd, m_grdFilter and their headers, which exist
    // only from there on.
    connectGrid();
}

void RecipientGridPane::buildHead()
{
    m_rctHead = new QFrame(this);
    m_rctHead->setObjectName(QStringLiteral("rctHead"));
    m_rctHead->setFixedHeight(66);
    m_rctHead->setStyleSheet(QStringLiteral("#rctHead { background: #E0E0E0; border-bottom: 1px solid #C0C0C0; }"));
    auto* hv = new QVBoxLayout(m_rctHead);
    hv->setContentsMargins(5, 0, 5, 0);
    m_lblHeadTitolo = new QLabel(QStringLiteral("Head"), m_rctHead);
    m_lblHeadTitolo->setObjectName(QStringLiteral("lblHeadTitolo"));
    QFont bold = m_lblHeadTitolo->font();
    bold.setBold(true);
    // The title is 1.4 times the base size, e.g. 9 points become 12.6.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    m_lblHeadTitolo->setFont(bold);
    m_lblHeadDescr = new QLabel(QStringLiteral("Descrizione Head"), m_rctHead);
    m_lblHeadDescr->setObjectName(QStringLiteral("lblHeadDescr"));
    m_lblHeadDescr->setWordWrap(true);
    hv->addWidget(m_lblHeadTitolo);
    hv->addWidget(m_lblHeadDescr, 1);
}

QAction* RecipientGridPane::addCommand(const QString& id, const QString& caption)
{
    // Parented to m_dksGrid itself, which is what lets command() find it by id among direct
    // children.
    auto* a = new QAction(caption, m_dksGrid);
    a->setObjectName(id);
    connect(a, &QAction::triggered, this, [this, id] { m_main.DksGrid_CommandClick(id); });
    // Hovering an action shows its caption without the '&' in the status bar.
    connect(a, &QAction::hovered, this, [this, a] {
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        emit hint(t);
    });
    return a;
}

void RecipientGridPane::buildHost()
{
    // A QMainWindow is always made as a window of its own: turned into a
    // plain child here, or it and the grid would never show.
    m_dksGrid = new QMainWindow(this);
    m_dksGrid->setWindowFlags(Qt::Widget);
    m_dksGrid->setObjectName(QStringLiteral("DksGrid"));
    auto* tool = new QToolBar(QStringLiteral("Tool User"), m_dksGrid);
    tool->setObjectName(QStringLiteral("ToolUser"));
    m_dksGrid->addToolBar(tool);
    struct Cmd
    {
        const char* id;
        const char* caption;
    };
    // The order of this table is the order of the toolbar buttons and menu entries.
    const Cmd gridCmds[] = {{"cmdPopMailingUserNew", "Nuovo destinatario in questa cartella"},
                            {"cmdPopMailingUserDuplica", "Duplica destinatario"},
                            {"cmdPopMailingUserDel", "Elimina destinatario"},
                            {"cmdUndoUser", "Ripristina"},
                            {"cmdUndoSel", ""},
                            {"cmdPopMailingSelAllGRP", "Seleziona tutti i destinatari della cartella"},
                            {"cmdPopMailingSelNotGRP", "Deseleziona tutti i destinatari della cartella"},
                            {"cmdPopMailingSvuotaCartella", "Svuota cartella"},
                            {"cmdPopMailingDelAllSel", "Elimina destinatari selezionati in questo gruppo"},
                            {"cmdMoveToBlockList", "Sposta in block list"},
                            {"cmdMoveToBlockListAllSel", "Sposta in block list tutti i selezionati"},
                            {"cmdFilterClear", "Cancella il filtro"},
                            {"cmdPopHeadRename", "Rinomina colonna"}};
    m_popMailingGrd = new QMenu(m_dksGrid);
    m_popMailingGrd->setObjectName(QStringLiteral("popMailingGrd"));
    m_popMailingGrdHeader = new QMenu(m_dksGrid);
    m_popMailingGrdHeader->setObjectName(QStringLiteral("popMailingGrdHeader"));
    // cmdPopHeadRename goes only to the header menu, cmdUndoSel only to the grid menu,
    // cmdFilterClear only to the toolbar, and every other command to both.
    for (const Cmd& c : gridCmds) {
        QAction* a = addCommand(QString::fromLatin1(c.id), QString::fromUtf8(c.caption));
        const QString id = a->objectName();
        if (id == QLatin1String("cmdPopHeadRename")) {
            m_popMailingGrdHeader->addAction(a);
            continue;
        }
        if (id != QLatin1String("cmdUndoSel"))
            tool->addAction(a);
        if (id != QLatin1String("cmdFilterClear"))
            m_popMailingGrd->addAction(a);
    }

    auto* picGrd = new QWidget(m_dksGrid);
    picGrd->setObjectName(QStringLiteral("picGrd"));
    m_dksGrid->setCentralWidget(picGrd);
    auto* gv = new QVBoxLayout(picGrd);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->setSpacing(0);
    // One row and no columns yet; ResizeFiltro adds one column per grid column.
    m_grdFilter = new QTableWidget(1, 0, picGrd);
    m_grdFilter->setObjectName(QStringLiteral("GrdFilter"));
    m_grdFilter->horizontalHeader()->setVisible(false);
    m_grdFilter->verticalHeader()->setVisible(true);
    m_grdFilter->setVerticalHeaderLabels({QStringLiteral("\u2315")});
    m_grdFilter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdFilter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tall enough for its single row plus 4 pixels of frame.
    m_grdFilter->setFixedHeight(m_grdFilter->verticalHeader()->defaultSectionSize() + 4);
    m_grdFilter->setToolTip(QStringLiteral("Filter Bars..."));
    gv->addWidget(m_grdFilter);
    m_grd = new QTableView(picGrd);
    m_grd->setObjectName(QStringLiteral("Grd"));
    m_grd->setModel(m_model);
    // One cell at a time; currentRowChanged below drives which recipient the editor shows.
    m_grd->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grd->setSelectionMode(QAbstractItemView::SingleSelection);
    // Dragging starts from the pressed row, whose id the pressed handler keeps in m_idDragUser.
    m_grd->setDragEnabled(true);
    m_grd->setDragDropMode(QAbstractItemView::DragOnly);
    m_grd->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grd->horizontalHeader()->setSectionsMovable(true);
    m_grd->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grd->verticalHeader()->setDefaultSectionSize(20);
    // The grid's own filter catches Delete key releases; the viewports' filters catch mouse moves.
    m_grd->installEventFilter(this);
    // Mouse moves over the grids put their hints in the status bar.
    m_grd->viewport()->setMouseTracking(true);
    m_grd->viewport()->installEventFilter(this);
    m_grdFilter->viewport()->setMouseTracking(true);
    m_grdFilter->viewport()->installEventFilter(this);
    gv->addWidget(m_grd, 1);
}

void RecipientGridPane::connectGrid()
{
    connect(m_grdFilter, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // ResizeFiltro writes item texts itself; without this guard each of those writes would
        // rebuild the filter and reopen the folder.
        if (m_syncingFilter)
            return;
        // value gives an empty key for a column beyond the model's keys.
        const QString key = m_model->columns().value(item->column());
        m_filter.setText(key, item->text());
        GrdFilter_AfterEdit();
    });
    // The filter row scrolls with the grid so its cells stay over their columns.
    connect(m_grd->horizontalScrollBar(), &QScrollBar::valueChanged, m_grdFilter->horizontalScrollBar(),
            &QScrollBar::setValue);
    QHeaderView* h = m_grd->horizontalHeader();
    connect(h, &QHeaderView::sectionMoved, this, [this, h](int, int oldVisual, int newVisual) {
        // id, id_grp and sel keep their places; only field columns move.
        if (oldVisual < 3 || newVisual < 3) {
            // Blocked so that moving the section back does not run this handler again.
            QSignalBlocker b(h);
            // Puts the section back where it was, undoing the user's move.
            h->moveSection(newVisual, oldVisual);
            return;
        }
        ResizeFiltro();
        writeGridLayout();
    });
    connect(h, &QHeaderView::sectionResized, this, [this](int, int, int) {
        // Resizes before the main window is loaded, or those made by the pane itself, are not
        // written to the layout file.
        if (!m_main.isLoaded() || m_syncingFilter)
            return;
        ResizeFiltro();
        writeGridLayout();
    });
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        const QString key = m_model->columns().value(logical);
        // Each column remembers its own direction: its first click sorts it
        // descending, the next ascending, and so on.
        const bool ascending = m_sortSettings.value(key) == 2;
        // An unseen key reads 0: the first click sorts descending and stores 2, the second reads
        // 2, sorts ascending and stores 1.
        m_sortSettings.insert(key, ascending ? 1 : 2);
        // The current column is kept so that after the reload the cursor lands on row 0 of the
        // same column.
        const int column = m_grd->currentIndex().column();
        m_model->setSort(key, ascending);
        // A failed reload is reported, but the sort indicator is still set.
        if (!m_model->reload())
            m_main.reportError(QStringLiteral("Grd_MouseUp()"), m_model->lastError());
        m_grd->horizontalHeader()->setSortIndicatorShown(true);
        m_grd->horizontalHeader()->setSortIndicator(logical, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        showGridRow(0, column);
    });
    connect(h, &QHeaderView::customContextMenuRequested, this, [this, h](const QPoint& pos) {
        // -1 means the click was past the last section.
        const int logical = h->logicalIndexAt(pos);
        if (logical < 0)
            return;
        // Kept before the free-field check; renameColumn checks the key again.
        m_headerMenuColumn = logical;
        const QString key = m_model->columns().value(logical);
        if (!ListColumns::isFreeField(key))
            return;
        // The rename entry's caption names the column's current header each time the menu opens.
        command(QStringLiteral("cmdPopHeadRename"))
            ->setText(bVAR::RinominaColonna + QLatin1Char(' ') +
                      m_model->headerData(logical, Qt::Horizontal).toString());
        m_popMailingGrdHeader->popup(h->mapToGlobal(pos));
    });
    connect(m_grd, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu opens only over a cell and only when the folder has rows.
        if (m_grd->indexAt(pos).isValid() && m_model->rowCount() > 0)
            m_popMailingGrd->popup(m_grd->viewport()->mapToGlobal(pos));
    });
    connect(m_grd, &QTableView::pressed, this, [this](const QModelIndex& i) { m_idDragUser = m_model->idAt(i.row()); });
    connect(m_grd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Only a change of row loads a recipient; moving along the same row does not, nor
                // does a move made by makeCurrent, whose callers load the recipient themselves.
                if (!m_settingCurrent && now.row() != before.row() && now.row() >= 0)
                    m_main.loadRecipient(m_model->idAt(now.row()));
            });
    connect(m_model, &RecipientGridModel::cellRefused, this, [] {
        bMessage::ShowMessage(bVAR::ValoreNonCorretto, bVAR::Attenzione, bVAR::RipetereOperazione,
                              QStringLiteral("Postmire"), 3, 6);
    });
    connect(m_model, &RecipientGridModel::cellWritten, this, [this](qint64 id, const QString& key) {
        // The editor is reloaded from the database after a grid edit; a change to "sel" also
        // updates the selected count in the status bar.
        m_main.loadRecipient(id);
        if (key == QLatin1String("sel"))
            m_main.UpdateDestInStatus();
    });
    // A value the database refuses leaves the row as it was; the user is told.
    connect(m_model, &RecipientGridModel::cellWriteFailed, this,
            [this](const QString& error) { m_main.reportError(QStringLiteral("AggiornaCampoNelDatabase()"), error); });
}

QAction* RecipientGridPane::command(const QString& id) const
{
    // Direct children suffice since addCommand parents every action to m_dksGrid.
    return m_dksGrid->findChild<QAction*>(id, Qt::FindDirectChildrenOnly);
}

bool RecipientGridPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // The hint gives the row count formatted for the current locale.
        if (watched == m_grd->viewport())
            emit hint(QStringLiteral("Tot.Contacts: ") + QLocale().toString(m_model->rowCount()));
        else if (watched == m_grdFilter->viewport())
            emit hint(QStringLiteral("Filter Bars..."));
    }
    if (watched == m_grd && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QModelIndex cur = m_grd->currentIndex();
        // Delete clears an editable current cell through the model's setData, the same path an
        // edit in the cell takes.
        if (k->key() == Qt::Key_Delete && cur.isValid() && (m_model->flags(cur) & Qt::ItemIsEditable))
            m_model->setData(cur, QString(), Qt::EditRole);
    }
    // Nothing is consumed: every event goes on to the watched widget.
    return QWidget::eventFilter(watched, event);
}

void RecipientGridPane::CambiaLabelGruppo(const QString& NomeGruppo)
{
    m_lblHeadTitolo->setText(NomeGruppo);
}

void RecipientGridPane::CambiaDescrGruppo(const QString& DescrGruppo)
{
    m_lblHeadDescr->setText(DescrGruppo);
}

void RecipientGridPane::showHeadBand(bool shown)
{
    m_rctHead->setVisible(shown);
}

// ---------------------------------------------------------------- layout

void RecipientGridPane::applyGridLayout()
{
    QString error;
    GridLayout layout;
    const QString file = m_main.gridLayoutFile();
    // A missing file gets the default layout written to it so later reads find one; a file that
    // exists but cannot be read is logged and left as it is.
    if (!GridLayout::read(file, &layout, &error)) {
        // A missing or unusable layout file gets the installed layout back.
        layout = GridLayout::defaultLayout();
        if (!QFile::exists(file))
            layout.write(file, nullptr);
        else
            bError::Log_Write(QStringLiteral("LeggiMainGrid"), QStringLiteral("1"), 0, error);
    }
    m_layout = layout;
    const QStringList keys = layout.dataKeys();
    // The model's columns are replaced only when the layout lists other keys than it has now.
    if (keys != m_model->columns())
        m_model->setColumns(keys);
    // Keeps the sectionResized handler from writing the layout back while it is being applied.
    m_syncingFilter = true;
    QHeaderView* h = m_grd->horizontalHeader();
    // Visual order is reset to logical order, because the layout's key order is the column order;
    // e.g. section 3 shown fifth is moved back to place 3.
    for (int i = 0; i < h->count(); ++i) {
        if (h->visualIndex(i) != i)
            h->moveSection(h->visualIndex(i), i);
    }
    for (int i = 0; i < keys.size(); ++i) {
        // Entry 0 of the layout is the row header, so data column i uses entry i + 1; e.g. 1500
        // twips give 100 pixels.
        const int w = layout.width(i + 1) / TwipsPerPixel;
        // The first two data columns are hidden whatever their width, and any column with width 0
        // is hidden too.
        const bool hidden = i < 2 || w <= 0;
        m_grd->setColumnHidden(i, hidden);
        if (!hidden)
            m_grd->setColumnWidth(i, w);
    }
    m_syncingFilter = false;
}

void RecipientGridPane::writeGridLayout()
{
    QHeaderView* h = m_grd->horizontalHeader();
    // Entry 0 stands for the row header with an empty key, matching the i + 1 offset
    // applyGridLayout reads with.
    QStringList keys = {QString()};
    QList<int> widths = {m_grd->verticalHeader()->width() * TwipsPerPixel};
    // Columns are saved in their on-screen order, and hidden ones with width 0 so they come back
    // hidden; e.g. 100 pixels are stored as 1500 twips.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        keys << m_model->columns().value(logical);
        widths << (m_grd->isColumnHidden(logical) ? 0 : h->sectionSize(logical) * TwipsPerPixel);
    }
    m_layout.setColumns(keys, widths);
    QString error;
    if (!m_layout.write(m_main.gridLayoutFile(), &error))
        m_main.reportError(QStringLiteral("grd_AfterUserResize()"), error);
}

void RecipientGridPane::RinominaNomiColonna()
{
    const QStringList keys = m_model->columns();
    for (int i = 0; i < keys.size(); ++i) {
        const QString caption = ListPanes::captionOf(keys.at(i));
        m_model->setHeaderData(i, Qt::Horizontal, caption.isEmpty() ? keys.at(i) : caption);
    }
}

void RecipientGridPane::ResizeFiltro()
{
    // Set because setText on the items below emits itemChanged, which the handler must ignore.
    m_syncingFilter = true;
    const QStringList keys = m_model->columns();
    m_grdFilter->setColumnCount(static_cast<int>(keys.size()));
    QHeaderView* gh = m_grd->horizontalHeader();
    QHeaderView* fh = m_grdFilter->horizontalHeader();
    for (int i = 0; i < keys.size(); ++i) {
        // Items are made once and reused; later calls only refresh text and flags.
        auto* item = m_grdFilter->item(0, i);
        if (!item) {
            item = new QTableWidgetItem;
            m_grdFilter->setItem(0, i, item);
        }
        item->setText(m_filter.text(keys.at(i)));
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Yes/No columns get a filter cell that cannot be typed into.
        if (ListColumns::kind(keys.at(i)) != ListColumns::Kind::YesNo)
            f |= Qt::ItemIsEditable;
        item->setFlags(f);
        // Each filter column copies the hidden state and width of the grid's column with the same
        // logical index.
        m_grdFilter->setColumnHidden(i, m_grd->isColumnHidden(i));
        m_grdFilter->setColumnWidth(i, gh->sectionSize(i));
        // The filter header's sections are moved into the grid's visual order so each cell stays
        // over its column.
        const int fromVisual = fh->visualIndex(i);
        const int toVisual = gh->visualIndex(i);
        if (fromVisual != toVisual)
            fh->moveSection(fromVisual, toVisual);
    }
    m_grdFilter->verticalHeader()->setFixedWidth(m_grd->verticalHeader()->width());
    m_grdFilter->horizontalScrollBar()->setValue(m_grd->horizontalScrollBar()->value());
    // A non-empty filter in the context tints the filter row as active.
    const bool active = !ctx().FILTRO_GRIGLIA.isEmpty();
    m_grdFilter->setStyleSheet(active ? QStringLiteral("QTableWidget { background: #FFE9B5; color: #804000; }")
                                      : QString());
    m_syncingFilter = false;
}

void RecipientGridPane::GrdFilter_AfterEdit()
{
    SqlFilter f;
    QHeaderView* h = m_grd->horizontalHeader();
    QStringList order;
    // The filter is built with the fields in their on-screen order.
    for (int visual = 0; visual < h->count(); ++visual)
        order << m_model->columns().value(h->logicalIndex(visual));
    const QStringList refused = m_filter.build(order, &f);
    // The SQL and its values go into the shared context, where showFolder takes them for the
    // model.
    ctx().FILTRO_GRIGLIA = f.sql;
    ctx().FILTRO_GRIGLIA_VALUES = f.values;
    // Refreshes the filter texts and tint before the folder is reopened with the new filter.
    ResizeFiltro();
    m_main.OpenFolder(m_main.currentNodeKey(), m_main.currentNodeName());
    // A date or time that cannot be read filters nothing, and the user is told.
    if (!refused.isEmpty())
        bMessage::ShowMessage(bVAR::ValoreNonCorretto, bVAR::Attenzione,
                              bVAR::IlCampoVerraAzzerato + QStringLiteral("\r\n\r\n") + bVAR::RipetereOperazione,
                              QStringLiteral("Postmire"), 3, 6);
}

// ---------------------------------------------------------------- rows

void RecipientGridPane::showFolder(qint64 folder)
{
    m_model->setFolder(folder);
    m_model->setFilter(SqlFilter{ctx().FILTRO_GRIGLIA, ctx().FILTRO_GRIGLIA_VALUES});
    // Each folder shown is sorted by "rgs" ascending; the header indicator is hidden because no
    // header click chose this order. m_sortSettings is kept, so a column's next click continues
    // its own cycle.
    if (m_model->sortKey() != QLatin1String("rgs") || !m_model->sortAscending()) {
        m_model->setSort(QStringLiteral("rgs"), true);
        m_grd->horizontalHeader()->setSortIndicatorShown(false);
    }
    if (!m_model->reload())
        m_main.reportError(QStringLiteral("GrdFilter_AfterEdit()"), m_model->lastError());
    // Row 0 becomes current, in the column current before.
    showGridRow(0);
}

void RecipientGridPane::CaricaDatiUser()
{
    // With no rows, id 0 is loaded.
    m_main.loadRecipient(m_model->rowCount() > 0 ? m_model->idAt(0) : 0);
}

int RecipientGridPane::gridRow() const
{
    const QModelIndex cur = m_grd->currentIndex();
    // -1 when the grid has no current cell.
    return cur.isValid() ? cur.row() : -1;
}

void RecipientGridPane::makeCurrent(const QModelIndex& index)
{
    // The caller loads the editor itself, once.
    m_settingCurrent = true;
    m_grd->setCurrentIndex(index);
    m_settingCurrent = false;
    // Scrolled after the flag is cleared; scrolling alone does not change the current row.
    m_grd->scrollTo(index);
}

void RecipientGridPane::showGridRow(int row, int column)
{
    const int rows = m_model->rowCount();
    // An empty folder still loads the editor, with id 0 through CaricaDatiUser.
    if (rows <= 0) {
        CaricaDatiUser();
        return;
    }
    // Clamped into the rows there are, e.g. row 12 of 10 rows becomes 9.
    row = qBound(0, row, rows - 1);
    // A negative column keeps the current one; if that is invalid too, shownColumn picks a visible
    // column.
    if (column < 0)
        column = m_grd->currentIndex().column();
    makeCurrent(m_model->index(row, ListPanes::shownColumn(m_grd, m_model, column)));
    // The recipient is loaded here once, since makeCurrent kept the row-change handler from
    // loading it.
    m_main.loadRecipient(m_model->idAt(row));
}

void RecipientGridPane::requery(int row, int column)
{
    // The horizontal scroll position is saved first and restored after the reload and the new
    // current cell, so the view does not jump sideways.
    const int left = m_grd->horizontalScrollBar()->value();
    if (!m_model->reload())
        m_main.reportError(QStringLiteral("Grd_AfterDataRefresh()"), m_model->lastError());
    showGridRow(row, column);
    m_main.UpdateDestInStatus();
    m_main.RinominaNomiColonna();
    m_grd->horizontalScrollBar()->setValue(left);
    ResizeFiltro();
    // Commands are enabled anew for the folder and the reloaded row count.
    ControllaPulsantiMailing();
}

// ---------------------------------------------------------------- commands

void RecipientGridPane::setCommandStates(const QMap<QString, bool>& states)
{
    for (auto it = states.begin(); it != states.end(); ++it) {
        // Ids with no action in this pane are skipped.
        if (QAction* a = command(it.key()))
            a->setEnabled(it.value());
    }
}

void RecipientGridPane::ControllaPulsantiMailing()
{
    setCommandStates(CommandEnabling::grid(m_main.currentNodeKey(), m_model->rowCount() > 0));
}

void RecipientGridPane::DksGrid_CommandClick(const QString& id)
{
    // Folder number, name and current row are read once before the command runs; no current row
    // gives row -1 and id 0.
    const QSqlDatabase db = listDb();
    const qint64 n = FolderKey::folderNumber(m_main.currentNodeKey());
    const QString folderName = m_main.currentNodeName();
    const int row = gridRow();
    const qint64 rowId = row >= 0 ? m_model->idAt(row) : 0;
    QAction* a = command(id);
    // The questions are titled with the command's caption, or with its id when no action has that
    // id.
    const QString title = a ? a->text() : id;
    try {
        if (id == QLatin1String("cmdUndoUser")) {
            // Commands that need a row only refresh the command states when there is none.
            if (row < 0)
                return ControllaPulsantiMailing();
            // The highest group id before and after the undo are compared; e.g. 41 then 42 means
            // the undo made a group, and the tree is reloaded.
            const QVariant groupsBefore =
                platform::Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_gruppi"));
            GridCommands::undo(db, rowId);
            // A restored group was made: the tree shows it.
            if (platform::Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_gruppi")) != groupsBefore)
                m_main.reloadTree();
            m_main.requeryGrid();
        } else if (id == QLatin1String("cmdFilterClear")) {
            m_filter.clear();
            GrdFilter_AfterEdit();
        } else if (id == QLatin1String("cmdPopMailingSelAllGRP") || id == QLatin1String("cmdPopMailingSelNotGRP")) {
            m_main.runLongCommand(
                [&] { GridCommands::setSelection(db, n, id == QLatin1String("cmdPopMailingSelAllGRP")); });
            m_main.requeryGrid();
        } else if (id == QLatin1String("cmdPopMailingUserNew")) {
            const qint64 newId = GridCommands::newRecipient(db, n);
            // The new row becomes current, on its selection cell.
            requery(qMax(m_model->rowOf(newId), 0), m_model->columnOf(QStringLiteral("sel")));
        } else if (id == QLatin1String("cmdPopMailingUserDuplica")) {
            if (row < 0)
                return ControllaPulsantiMailing();
            const qint64 copyId = GridCommands::duplicate(db, rowId);
            // The copy becomes current (it follows its original).
            const int copyRow = m_model->rowOf(copyId);
            // When rowOf finds no row for the copy, the row under the original is used;
            // showGridRow clamps it if that is past the end.
            requery(copyRow >= 0 ? copyRow : row + 1, m_model->columnOf(QStringLiteral("sel")));
        } else if (id == QLatin1String("cmdPopMailingUserDel")) {
            if (row < 0)
                return ControllaPulsantiMailing();
            GridCommands::deleteOne(db, n, folderName, rowId);
            m_main.requeryGrid();
        } else if (id == QLatin1String("cmdMoveToBlockList")) {
            if (row < 0)
                return ControllaPulsantiMailing();
            GridCommands::blockOne(db, n, folderName, rowId);
            m_main.requeryGrid();
        } else if (id == QLatin1String("cmdPopMailingSvuotaCartella")) {
            // The three bulk commands only ask here; the Bin folder gets its own question.
            ListPanes::ask(QStringLiteral("GRIGLIA_SvuotaCartella"), title,
                           n == FolderKey::Bin ? bVAR::msgSicuroSvuotaCestino : bVAR::msgSicuroSvuotaCartella);
        } else if (id == QLatin1String("cmdPopMailingDelAllSel")) {
            ListPanes::ask(QStringLiteral("GRIGLIA_CancellaSelezionati"), title, bVAR::MsgSicuroDiCancDestSel);
        } else if (id == QLatin1String("cmdMoveToBlockListAllSel")) {
            ListPanes::ask(QStringLiteral("GRIGLIA_MoveToBlockListSelezionati"), title, bVAR::MsgSicuroDiSpostBlock);
        } else if (id == QLatin1String("cmdPopHeadRename")) {
            renameColumn();
            // Returns at once, since renameColumn refreshes the command states on each of its
            // paths.
            return;
        }
    } catch (const platform::DatabaseError& e) {
        // A database error from any command is reported, and the command states are left as they
        // were.
        m_main.reportError(QStringLiteral("DksGrid_CommandClick()"), e.text());
        return;
    }
    ControllaPulsantiMailing();
}

void RecipientGridPane::renameColumn()
{
    // No header menu has been opened yet, so there is no column to rename.
    if (m_headerMenuColumn < 0)
        return;
    const QString key = m_model->columns().value(m_headerMenuColumn);
    if (!ListColumns::isFreeField(key))
        return;
    const QString old = m_model->headerData(m_headerMenuColumn, Qt::Horizontal).toString();
    bool ok = false;
    // The typed caption is passed through FieldNames::cleanCaption before any check; Cancel leaves
    // ok false.
    const QString answer = FieldNames::cleanCaption(
        QInputDialog::getText(this, bVAR::fldCambiaNomeTitle, bVAR::fldCambiaNome1 + old + bVAR::fldCambiaNome2,
                              QLineEdit::Normal, old, &ok));
    // Cancel, an empty caption or an unchanged one renames nothing.
    if (!ok || answer.isEmpty() || answer == old)
        return ControllaPulsantiMailing();
    // Two columns never share a caption: the recipient editor finds its rows
    // by caption.
    for (const QString& other : m_model->columns()) {
        // The new caption is compared against the language captions of the other columns.
        if (other != key && ListPanes::captionOf(other) == answer) {
            bMessage::ShowMessage(bVAR::fldCambiaNomeTitle, bVAR::Attenzione, bVAR::fldCambiaNomeImposs,
                                  QStringLiteral("Postmire"), 1, 6);
            return ControllaPulsantiMailing();
        }
    }
    QString error;
    // The names file lives in the import folder, or the data folder when no import path is set, as
    // the account file does in MailboxChecks.
    const QString path =
        platform::Paths::withSlash(ctx().PATH_FILEIMP.isEmpty() ? platform::Paths::dataFolder() : ctx().PATH_FILEIMP) +
        QLatin1String(FieldNames::FileName);
    // A failed rename is reported in the database-error form, with the file path.
    if (!FieldNames::Rinomina(path, key, answer, &error))
        return m_main.reportError(QStringLiteral("DksGrid_CommandClick()"),
                                  platform::DatabaseError(path, {}, error).text());
    // Announces the rename, then renames the headers through the main window and realigns the
    // filter row.
    emit columnRenamed(old, answer);
    m_main.RinominaNomiColonna();
    ResizeFiltro();
    ControllaPulsantiMailing();
}
