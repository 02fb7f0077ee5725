/*
 * Shows a dialog with a top band, a grid of mailings read from the statistics connection, a
 * dashboard of the selected rows, a bottom band with a progress bar and three buttons, and a
 * pop-up menu of commands for one mailing. AggiornaGrid reloads the model, selects row 0 alone,
 * resets the select-all toggle and calls AggiornaChart, which computes the dashboard from the ids
 * of the top and bottom selected rows. Key and mouse releases on the grid pass through eventFilter
 * and recompute the dashboard the same way. The read refresh runs on a worker thread with its own
 * connection, while POSSO_CHIUDERE and m_refreshing keep the window open and the buttons off. The
 * window registers itself in the shared context when built and removes itself when destroyed.
 */
#include "main/history/ui/frmHistory.h"

#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "main/frame/ConfirmedActions.h"
#include "main/frame/PostmireContext.h"
#include "main/history/HistoryDashboard.h"
#include "main/history/HistoryQueries.h"
#include "main/history/MailingHistoryModel.h"
#include "main/history/ui/HistoryDashboardPanel.h"
#include "main/history/ui/HistoryIcons.h"
#include "main/history/ui/MailingReportView.h"
#include "main/history/ui/WorkerRun.h"
#include "main/history/ui/frmMaps.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/send/ReadTracking.h"
#include "main/send/ui/frmAnteprima.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Sizes below are written in twips and divided by this with integer division; for example 11370 /
// 15 gives 758 pixels and 8010 / 15 gives 534.
constexpr int TwipsPerPixel = 15;

using widgetsetup::named;

PostmireContext& ctx()
{
    return PostmireContext::instance();
}

// Fetched from the context on every call. The grid, the dashboard and the message preview use it
// on the window's thread, while the read refresh takes only its file name and opens a connection
// of its own.
QSqlDatabase statsDb()
{
    return PostmireContext::connection(PostmireContext::CONN_HISTORYSTATS);
}

using widgetsetup::restoreCursor;

// The counts in bold, each in the colour of what it counts.
class HistoryGridStyle : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only columns at or after DaSpedire are restyled, so this relies on the count columns coming
    // last in the model's numbering. All of them are bold, four take the dashboard colours and any
    // other, DaSpedire included, is black. Every other column and role goes to the source model
    // unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int c = index.column();
        if (c >= MailingHistoryModel::DaSpedire) {
            if (role == Qt::ForegroundRole) {
                switch (c) {
                case MailingHistoryModel::Inviate:
                    return HistoryDashboardPanel::sentColour();
                case MailingHistoryModel::Fallite:
                    return HistoryDashboardPanel::failedColour();
                case MailingHistoryModel::Rimaste:
                    return HistoryDashboardPanel::leftColour();
                case MailingHistoryModel::Lette:
                    return HistoryDashboardPanel::readColour();
                default:
                    return QColor(Qt::black);
                }
            }
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

frmHistory::frmHistory(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMinimumSize(11370 / TwipsPerPixel, 8010 / TwipsPerPixel);
    resize(11370 / TwipsPerPixel, 8010 / TwipsPerPixel);

    rctUP = named(new Rectangle(this), "rctUP");
    // 990 / 15 gives a 66-pixel band.
    rctUP->setFixedHeight(990 / TwipsPerPixel);
    rctUP->setGradientColor1(QColor(0xFF, 0xFF, 0xFF));
    rctUP->setGradientColor2(QColor(0xE4, 0xE8, 0xEE));
    LogoForm = named(new QLabel(rctUP), "LogoForm");
    LogoForm->setFixedSize(56, 56);
    LogoForm->setPixmap(HistoryIcons::pixmap(HistoryIcons::Kind::History, 48));
    LogoForm->setAlignment(Qt::AlignCenter);
    lblTitolo = named(new QLabel(QStringLiteral("History"), rctUP), "lblTitolo");
    QFont title = lblTitolo->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.5);
    lblTitolo->setFont(title);
    lblDescrizione = named(new QLabel(rctUP), "lblDescrizione");
    auto* top = new QHBoxLayout(rctUP);
    top->setContentsMargins(6, 4, 6, 4);
    top->addWidget(LogoForm);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitolo);
    texts->addWidget(lblDescrizione);
    texts->addStretch();
    top->addLayout(texts, 1);

    // The view shows the identity proxy, whose rows match the model's one for one, so row numbers
    // taken from the view go straight to m_model->idAt and valueAt.
    picGrd = named(new QWidget(this), "picGrd");
    m_model = new MailingHistoryModel(this);
    auto* style = new HistoryGridStyle(this);
    style->setSourceModel(m_model);
    Grd = named(new QTableView(picGrd), "Grd");
    Grd->setModel(style);
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Contiguous selection keeps the chosen rows in one block, which is what the top and bottom
    // pair from selectedRange describes.
    Grd->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The id column is hidden; ids are read from the model by row instead.
    Grd->setColumnHidden(MailingHistoryModel::Id, true);
    Grd->verticalHeader()->setDefaultSectionSize(20);
    Grd->verticalHeader()->setVisible(false);
    Grd->horizontalHeader()->setStretchLastSection(true);
    Grd->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both are filtered because key releases arrive at the view and mouse releases at its
    // viewport.
    Grd->installEventFilter(this);
    Grd->viewport()->installEventFilter(this);
    PicChart = new HistoryDashboardPanel(picGrd);
    PicHoriz = named(new QWidget(picGrd), "PicHoriz");
    // 90 / 15 gives a 6-pixel strip between the grid and the dashboard.
    PicHoriz->setFixedHeight(90 / TwipsPerPixel);
    PicHoriz->setAutoFillBackground(true);
    auto* middle = new QVBoxLayout(picGrd);
    middle->setContentsMargins(1, 1, 1, 1);
    middle->setSpacing(0);
    middle->addWidget(Grd, 1);
    middle->addWidget(PicHoriz);
    middle->addWidget(PicChart);

    rctDW = named(new Rectangle(this), "rctDW");
    // 555 / 15 gives a 37-pixel bottom band.
    rctDW->setFixedHeight(555 / TwipsPerPixel);
    Prg = named(new ProgressLucid(rctDW), "Prg");
    Prg->setFixedHeight(18);
    // 0 to 100 only until the first read refresh, which sets the range from the reported totals.
    Prg->setRange(0, 100);
    cmdRefreshRead = named(new QPushButton(QStringLiteral("Aggiorna letture"), rctDW), "cmdRefreshRead");
    cmdDelAll = named(new QPushButton(QStringLiteral("Elimina tutto"), rctDW), "cmdDelAll");
    cmdSelDesel = named(new QPushButton(bVAR::hysSelTutti, rctDW), "cmdSelDesel");
    auto* bottom = new QHBoxLayout(rctDW);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(Prg, 1);
    bottom->addWidget(cmdRefreshRead);
    bottom->addWidget(cmdDelAll);
    bottom->addWidget(cmdSelDesel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(5);
    outer->addWidget(rctUP);
    auto* pad = new QHBoxLayout;
    pad->setContentsMargins(5, 0, 5, 0);
    pad->addWidget(picGrd);
    outer->addLayout(pad, 1);
    outer->addWidget(rctDW);

    // The pop-up commands, hosted by "Dks" so their keyed captions reach them.
    Dks = new QObject(this);
    Dks->setObjectName(QStringLiteral("Dks"));
    mnuPop = named(new QMenu(this), "mnuPop");
    // Each pair gives the action's object name, which is also the key handed to Dks_CommandClick,
    // and its default caption.
    const std::pair<const char*, const char*> commands[] = {{"cmdViewMaps", "View Maps"},
                                                            {"cmdErrori", "Visualizza invii falliti"},
                                                            {"cmdReportAnalitico", "Report analitico"},
                                                            {"cmdReportRiassuntivo", "Report riassuntivo"},
                                                            {"cmdMessage", "Visualizza il messaggio inviato"},
                                                            {"cmdDel", "Elimina invio"}};
    for (const auto& [id, caption] : commands) {
        auto* a = new QAction(QString::fromUtf8(caption), Dks);
        a->setObjectName(QString::fromLatin1(id));
        const QString key = QString::fromLatin1(id);
        connect(a, &QAction::triggered, this, [this, key] { Dks_CommandClick(key); });
        mnuPop->addAction(a);
        // A separator follows the message command, so the delete command stands apart at the
        // bottom.
        if (key == QLatin1String("cmdMessage"))
            mnuPop->addSeparator();
    }

    connect(cmdRefreshRead, &QPushButton::clicked, this, &frmHistory::cmdRefreshRead_Click);
    connect(cmdDelAll, &QPushButton::clicked, this, &frmHistory::cmdDelAll_Click);
    connect(cmdSelDesel, &QPushButton::clicked, this, &frmHistory::cmdSelDesel_Click);
    // For a scroll area such as the table, the requested position is in viewport coordinates, so
    // it is mapped through the viewport to global ones.
    connect(Grd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showPopup(Grd->viewport()->mapToGlobal(pos)); });

    // Other code reaches the window through this registration; the destructor clears it.
    ctx().views.history = this;
    // Runs after every widget and every action under Dks exists, so each keyed caption has its
    // target.
    WindowTextsUi::apply(this);
    // Load: the grid, the colours, the toggle; closable from now on.
    AggiornaGrid();
    PicChart->applyColours();
    cmdSelDesel->setText(bVAR::hysSelTutti);
    POSSO_CHIUDERE = true;
}

frmHistory::~frmHistory()
{
    // Compared first so that a window registered later is not unregistered by this one.
    if (ctx().views.history == this)
        ctx().views.history = nullptr;
}

int frmHistory::showHistory()
{
    // Modal: returns the dialog result once the window is hidden.
    return exec();
}

void frmHistory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        // The first showing is centred on the screen; later ones keep the place.
        m_placed = true;
        // screen() can be null, in which case the window stays where it is.
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // The dashboard colours are applied again at every showing.
    PicChart->applyColours();
    // The flag is consumed: it is cleared after one reload, so later showings without a new
    // request keep the grid as it is.
    if (AggiornaGrilia) {
        AggiornaGrid();
        AggiornaGrilia = false;
    }
}

void frmHistory::reject()
{
    // Neither Esc nor the close box hides the window while a refresh or a
    // deletion runs.
    if (!POSSO_CHIUDERE || m_refreshing)
        return;
    QDialog::reject();
}

// Headings are set from bVAR on every reload, so a language change shows on the next one. The wait
// cursor is restored before any message, and a failed reload skips every step after the error
// dialog.
void frmHistory::AggiornaGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->setHeadings({bVAR::hysGridDataInizio, bVAR::hysGridOraInizio, bVAR::hysGridDataFine, bVAR::hysGridOraFine,
                          bVAR::hysGridAccount, bVAR::hysGridMittente, bVAR::hysGridTotali, bVAR::hysGridInviati,
                          bVAR::hysGridFalliti, bVAR::hysGridRimasti, bVAR::hysGridLetti});
    const bool ok = m_model->reload(statsDb());
    restoreCursor();
    if (!ok) {
        bMessage::ShowError(QStringLiteral("frmHistory"), QStringLiteral("AggiornaGrid()"), 0, 0, m_model->lastError());
        return;
    }
    Grd->resizeColumnsToContents();
    // Every reload leaves the newest mailing alone selected.
    if (m_model->rowCount() > 0)
        selectRows(0, 0);
    else
        Grd->selectionModel()->clear();
    // The toggle goes back to select-all and the dashboard follows the new single-row selection,
    // or shows zeros on an empty grid.
    resetToggle();
    AggiornaChart();
}

// Sets the current index to column 0 of first without touching the selection, then replaces the
// selection with the block from that cell to the last column of last. The current row matters
// because selectedRange starts from it.
void frmHistory::selectRows(int first, int last)
{
    QItemSelectionModel* sel = Grd->selectionModel();
    const QModelIndex a = Grd->model()->index(first, 0);
    const QModelIndex b = Grd->model()->index(last, Grd->model()->columnCount() - 1);
    sel->setCurrentIndex(a, QItemSelectionModel::NoUpdate);
    sel->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
}

// Starts from the current row and widens to every selected row; for example, with row 2 current
// and rows 2 to 5 selected, the result is (2, 5). The current row is always inside the result,
// even when it is not selected.
std::optional<std::pair<int, int>> frmHistory::selectedRange() const
{
    const QModelIndex current = Grd->currentIndex();
    if (!current.isValid() || m_model->rowCount() == 0)
        return std::nullopt;
    int top = current.row(), bottom = current.row();
    for (const QModelIndex& i : Grd->selectionModel()->selectedRows()) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
    }
    return std::pair{top, bottom};
}

// Gives none when no row is current or the current row lies past the end of the model.
std::optional<qint64> frmHistory::currentMailingId() const
{
    const QModelIndex current = Grd->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return std::nullopt;
    return m_model->idAt(current.row());
}

void frmHistory::AggiornaChart()
{
    const auto range = selectedRange();
    // The toggle is usable only when some row is current and no read refresh runs.
    cmdSelDesel->setEnabled(range.has_value() && !m_refreshing);
    if (!range) {
        // Nothing chosen (an empty history): zeros everywhere.
        PicChart->show({});
        return;
    }
    try {
        // compute gets the ids of the top and bottom selected rows; a single selected row passes
        // the same id twice.
        PicChart->show(HistoryDashboard::compute(statsDb(), m_model->idAt(range->first), m_model->idAt(range->second)));
    } catch (const platform::DatabaseError& e) {
        // Any wait cursor is restored before the error dialog so the pointer is usable in it.
        restoreCursor();
        bMessage::ShowError(QStringLiteral("frmHistory"), QStringLiteral("AggiornaChart()"), 0, 0, e.text());
    }
}

void frmHistory::resetToggle()
{
    m_toggleAll = false;
    cmdSelDesel->setText(bVAR::hysSelTutti);
}

// With 5 rows, the first press selects rows 0 to 4 and switches the caption to deselect-all; the
// next press goes back to row 0 alone and the select-all caption. An empty grid ignores the press.
void frmHistory::cmdSelDesel_Click()
{
    if (m_model->rowCount() == 0)
        return;
    if (m_toggleAll) {
        selectRows(0, 0);
        resetToggle();
    } else {
        selectRows(0, m_model->rowCount() - 1);
        cmdSelDesel->setText(bVAR::hysDeselTutti);
        m_toggleAll = true;
    }
    AggiornaChart();
}

// Every key or mouse release on the grid resets the toggle and recomputes the dashboard, even when
// the selection did not change. The event is not consumed here; the base filter decides.
bool frmHistory::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Grd || watched == Grd->viewport()) &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)) {
        resetToggle();
        AggiornaChart();
    }
    return QDialog::eventFilter(watched, event);
}

void frmHistory::showPopup(const QPoint& globalPos)
{
    if (m_model->rowCount() == 0)
        return;
    // A right-click on a row outside the selection takes that row alone.
    const QModelIndex at = Grd->indexAt(Grd->viewport()->mapFromGlobal(globalPos));
    // The row is tested with the root index as parent, since the table is flat.
    if (at.isValid() && !Grd->selectionModel()->isRowSelected(at.row(), QModelIndex())) {
        selectRows(at.row(), at.row());
        resetToggle();
        AggiornaChart();
    }
    const auto range = selectedRange();
    // The menu opens only when exactly one row is selected; a selection of several rows shows
    // nothing.
    if (!range || range->first != range->second)
        return;
    mnuPop->popup(globalPos);
}

// Does nothing without a current mailing. cmdErrori depends on the opener given through
// setDetailsOpener and is ignored when none was set. cmdDel only raises the yes/no question keyed
// by HISTORY_DelRiga; this method deletes nothing itself.
void frmHistory::Dks_CommandClick(const QString& id)
{
    const std::optional<qint64> mailing = currentMailingId();
    if (!mailing)
        return;
    if (id == QLatin1String("cmdViewMaps")) {
        showMap();
    } else if (id == QLatin1String("cmdErrori")) {
        if (m_details)
            m_details(*mailing, this);
    } else if (id == QLatin1String("cmdDel")) {
        QAction* del = Dks->findChild<QAction*>(QStringLiteral("cmdDel"));
        QString title = del ? del->text() : QString();
        // The & that marks a keyboard shortcut in a caption is stripped so the text can serve as a
        // title.
        title.remove(u'&');
        bMessage::ShowMessageYesNo(ConfirmedActions::HISTORY_DelRiga, title, bVAR::Attenzione, bVAR::hysDelOne,
                                   QStringLiteral("Postmire"), 1, 6);
    } else if (id == QLatin1String("cmdMessage")) {
        showMessage();
    } else if (id == QLatin1String("cmdReportAnalitico")) {
        VisualReport(0);
    } else if (id == QLatin1String("cmdReportRiassuntivo")) {
        VisualReport(1);
    }
}

void frmHistory::showMessage()
{
    // The preview window is created once and reused; the QPointer makes it be created again if it
    // was deleted. Its fields are emptied first, so a mailing without a message row shows nothing
    // left from the previous one.
    const qint64 id = currentMailingId().value_or(0);
    if (!m_preview)
        m_preview = new frmAnteprima(this);
    m_preview->PrevFile.clear();
    m_preview->Oggetto.clear();
    m_preview->Messaggio.clear();
    m_preview->Allegati.clear();
    try {
        QSqlQuery q = platform::Database::exec(statsDb(), HistoryQueries::MessageOf, {id});
        if (q.next()) {
            m_preview->Oggetto = q.value(0).toString();
            m_preview->Messaggio = q.value(1).toString();
            // The first query is finished before the attachment query runs on the same connection.
            q.finish();
            QSqlQuery a = platform::Database::exec(statsDb(), HistoryQueries::AttachmentsOf, {id});
            const QLocale locale;
            // Each attachment adds name(size Mb) with the size in megabytes at two decimals in the
            // local format; for example 1572864 bytes gives 1.50, so name(1.50Mb) followed by a
            // space.
            while (a.next())
                m_preview->Allegati += a.value(0).toString() + QStringLiteral("(") +
                                       locale.toString(a.value(1).toDouble() / 1024.0 / 1024.0, 'f', 2) +
                                       QStringLiteral("Mb) ");
        }
    } catch (const platform::DatabaseError& e) {
        bMessage::ShowError(QStringLiteral("frmHistory"), QStringLiteral("Dks_CommandClick()"), 0, 0, e.text());
        // On a database error the preview is not shown.
        return;
    }
    m_preview->exec();
}

void frmHistory::showMap()
{
    const QModelIndex current = Grd->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // A new map window is built for each call; its fields are filled before Form_Load, which is
    // called explicitly before exec.
    frmMaps map(this);
    map.IdHistory = double(m_model->idAt(row));
    map.nDestTotali = m_model->valueAt(row, MailingHistoryModel::DaSpedire).toDouble();
    map.nDestInviati = m_model->valueAt(row, MailingHistoryModel::Inviate).toDouble();
    map.nDestFalliti = m_model->valueAt(row, MailingHistoryModel::Fallite).toDouble();
    map.nDestRimasti = m_model->valueAt(row, MailingHistoryModel::Rimaste).toDouble();
    map.nDestLetti = m_model->valueAt(row, MailingHistoryModel::Lette).toDouble();
    map.Form_Load();
    map.exec();
}

void frmHistory::VisualReport(int kind)
{
    const std::optional<qint64> id = currentMailingId();
    // Report kinds other than 0 and 1 are ignored, as is a call with no current mailing.
    if (!id || (kind != 0 && kind != 1))
        return;
    MailingReportView::show(kind, *id, this);
}

void frmHistory::cmdDelAll_Click()
{
    QString title = cmdDelAll->text();
    title.remove(u'&');
    // Only the yes/no question keyed by HISTORY_DelAll is raised here; the title is the button
    // caption without its &.
    bMessage::ShowMessageYesNo(ConfirmedActions::HISTORY_DelAll, title, bVAR::Attenzione, bVAR::hysDelAll,
                               QStringLiteral("Postmire"), 1, 6);
}

void frmHistory::cmdRefreshRead_Click()
{
    // Without a Tracking host in the servers file, the user is warned and nothing changes.
    const QString base = platform::ServersIni::host(QStringLiteral("Tracking"));
    if (base.isEmpty()) {
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::hysTrackingNonConfigurato,
                              QStringLiteral("Postmire"), 3, 6, this);
        return;
    }
    // The database file name and the folder are copied into plain strings for the worker, which
    // opens its own connection instead of using this one.
    const QString statsFile = statsDb().databaseName();
    const QString historyFolder = ctx().PATH_HISTORY;
    // From here until the end, reject refuses to close and the three buttons stay off.
    m_refreshing = true;
    POSSO_CHIUDERE = false;
    for (QPushButton* b : {cmdRefreshRead, cmdDelAll, cmdSelDesel})
        b->setEnabled(false);
    // A range of 0 to 1 at 0 shows an empty bar until the first progress report sets the real
    // total.
    Prg->setRange(0, 1);
    Prg->setValue(0);
    QStringList errors;
    // runOnWorker runs a nested event loop, so the window may be deleted before it returns; the
    // QPointer lets every later step check for that.
    QPointer<frmHistory> self(this);
    // errors is captured by reference and read only after runOnWorker returns, which happens after
    // the thread has ended.
    runOnWorker([&errors, self, statsFile, historyFolder, base] {
        // Its own connection and client: the requests never hold up the window.
        const QString conn = QStringLiteral("read-refresh-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            // The inner scope destroys the client, the tracking object and the database handle
            // before the connection is closed by name below.
            platform::HttpClient http;
            ReadTracking tracking(http, base, historyFolder);
            try {
                QSqlDatabase db = platform::Database::openExisting(statsFile, conn);
                // Each progress report is posted to the window's thread. The posted call checks
                // the pointer again because it may run after the window is gone.
                errors = tracking.refreshAll(db, [self](int done, int total) {
                    QMetaObject::invokeMethod(
                        self,
                        [self, done, total] {
                            if (!self)
                                return;
                            self->Prg->setRange(0, total);
                            self->Prg->setValue(done);
                        },
                        Qt::QueuedConnection);
                });
            } catch (const platform::DatabaseError& e) {
                // A failure to open the database becomes one entry in the same error list.
                errors << e.text();
            }
        }
        platform::Database::close(conn);
    });
    // If the window was deleted during the wait, none of its members is touched.
    if (!self)
        return;
    m_refreshing = false;
    for (QPushButton* b : {cmdRefreshRead, cmdDelAll, cmdSelDesel})
        b->setEnabled(true);
    // Reloading shows the new read counts and, when it succeeds, selects row 0 alone again.
    AggiornaGrid();
    // The bar is emptied; its range stays at the last reported total.
    Prg->setValue(0);
    restoreCursor();
    // One error dialog per mailing whose counts could not be read.
    for (const QString& e : std::as_const(errors))
        bMessage::ShowError(QStringLiteral("frmHistory"), QStringLiteral("GetMessaggiLetti400()"), 0, 0, e);
    // Closing is allowed again only after every error dialog has been shown.
    POSSO_CHIUDERE = true;
    emit readRefreshFinished();
}
