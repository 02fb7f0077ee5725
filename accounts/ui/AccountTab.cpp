/*
 * Implements the flow shared by the account tabs. buildCommon wires the grid's before and after
 * hooks to BeforeRowColChange and AfterRowColChange, and the command buttons to their click
 * routines, while the derived tab supplies the account object through the pure virtual calls.
 * Leaving a row first checks the e-mail and saves the fields, and a refused save keeps the row
 * current; entering a row moves the account object to the row's key and shows it. The window-wide
 * flags ListaInCaricamento, NuovoInCorso and EliminazioneInCorso, raised for a scope by FlagGuard,
 * make the before hook stand aside while code reshapes the list. Save runs a connection test whose
 * outcome comes back in m_chiuso, m_esito and m_errore through closeConnection.
 */
#include "accounts/ui/AccountTab.h"

#include "accounts/LedgeronContext.h"
#include "accounts/MainLayout.h"
#include "accounts/ProviderPresets.h"
#include "accounts/ui/AccountGrid.h"
#include "accounts/ui/Pictures.h"
#include "accounts/ui/TabControl.h"
#include "accounts/ui/frmLog.h"
#include "accounts/ui/frmMain.h"
#include "common/MessageCodes.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "platform/Database.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace ledgeron {

namespace {

// Sets a window flag for the length of a scope, whatever way it is left.
class FlagGuard
{
public:
    // The flag is raised on construction and lowered on destruction, so a thrown exception clears
    // it too; copying is deleted so no second guard can lower it early.
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

using widgetsetup::restoreCursor;

} // namespace

AccountTab::AccountTab(frmMain& main, int index) : QObject(&main), m_main(main), m_index(index)
{
    // The page is taken from the window's tab control here, so that control must already hold a
    // page at index.
    m_page = main.TB->page(index);
}

void AccountTab::buildCommon(const QString& gridName, const QStringList& captions, const QString& prefix)
{
    m_grid = new AccountGrid(gridName, captions, m_page);
    // Turns BeforeRowColChange's cancel flag into the grid's answer, where true lets the move go
    // on. Only clicks and keys reach this hook; grid moveTo calls from code skip it but still emit
    // afterChange.
    m_grid->beforeChange = [this](int oldRow, int oldCol, int newRow, int newCol) {
        bool cancel = false;
        BeforeRowColChange(oldRow, oldCol, newRow, newCol, &cancel);
        return !cancel;
    };
    connect(m_grid, &AccountGrid::afterChange, this, &AccountTab::AfterRowColChange);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { DblClick(); });

    auto button = [this, &prefix](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, m_page);
        // Object names join "cmd", the tab prefix and the name, e.g. prefix Rit and Nuovo give
        // cmdRitNuovo.
        b->setObjectName(QStringLiteral("cmd") + prefix + QLatin1String(name));
        return b;
    };
    cmdNuovo = button("Nuovo", QStringLiteral("Nuovo"));
    cmdElimina = button("Elimina", QStringLiteral("Elimina"));
    cmdSalva = button("Salva", QStringLiteral("Salva e prova"));
    cmdStopTest = button("StopTest", QStringLiteral("Ferma la prova"));
    // Stop test starts hidden and disabled until the running state shows it in place of Save.
    cmdStopTest->hide();
    cmdStopTest->setEnabled(false);
    connect(cmdNuovo, &QPushButton::clicked, this, &AccountTab::cmdNuovo_Click);
    connect(cmdElimina, &QPushButton::clicked, this, &AccountTab::cmdElimina_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &AccountTab::cmdSalva_Click);
    connect(cmdStopTest, &QPushButton::clicked, this, &AccountTab::cmdStopTest_Click);
}

QWidget* AccountTab::makePresetHost(const QString& name, QWidget* parent)
{
    dks = new QWidget(parent);
    dks->setObjectName(name);
    auto* layout = new QHBoxLayout(dks);
    layout->setContentsMargins(0, 0, 0, 0);
    mnuPopNewAccount = new QToolButton(dks);
    mnuPopNewAccount->setObjectName(QStringLiteral("mnuPopNewAccount"));
    mnuPopNewAccount->setText(QStringLiteral("Wizard"));
    mnuPopNewAccount->setToolTip(QStringLiteral("New Account"));
    mnuPopNewAccount->setStatusTip(QStringLiteral("New Account"));
    mnuPopNewAccount->setPopupMode(QToolButton::InstantPopup);
    mnuPopNewAccount->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_presetMenu = new QMenu(mnuPopNewAccount);
    for (const QString& provider : ProviderPresets::providers()) {
        QAction* a = m_presetMenu->addAction(Pictures::provider(provider), ProviderPresets::caption(provider));
        // Each action carries its provider's command id as its object name; the handler maps the
        // id back to a provider and ignores an id that maps to none.
        a->setObjectName(ProviderPresets::commandId(provider));
        // The host's one dispatcher compares the command id.
        connect(a, &QAction::triggered, this, [this, a] {
            const QString chosen = ProviderPresets::providerOfCommand(a->objectName());
            if (!chosen.isEmpty())
                fillPreset(chosen);
        });
    }
    mnuPopNewAccount->setMenu(m_presetMenu);
    layout->addWidget(mnuPopNewAccount);
    return dks;
}

void AccountTab::Carica()
{
    // While the list reloads, the loading flag keeps the hooks from saving or showing rows and
    // screen updates stay off; the scope guard turns updates back on if a step throws.
    FlagGuard loading(m_main.ListaInCaricamento);
    m_grid->setUpdatesEnabled(false);
    auto redraw = qScopeGuard([this] { m_grid->setUpdatesEnabled(true); });
    m_grid->clearRecords();
    QSqlQuery q = records();
    const QString keyName = keyFieldName();
    while (q.next()) {
        // Each record is reached by moving the account object to its key, and its row is filled
        // from that current record: key in column 0, rowCells from column 1, test picture last.
        moveTo(q.value(keyName).toLongLong());
        const int row = m_grid->addRecordRow();
        m_grid->setCell(row, 0, QString::number(currentKey()));
        const QStringList cells = rowCells();
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setCell(row, c + 1, cells.at(c));
        m_grid->setTestState(row, testState());
        // The first row is made current as soon as it exists; AfterRowColChange returns during the
        // load, so the record is shown directly here.
        if (row == 1) {
            m_grid->moveTo(1, 0);
            showRecord();
        }
    }
    // The loop leaves the account object on the last record, so it is moved back to the first
    // row's key before the fields are shown; an empty list clears the fields instead.
    if (m_grid->Rows() > 1) {
        m_grid->moveTo(1, 0);
        qint64 first = 0;
        if (keyOf(1, &first) && moveTo(first))
            showRecord();
    } else {
        clearFields();
    }
    // Updates are turned on by hand before the follow-up steps, and the guard is dismissed so it
    // does not do this again.
    redraw.dismiss();
    m_grid->setUpdatesEnabled(true);
    ControllaRighe();
    AbilitaPulsanti();
    afterRowChange();
    m_main.LeggiIMP();
}

void AccountTab::AbilitaPulsanti()
{
    // Rows() counts the header too, so more than 1 means at least one record.
    const bool has = m_grid->Rows() > 1;
    cmdElimina->setEnabled(has);
    cmdSalva->setEnabled(has);
    if (mnuPopNewAccount)
        mnuPopNewAccount->setEnabled(has);
}

bool AccountTab::keyOf(int row, qint64* id) const
{
    // The id is written from the cell even when the cell is blank; only the return value says
    // whether it is a key.
    const QString cell = m_grid->cell(row, 0);
    *id = AccountFields::mailboxKey(cell);
    return !cell.trimmed().isEmpty();
}

AccountFields::SaveResult AccountTab::saveFields()
{
    AccountFields::SaveResult r;
    const int row = m_grid->Row();
    // With no current row nothing is written and the default result is returned.
    if (row < 1)
        return r;
    qint64 id = 0;
    if (!keyOf(row, &id)) {
        r.status = AccountFields::SaveResult::Failed;
        r.error = QStringLiteral("The row has no record key");
        return r;
    }
    r = saveRecord(id);
    // A skipped save leaves the row's cells alone; both saved and failed outcomes rewrite the
    // cells from the typed fields.
    if (r.status == AccountFields::SaveResult::Skipped)
        return r;
    const QStringList typed = typedCells();
    for (int c = 0; c < typed.size(); ++c)
        m_grid->setCell(row, c + 1, typed.at(c));
    if (r.status == AccountFields::SaveResult::Saved && moveTo(id))
        m_grid->setTestState(row, testState()); // new server settings are untested
    return r;
}

void AccountTab::reportError(const QString& routine, const QString& text) const
{
    // The wait cursor is restored first so it does not stay over the error dialog.
    restoreCursor();
    bMessage::ShowError(QStringLiteral("frmMain"), routine, 0, 0, text);
}

void AccountTab::cmdNuovo_Click()
{
    // The record on screen keeps what was typed into it before another row
    // takes its place.
    if (m_grid->Rows() > 1 && m_grid->Row() >= 1) {
        bool cancel = false;
        // The current row is left as if towards the row after the last one: newRow equals Rows()
        // and is not greater, so the e-mail check and the save both run. E.g. with 3 records
        // Rows() is 4 and newRow is 4.
        BeforeRowColChange(m_grid->Row(), m_grid->Col(), m_grid->Rows(), m_grid->testColumn(), &cancel);
        if (cancel)
            return;
    }
    try {
        // With NuovoInCorso raised, the before hook neither checks nor saves while the new record
        // is added.
        FlagGuard adding(m_main.NuovoInCorso);
        const qint64 id = newRecord();
        moveTo(id);
        const int row = m_grid->addRecordRow();
        m_grid->setCell(row, 0, QString::number(currentKey()));
        const QStringList cells = newRowCells();
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setCell(row, c + 1, cells.at(c));
        m_grid->setTestState(row, 0);
        // The new row becomes current on the test column and is scrolled to the top; item(row - 1,
        // 1) turns the list's row number into the table's zero-based row.
        m_grid->moveTo(row, m_grid->testColumn());
        m_grid->scrollToItem(m_grid->item(row - 1, 1), QAbstractItemView::PositionAtTop);
        ControllaRighe();
        AbilitaPulsanti();
    } catch (const platform::DatabaseError& e) {
        reportError(QStringLiteral("cmd%1Nuovo_Click()").arg(tabPrefix()), e.text());
    }
}

void AccountTab::cmdElimina_Click()
{
    if (m_grid->Rows() <= 1)
        return;
    // The message key is picked by tab index, so the index must be 0, 1 or 2. The answer is not
    // read here; a Yes is carried out by deleteConfirmed.
    static const char* const keys[] = {"ACC_DEL", "SUBREM_DEL", "BOUNCE_DEL"};
    const LedgeronContext& c = m_main.context();
    bMessage::ShowMessageYesNo(QString::fromLatin1(keys[m_index]), c.text(QStringLiteral("EliminazioneAccount")),
                               c.text(QStringLiteral("EliminareQuestoAccount")),
                               c.text(QStringLiteral("EliminazioneMessaggio")), LedgeronContext::APP_NAME(),
                               MessageCodes::IconQuestion, MessageCodes::IconProgram);
}

void AccountTab::deleteConfirmed()
{
    // Raised for the whole deletion so the before hook stands aside until it is done.
    FlagGuard deleting(m_main.EliminazioneInCorso);
    const int row = m_grid->Row();
    qint64 id = 0;
    if (row < 1 || !keyOf(row, &id))
        return;
    try {
        // The row goes only once its record is gone.
        deleteRecord(id);
    } catch (const platform::DatabaseError& e) {
        reportError(QStringLiteral("TSK_ButtonClicked()"), e.text());
        return;
    }
    m_grid->removeRecordRow(row);
    // When the removal leaves no current row, the row at the same place or the new last one is
    // taken; e.g. deleting row 3 of 3 records leaves Rows() at 3 and picks row 2. With no record
    // left, next stays 0 and showRecord runs only if moveTo(0) succeeds.
    qint64 next = 0;
    if (m_grid->Rows() > 1) {
        if (m_grid->Row() < 1)
            m_grid->moveTo(qMin(row, m_grid->Rows() - 1), 0);
        keyOf(m_grid->Row(), &next);
    } else {
        clearFields();
    }
    if (moveTo(next))
        showRecord();
    ControllaRighe();
    AbilitaPulsanti();
    afterRowChange();
}

void AccountTab::BeforeRowColChange(int, int, int newRow, int, bool* cancel)
{
    // During a load, a deletion or a new record, the move is allowed without a check or a save.
    if (m_main.ListaInCaricamento || m_main.EliminazioneInCorso || m_main.NuovoInCorso)
        return;
    // A row whose address fails the check is neither left nor saved.
    if (!m_main.ControllaEmail(emailText())) {
        *cancel = true;
        return;
    }
    // A target beyond the row after the last skips the save but still allows the move.
    if (newRow > m_grid->Rows())
        return;
    const AccountFields::SaveResult saved = saveFields();
    if (saved.status == AccountFields::SaveResult::Failed) {
        // Nothing typed is lost: the row stays until it can be saved.
        *cancel = true;
        reportError(saveRoutine(), saved.error);
    }
}

void AccountTab::AfterRowColChange(int, int, int newRow, int)
{
    // A target of 0 means no current row, and an empty list has no record to show.
    if (m_main.ListaInCaricamento || m_grid->Rows() <= 1 || newRow < 1)
        return;
    qint64 id = 0;
    if (!keyOf(newRow, &id))
        return;
    try {
        if (moveTo(id))
            showRecord();
        afterRowChange();
    } catch (const platform::DatabaseError& e) {
        reportError(QStringLiteral("%1_AfterRowColChange()").arg(m_grid->objectName()), e.text());
    }
}

void AccountTab::DblClick()
{
    try {
        if (m_grid->Rows() > 1) {
            qint64 id = 0;
            if (keyOf(m_grid->Row(), &id) && moveTo(id))
                showRecord();
        }
        // The log viewer opens only for a double click on the test column of a failed record
        // (state 2); pending events are processed first, then the viewer runs modally.
        if (m_grid->Col() == m_grid->testColumn() && testState() == 2) {
            QCoreApplication::processEvents();
            frmLog viewer(&m_main);
            viewer.setTestoLog(testLog());
            viewer.exec();
        }
    } catch (const platform::DatabaseError& e) {
        reportError(QStringLiteral("%1_DblClick()").arg(m_grid->objectName()), e.text());
    }
}

void AccountTab::setRunning(bool running)
{
    // Repeated calls with the same state do not notify the window again.
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        m_main.operationStarted();
    else
        m_main.operationEnded();
}

void AccountTab::stopRunning()
{
    stopTest();
}

void AccountTab::closeConnection(bool result, const QString& error)
{
    // Filled by the test's closing event; cmdSalva_Click resets these fields before the test and
    // reads them afterwards.
    m_chiuso = true;
    m_esito = result;
    m_errore = error;
}

void AccountTab::cmdSalva_Click()
{
    // A second Save while a test runs is ignored.
    if (m_running)
        return;
    const LedgeronContext& c = m_main.context();
    // The tab enters its running state in save mode before any check, so backToNormal has a state
    // to undo on every way out.
    setRunningState(false, true, false);
    setRunning(true);
    bool running = true;
    // The tab is back in its normal state before the outcome is shown, and
    // on every way out.
    auto backToNormal = [this, &running] {
        // The running flag makes the undo happen once, though it is called both before the outcome
        // messages and by the scope guard at exit.
        if (!running)
            return;
        running = false;
        restoreCursor();
        setRunningState(true, true, false);
        setRunning(false);
    };
    auto normal = qScopeGuard(backToNormal);
    if (!m_main.ControllaEmail(emailText()))
        return;
    const AccountFields::SaveResult saved = saveFields();
    if (saved.status == AccountFields::SaveResult::Failed) {
        // A record that could not be stored is not tested.
        reportError(saveRoutine(), saved.error);
        return;
    }
    if (saved.status == AccountFields::SaveResult::Skipped) {
        bMessage::ShowMessage(c.text(QStringLiteral("Attenzione")), c.text(QStringLiteral("Attenzione")),
                              c.text(QStringLiteral("NomeAccountVuoto")), LedgeronContext::APP_NAME(),
                              MessageCodes::IconWarning, MessageCodes::IconProgram);
        return;
    }
    qint64 id = 0;
    try {
        if (!keyOf(m_grid->Row(), &id) || !moveTo(id))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
        // Reset because closeConnection may fill them while startTest runs.
        m_chiuso = false;
        m_esito = false;
        m_errore.clear();
        startTest();
        restoreCursor();
        // If the window is closing, the outcome is neither recorded nor shown; the scope guard
        // still restores the normal state.
        if (m_main.closeRequested())
            return;
        // The row of the record tested, wherever the list stands now.
        int row = 0;
        // The key is searched again because events processed during the test may have reshaped the
        // list; the last matching row wins and 0 means none.
        for (int r = 1; r < m_grid->Rows(); ++r) {
            qint64 key = 0;
            if (keyOf(r, &key) && key == id)
                row = r;
        }
        moveTo(id);
        if (row > 0)
            m_grid->setTestState(row, m_esito ? 1 : 2);
        backToNormal();
        afterTest(m_esito);
        if (m_esito) {
            bMessage::ShowMessage(c.text(QStringLiteral("Magnifico")), c.text(QStringLiteral("Magnifico")),
                                  c.text(QStringLiteral("AccountCorrect")), LedgeronContext::APP_NAME(),
                                  MessageCodes::IconInformation, MessageCodes::IconProgram);
        } else {
            bMessage::ShowMessage(c.text(QStringLiteral("Attenzione")), c.text(QStringLiteral("Attenzione")),
                                  c.text(QStringLiteral("AccountNotCorrect")) + QStringLiteral("\r\n\r\n") + m_errore,
                                  LedgeronContext::APP_NAME(), MessageCodes::IconWarning, MessageCodes::IconProgram);
        }
        moveTo(id);
    } catch (const std::exception& e) {
        // Database errors give their own text, any other exception its what() text.
        const auto* db = dynamic_cast<const platform::DatabaseError*>(&e);
        reportError(QStringLiteral("cmd%1Salva_Click()").arg(tabPrefix()),
                    db ? db->text() : QString::fromUtf8(e.what()));
    }
}

void AccountTab::cmdStopTest_Click()
{
    // The tab stays locked until the test has really ended, which the stop
    // brings about at once.
    stopTest();
    // Disabling the button stops a second stop request while the test winds down.
    cmdStopTest->setEnabled(false);
}

} // namespace ledgeron
