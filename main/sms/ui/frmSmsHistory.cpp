/*
 * Shows the SMS campaign history in two stacked read-only grids: campaigns on top and, below them,
 * the messages of the current campaign, both fed by SQL query models on the history database. Each
 * showing and each deletion runs Form_Activate, which requeries the campaigns, lays out their
 * columns and loads the messages of the first row. Moving the current campaign row requeries the
 * messages through showMessages. The two delete commands ask first, clear both models, delete one
 * or all campaigns through SmsHistory with the launcher from the services, and then reload.
 */
#include "main/sms/ui/frmSmsHistory.h"

#include "common/ui/Rectangle.h"
#include "common/ui/Splitter.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/sms/SmsHistory.h"
#include "main/sms/SmsLaunch.h"
#include "main/sms/SmsTexts.h"
#include "main/sms/ui/SmsHistoryModels.h"
#include "main/sms/ui/SmsTask.h"
#include "main/sms/ui/SmsWindowParts.h"
#include "platform/Database.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString DesignTitle = QStringLiteral("Cronologia e pinificazione invii SMS");

// Shared grid setup: whole-row single selection, no editing, no row header, 20-pixel rows.
QTableView* grid(QWidget* parent, const char* name)
{
    auto* v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(20);
    return v;
}

} // namespace

// Sizes are written as divisions by 15; for example 11340 / 15 gives 756 and 6000 / 15 gives 400
// pixels. The splitter keeps the campaign grid at least 150 high.
frmSmsHistory::frmSmsHistory(SmsWindowServices services, QWidget* parent) : QDialog(parent), m_s(services.completed())
{
    setObjectName(QStringLiteral("frmSmsHistory"));
    setWindowTitle(DesignTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    resize(11340 / 15, 6000 / 15);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 5, 5);
    layout->addWidget(SmsWindowParts::heading(this, &lblTitle, DesignTitle));
    splH = new Splitter(Qt::Vertical, this);
    splH->setObjectName(QStringLiteral("splH"));
    GridH = grid(splH, "GridH");
    GridD = grid(splH, "GridD");
    splH->setFirstPanel(GridH);
    splH->setSecondPanel(GridD);
    splH->setMinimumFirstPanel(150);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(5, 0, 0, 0);
    body->addWidget(splH, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdEliminaAll = new QPushButton(QStringLiteral("Elimina tutto"), this);
    cmdEliminaAll->setObjectName(QStringLiteral("cmdEliminaAll"));
    cmdEliminaAll->setMinimumSize(2715 / 15, 540 / 15);
    cmdEliminaOne = new QPushButton(QStringLiteral("Elimina"), this);
    cmdEliminaOne->setObjectName(QStringLiteral("cmdEliminaOne"));
    cmdEliminaOne->setMinimumSize(1965 / 15, 540 / 15);
    for (QPushButton* b : {cmdEliminaAll, cmdEliminaOne}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    m_campaigns = new SmsCampaignModel(this);
    m_messages = new SmsMessageModel(this);
    GridH->setModel(m_campaigns);
    GridD->setModel(m_messages);
    // The connection follows setModel because setModel creates the selection model. setQuery later
    // resets the model but keeps that selection model, so the connection lasts. Invalid indexes,
    // such as during a reset, are ignored.
    connect(GridH->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            showMessages(campaignAt(current.row()));
    });
    connect(cmdEliminaOne, &QPushButton::clicked, this, &frmSmsHistory::cmdEliminaOne_Click);
    connect(cmdEliminaAll, &QPushButton::clicked, this, &frmSmsHistory::cmdEliminaAll_Click);
    SmsWindowParts::hideOnEscape(this);
    WindowTextsUi::apply(this);
}

void frmSmsHistory::fail(const char* routine, const QString& text)
{
    SmsTask::show(this, {windowTitle(), QString::fromLatin1(routine), text, 2});
}

void frmSmsHistory::showEvent(QShowEvent* event)
{
    Form_Activate();
    QDialog::showEvent(event);
}

void frmSmsHistory::Form_Activate()
{
    // The query is scrollable in both directions so the model can move back through its rows. If
    // it fails, the error is shown and the grid stays empty.
    QSqlQuery q(m_s.history);
    q.setForwardOnly(false);
    if (!q.exec(SmsHistory::CampaignsSql))
        fail("Form_Activate()", SmsTexts::text("DatabaseError").arg(q.lastError().text()));
    m_campaigns->setQuery(std::move(q));
    setUpCampaignColumns();
    // The messages are requeried even when the id is 0, so the lower grid never keeps the rows of
    // a campaign that is no longer listed.
    const qint64 first = campaignAt(0);
    showMessages(first);
    if (first > 0)
        GridH->selectRow(0);
}

// Reads the id from column 0; an out-of-range row gives 0, which callers treat as no campaign.
qint64 frmSmsHistory::campaignAt(int row) const
{
    if (row < 0 || row >= m_campaigns->rowCount())
        return 0;
    return m_campaigns->data(m_campaigns->index(row, 0), Qt::EditRole).toLongLong();
}

void frmSmsHistory::selectCampaignRow(int row)
{
    GridH->selectRow(row);
    GridH->setCurrentIndex(m_campaigns->index(row, 1));
}

// The campaign id is bound as the single parameter of the messages query.
void frmSmsHistory::showMessages(qint64 campaignId)
{
    QSqlQuery q(m_s.history);
    q.prepare(SmsHistory::MessagesSql);
    q.addBindValue(campaignId);
    if (!q.exec())
        fail("GridH_AfterSelChange()", SmsTexts::text("DatabaseError").arg(q.lastError().text()));
    m_messages->setQuery(std::move(q));
    setUpMessageColumns();
}

// Hides every column, then shows and moves the listed ones in list order. Columns such as the id,
// registration and password stay hidden. Because earlier moves shift the visual positions,
// visualIndex is looked up on each step; for example column 14 goes to slot 0, then column 3 to
// slot 1.
void frmSmsHistory::setUpCampaignColumns()
{
    // Table columns: 0 id, 1-2 registration, 3-4 start, 5-6 end, 7 service,
    // 8 type, 9 sender kind, 10 user, 11 password, 12 sender name,
    // 13 sender number, 14 processed, 15 estimate, 16 sent, 17 failed, 18 left.
    const struct
    {
        int column;
        QString caption;
    } shown[] = {{14, bVAR::SmsHisColElaborato},
                 {3, bVAR::SmsHisColDataInvio},
                 {4, bVAR::SmsHisColOraInvio},
                 {5, bVAR::SmsHisColDataFine},
                 {6, bVAR::SmsHisColOraFine},
                 {15, QStringLiteral("SMS ") + bVAR::SmsHisColTotali},
                 {16, QStringLiteral("SMS ") + bVAR::SmsHisColInviati},
                 {17, QStringLiteral("SMS ") + bVAR::SmsHisColFalliti},
                 {18, QStringLiteral("SMS ") + bVAR::SmsHisColRimasti},
                 {12, bVAR::SmsHisColNomeMitt},
                 {13, bVAR::SmsHisColNumeroMitt},
                 {7, bVAR::SmsHisColServizio},
                 {8, bVAR::SmsHisColTipo},
                 {9, bVAR::SmsHisColNomeNumero},
                 {10, QStringLiteral("Username")}};
    QHeaderView* header = GridH->horizontalHeader();
    for (int c = 0; c < m_campaigns->columnCount(); ++c)
        GridH->setColumnHidden(c, true);
    int position = 0;
    for (const auto& s : shown) {
        m_campaigns->setHeaderData(s.column, Qt::Horizontal, s.caption);
        GridH->setColumnHidden(s.column, false);
        header->moveSection(header->visualIndex(s.column), position++);
    }
    GridH->resizeColumnsToContents();
    // Service, type and sender kind are fixed at 80 pixels after the fit to contents.
    for (int c : {7, 8, 9})
        GridH->setColumnWidth(c, 80);
}

void frmSmsHistory::setUpMessageColumns()
{
    // Table columns: 0 id, 1 campaign, 2 date, 3 time, 4 recipient, 5 text,
    // 6 processed, 7 sent, 8 received, 9 error, 10 answer, 11 state.
    const struct
    {
        int column;
        QString caption;
    } shown[] = {{6, bVAR::SmsHisColElaborato},    {2, bVAR::SmsHisColDataInvio}, {3, bVAR::SmsHisColOraInvio},
                 {4, bVAR::SmsHisColDestinatario}, {7, bVAR::SmsHisColInviato},   {9, bVAR::SmsHisColErrore},
                 {10, bVAR::SmsHisColRisposta},    {5, bVAR::SmsHisColTestroSMS}};
    QHeaderView* header = GridD->horizontalHeader();
    for (int c = 0; c < m_messages->columnCount(); ++c)
        GridD->setColumnHidden(c, true);
    int position = 0;
    for (const auto& s : shown) {
        m_messages->setHeaderData(s.column, Qt::Horizontal, s.caption);
        GridD->setColumnHidden(s.column, false);
        header->moveSection(header->visualIndex(s.column), position++);
    }
    GridD->resizeColumnsToContents();
    // The text column is capped at 400 pixels so long texts do not widen the grid.
    GridD->setColumnWidth(5, std::min(GridD->columnWidth(5), 400));
}

void frmSmsHistory::cmdEliminaOne_Click()
{
    if (m_campaigns->rowCount() == 0)
        return;
    if (!SmsTask::ask(this, {windowTitle(), bVAR::SmsHisDelOneTitle, bVAR::SmsHisDelOneMsg, 5}))
        return;
    // With no current row, the first campaign is deleted.
    const int row = GridH->currentIndex().isValid() ? GridH->currentIndex().row() : 0;
    const qint64 id = campaignAt(row);
    SmsLaunch launch = m_s.launch();
    QString error;
    // Both models are cleared before the deletion, and the list is reloaded afterwards whether the
    // deletion worked or not.
    m_campaigns->clear();
    m_messages->clear();
    try {
        if (!SmsHistory(m_s.history).deleteCampaign(id, launch, &error))
            fail("TSK_ButtonClicked()", error);
    } catch (const platform::DatabaseError& e) {
        fail("TSK_ButtonClicked()", SmsTexts::text("DatabaseError").arg(e.text()));
    }
    Form_Activate();
}

void frmSmsHistory::cmdEliminaAll_Click()
{
    if (m_campaigns->rowCount() == 0)
        return;
    if (!SmsTask::ask(this, {windowTitle(), bVAR::SmsHisDelAllTitle, bVAR::SmsHisDelAllMsg, 5}))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SmsLaunch launch = m_s.launch();
    QStringList failures;
    try {
        // Free the lists' read state before the rows go.
        m_campaigns->clear();
        m_messages->clear();
        // deleteAll returns one failure text per problem; they are joined with CRLF into a single
        // box. The wait cursor is restored before that box appears.
        failures = SmsHistory(m_s.history).deleteAll(launch, QDateTime::currentDateTime());
    } catch (const platform::DatabaseError& e) {
        failures << SmsTexts::text("DatabaseError").arg(e.text());
    }
    QApplication::restoreOverrideCursor();
    if (!failures.isEmpty())
        fail("TSK_ButtonClicked()", failures.join(QStringLiteral("\r\n")));
    Form_Activate();
}

// The close is ignored and the window only hidden, so the same object is shown again later.
void frmSmsHistory::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}
