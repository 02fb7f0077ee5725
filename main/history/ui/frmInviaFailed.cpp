/*
 * Shows the recipients of one mailing from its own detail database in the history folder, opened
 * under a single fixed connection name and loaded into a MailingDetailModel. AggiornaLista closes
 * that connection and reopens it for the current IdHistory when the window is built and at every
 * showing; closeDetail empties the model and closes it on close and destruction. The buttons copy
 * refused recipients to the block list on the data connection, export a CSV on a worker thread
 * with its own connection, or run a geolocation pass over HTTP on a worker while the grid
 * refreshes now and then. setBusy and m_possoChiudere keep the window open while these run.
 */
#include "main/history/ui/frmInviaFailed.h"

#include "common/ui/Rectangle.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "main/frame/ConfirmedActions.h"
#include "main/frame/PostmireContext.h"
#include "main/history/DetailExport.h"
#include "main/history/IpGeolocation.h"
#include "main/history/MailingDetailModel.h"
#include "main/history/RefusedRecipients.h"
#include "main/history/ui/HistoryIcons.h"
#include "main/history/ui/WorkerRun.h"
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Sizes below are twips divided by this with integer division: the window is 810 pixels wide, at
// least 466 high (7000 / 15) and starts at 507 (7005 / 15 + 40).
constexpr int TwipsPerPixel = 15;

using widgetsetup::named;

PostmireContext& ctx()
{
    return PostmireContext::instance();
}

// The same name serves every mailing, so only one detail database is open at a time and each
// reload must close it before opening another.
QString detailConnection()
{
    return QString::fromLatin1(PostmireContext::CONN_HISTORYDETAIL);
}

using widgetsetup::restoreCursor;

} // namespace

frmInviaFailed::frmInviaFailed(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInviaFailed"));
    setWindowTitle(QStringLiteral(" Details"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(12150 / TwipsPerPixel, 7000 / TwipsPerPixel);
    resize(12150 / TwipsPerPixel, 7005 / TwipsPerPixel + 40);

    rctUP = named(new Rectangle(this), "rctUP");
    rctUP->setFixedHeight(990 / TwipsPerPixel);
    rctUP->setGradientColor1(QColor(0xFF, 0xFF, 0xFF));
    rctUP->setGradientColor2(QColor(0xE4, 0xE8, 0xEE));
    LogoForm = named(new QLabel(rctUP), "LogoForm");
    // 840 / 15 gives a 56-pixel square around the 48-pixel icon.
    LogoForm->setFixedSize(840 / TwipsPerPixel, 840 / TwipsPerPixel);
    LogoForm->setPixmap(HistoryIcons::pixmap(HistoryIcons::Kind::Details, 48));
    LogoForm->setAlignment(Qt::AlignCenter);
    lblTitle = named(new QLabel(QStringLiteral("Dettaglio invio"), rctUP), "lblTitle");
    QFont title = lblTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.5);
    lblTitle->setFont(title);
    lblDescr = named(new QLabel(rctUP), "lblDescr");
    auto* top = new QHBoxLayout(rctUP);
    top->setContentsMargins(6, 4, 6, 4);
    top->addWidget(LogoForm);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblDescr);
    texts->addStretch();
    top->addLayout(texts, 1);

    picGrd = named(new QWidget(this), "picGrd");
    picGrd->setAutoFillBackground(true);
    QPalette grey = picGrd->palette();
    grey.setColor(QPalette::Window, QColor(0xD0, 0xD0, 0xD0));
    picGrd->setPalette(grey);
    m_model = new MailingDetailModel(this);
    Grd = named(new QTableView(picGrd), "Grd");
    Grd->setModel(m_model);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->verticalHeader()->setDefaultSectionSize(20);
    Grd->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grd->verticalHeader()->setVisible(false);
    // Holds the keyed headings of columns 4 to 13; never shown.
    GRD_LANG = named(new QTableWidget(1, 14, picGrd), "GRD_LANG");
    GRD_LANG->hide();
    auto* g = new QVBoxLayout(picGrd);
    g->setContentsMargins(1, 1, 1, 1);
    g->addWidget(Grd);

    rctDW = named(new Rectangle(this), "rctDW");
    // 780 / 15 gives a 52-pixel band; the buttons are at least 615 / 15 = 41 pixels high.
    rctDW->setFixedHeight(780 / TwipsPerPixel);
    cmdGeolocalizza = named(new QPushButton(QStringLiteral("Geolocalizza tutti i contatti"), rctDW), "cmdGeolocalizza");
    cmdSpostaInBlockList = named(new QPushButton(QStringLiteral("Sposta in block list i contatti falliti"), rctDW),
                                 "cmdSpostaInBlockList");
    cmdExport = named(new QPushButton(QStringLiteral("Export CSV"), rctDW), "cmdExport");
    cmdAnnulla = named(new QPushButton(QStringLiteral("Chiudi"), rctDW), "cmdAnnulla");
    // Export starts off and is turned on by AggiornaLista only when rows are loaded.
    cmdExport->setEnabled(false);
    for (QPushButton* b : {cmdGeolocalizza, cmdSpostaInBlockList, cmdExport, cmdAnnulla})
        b->setMinimumHeight(615 / TwipsPerPixel);
    auto* bottom = new QHBoxLayout(rctDW);
    bottom->setContentsMargins(5, 5, 5, 5);
    bottom->addWidget(cmdGeolocalizza);
    bottom->addWidget(cmdSpostaInBlockList);
    bottom->addWidget(cmdExport);
    bottom->addStretch();
    bottom->addWidget(cmdAnnulla);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(5);
    outer->addWidget(rctUP);
    auto* pad = new QHBoxLayout;
    pad->setContentsMargins(5, 0, 5, 0);
    pad->addWidget(picGrd);
    outer->addLayout(pad, 1);
    outer->addWidget(rctDW);

    // Calls the base reject directly, so the m_possoChiudere check is skipped; during a pass,
    // setBusy disables this button instead.
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        closeDetail();
        hide();
        setResult(QDialog::Rejected);
        QDialog::reject();
    });
    connect(cmdSpostaInBlockList, &QPushButton::clicked, this, &frmInviaFailed::cmdSpostaInBlockList_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmInviaFailed::cmdExport_Click);
    connect(cmdGeolocalizza, &QPushButton::clicked, this, &frmInviaFailed::cmdGeolocalizza_Click);

    WindowTextsUi::apply(this);
    // The title's key is spelt "lbltitle".
    for (const WindowTexts::Entry& e : WindowTexts::textsOf(objectName())) {
        // Only a caption entry for that key with non-empty text is used; when several match, the
        // last one wins.
        if (e.target.kind == WindowTextTarget::Kind::Caption && e.target.object == QLatin1String("lbltitle") &&
            !e.text.isEmpty())
            lblTitle->setText(e.text);
    }
    // The caption and the export button never change.
    setWindowTitle(QStringLiteral(" Details"));
    cmdExport->setText(QStringLiteral("Export CSV"));
    // The list is loaded here and again at each showing by showEvent.
    AggiornaLista();
    // Closing is refused until this point.
    m_possoChiudere = true;
}

frmInviaFailed::~frmInviaFailed()
{
    // The model is emptied and the detail connection closed when the window is destroyed.
    closeDetail();
}

int frmInviaFailed::showMailing(qint64 id, QWidget* owner)
{
    // Set before exec so the reload in showEvent loads this mailing.
    IdHistory = id;
    // Modal over its opener (the history or the send window), then back
    // under the window that keeps it for the run.
    QWidget* keeper = parentWidget();
    // Passing the current window flags keeps it a dialog window, since setParent without them
    // resets the flags.
    if (owner && owner != keeper)
        setParent(owner, windowFlags());
    const int result = exec();
    // Returned to its keeper afterwards, only when it was moved.
    if (owner && owner != keeper)
        setParent(keeper, windowFlags());
    return result;
}

void frmInviaFailed::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reloads on every showing, so the list always follows the current IdHistory.
    AggiornaLista();
}

void frmInviaFailed::closeDetail()
{
    // The model is emptied before the connection closes, so nothing in it still reads from that
    // connection.
    m_model->clear();
    platform::Database::close(detailConnection());
}

void frmInviaFailed::AggiornaLista()
{
    // The block-list button is turned on again at every load.
    cmdSpostaInBlockList->setEnabled(true);
    closeDetail();
    const QString path = ConfirmedActions::detailDatabasePath(ctx().PATH_HISTORY, IdHistory);
    // Opened only for a positive id whose file exists; otherwise the grid stays empty but still
    // gets its headings and hidden columns.
    if (IdHistory > 0 && QFileInfo(path).isFile()) {
        try {
            platform::Database::openExisting(path, detailConnection());
            // A failed load is turned into a DatabaseError, so the one handler closes the
            // connection and reports it.
            if (!m_model->load(detailConnection()))
                throw platform::DatabaseError(path, QString(), m_model->lastError());
        } catch (const platform::DatabaseError& e) {
            closeDetail();
            restoreCursor();
            bMessage::ShowError(QStringLiteral("frmInviaFailed"), QStringLiteral("AggiornaLista()"), 0, 0, e.text());
        }
    }
    m_model->setHeading(3, QStringLiteral("Email"));
    for (int c = 4; c <= 13; ++c) {
        QTableWidgetItem* item = GRD_LANG->horizontalHeaderItem(c);
        // Headings of columns 4 to 13 come from the hidden GRD_LANG header; a column with no
        // header item gets an empty heading.
        m_model->setHeading(c, item ? item->text() : QString());
    }
    const char* fixed[] = {"Reg. code", "Zip", "Country code", "Country name"};
    // Columns 14 to 17 take fixed headings; for example, column 16 takes fixed[2], Country code.
    for (int c = 14; c <= 17; ++c)
        m_model->setHeading(c, QString::fromLatin1(fixed[c - 14]));
    // Columns 0, 1, 2 and 9 are hidden after every load.
    for (int c : {0, 1, 2, 9})
        Grd->setColumnHidden(c, true);
    Grd->setColumnWidth(3, 220);
    Grd->setColumnWidth(5, 220);
    cmdExport->setEnabled(m_model->rowCount() > 0);
}

void frmInviaFailed::setBusy(bool busy)
{
    // Export is not in this list; its callers turn it off and on themselves.
    for (QPushButton* b : {cmdGeolocalizza, cmdSpostaInBlockList, cmdAnnulla})
        b->setEnabled(!busy);
    m_possoChiudere = !busy;
    // Every busy call pushes a wait cursor and every idle call restores one, so the calls must
    // come in pairs.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        restoreCursor();
}

void frmInviaFailed::reject()
{
    // The close box and Esc: not while a geolocation pass runs.
    if (!m_possoChiudere)
        return;
    // Like the Close button, closing releases the detail connection.
    closeDetail();
    QDialog::reject();
}

void frmInviaFailed::cmdSpostaInBlockList_Click()
{
    // false asks Qt for the named connection without opening it, so a closed detail database is
    // caught by the isOpen test below.
    const QSqlDatabase detail = QSqlDatabase::database(detailConnection(), false);
    const QSqlDatabase list = PostmireContext::connection(PostmireContext::CONN_DATA);
    // The copy runs on this thread; setBusy only blocks the buttons and shows the wait cursor
    // meanwhile.
    setBusy(true);
    QString error;
    if (!detail.isOpen()) {
        error = QStringLiteral("No detail database is open for mailing %1").arg(IdHistory);
    } else {
        try {
            RefusedRecipients::copyToBlockList(detail, list);
        } catch (const platform::DatabaseError& e) {
            error = e.text();
        }
    }
    setBusy(false);
    if (!error.isEmpty()) {
        bMessage::ShowError(QStringLiteral("frmInviaFailed"), QStringLiteral("cmdSpostaInBlockList_Click()"), 0, 0,
                            error);
        // On failure the block list is not opened and the label is not refreshed.
        return;
    }
    // The main window shows the block list with its new count.
    if (m_openBlockList)
        m_openBlockList();
    // The groups view is refreshed only when one is registered in the context.
    if (GroupViews* groups = ctx().views.groups)
        groups->refreshBlockListLabel();
    bMessage::ShowMessage(bVAR::Esito, bVAR::Esito, bVAR::ElaborazioneEseguita, QStringLiteral("Postmire"), 3, 6);
}

void frmInviaFailed::cmdExport_Click()
{
    QFileDialog dialog(this, QStringLiteral("Export CSV"));
    dialog.setObjectName(QStringLiteral("CDL"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("File CSV (*.csv)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The export reads the file behind the detail connection through a connection opened on the
    // worker.
    const QString source = QSqlDatabase::database(detailConnection(), false).databaseName();
    setBusy(true);
    // Export stays off during the pass, since setBusy leaves it alone.
    cmdExport->setEnabled(false);
    DetailExport::Result result;
    // result is written on the worker and read only after runOnWorker returns.
    runOnWorker([&result, source, path] {
        const QString conn = QStringLiteral("detail-export");
        try {
            const QSqlDatabase db = platform::Database::openExisting(source, conn);
            result = DetailExport::write(db, path);
        } catch (const platform::DatabaseError& e) {
            result.error = e.text();
        }
        // Closed by its fixed name whether the write worked or not.
        platform::Database::close(conn);
    });
    setBusy(false);
    cmdExport->setEnabled(m_model->rowCount() > 0);
    if (!result.ok) {
        // The failure text is the bVAR message followed by the error from the export.
        bMessage::ShowMessage(lblTitle->text(), bVAR::Attenzione, bVAR::hysExportFallito + result.error,
                              QStringLiteral("Postmire"), 1, 6);
        return;
    }
    bMessage::ShowMessage(lblTitle->text(), bVAR::Esito, bVAR::ElaborazioneEseguita, QStringLiteral("Postmire"), 3, 6);
}

void frmInviaFailed::cmdGeolocalizza_Click()
{
    // Nothing happens on an empty list; a missing Geolocation host only raises a warning.
    if (m_model->rowCount() == 0)
        return;
    const QString base = platform::ServersIni::host(QStringLiteral("Geolocation"));
    if (base.isEmpty()) {
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::hysGeoNonConfigurato,
                              QStringLiteral("Postmire"), 3, 6, this);
        return;
    }
    const QString source = QSqlDatabase::database(detailConnection(), false).databaseName();
    setBusy(true);
    IpGeolocation::PassResult result;
    QPointer<frmInviaFailed> self(this);
    // The timer is shared with the progress callback through a pointer, so it lives as long as
    // that callback.
    auto shown = std::make_shared<QElapsedTimer>();
    shown->start();
    runOnWorker([&result, self, source, base, shown] {
        platform::HttpSession http;
        IpGeolocation::Pass pass(http, base);
        result = pass.run(source, [self, shown](qint64 done, qint64 total) {
            // The list shows the written rows now and then, not at every row.
            if (done != total && shown->elapsed() < 700)
                return;
            // Reports are posted at most about every 700 ms, plus the last one: with reports at
            // 100, 400 and 750 ms, only the one at 750 ms posts, and then the clock restarts. The
            // posted call checks the window pointer before refreshing.
            shown->restart();
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self)
                        self->m_model->refreshValues();
                },
                Qt::QueuedConnection);
        });
    });
    // If the window was deleted during the wait, nothing more is done.
    if (!self)
        return;
    // One last refresh shows every row the pass wrote before the buttons come back.
    m_model->refreshValues();
    setBusy(false);
    if (!result.error.isEmpty())
        bMessage::ShowError(QStringLiteral("frmInviaFailed"), QStringLiteral("cmdGeolocalizza_Click()"), 0, 0,
                            result.error);
    // Emitted even when the pass reported an error.
    emit geolocationFinished();
}
