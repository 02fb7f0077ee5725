/*
 * Builds and drives what the two mailbox tabs share. The build methods create the connection and
 * check panels on m_page, with names formed from m_prefix. fillConnection copies a POP3 preset
 * into the fields, and pickGroup and groupLabel work through frmGroups. cmdCtrlNow_Click saves the
 * typed fields, moves to the grid's current record and calls the subclass's runCheck. It then
 * reads the outcome from m_chiuso, m_esito and m_errore, which checkFinished and checkFailed set
 * when the check reports its end.
 */
#include "accounts/ui/MailboxTab.h"

#include "accounts/AccountFields.h"
#include "accounts/LeadingNumber.h"
#include "accounts/LedgeronContext.h"
#include "accounts/ProviderPresets.h"
#include "accounts/ui/AccountGrid.h"
#include "accounts/ui/Controls.h"
#include "accounts/ui/frmGroups.h"
#include "accounts/ui/frmMain.h"
#include "common/MessageCodes.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "platform/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace ledgeron {

namespace {

using widgetsetup::restoreCursor;

} // namespace

// The prefix goes into every object name the build methods make, as in txtSubEmail or
// cmdRitCtrlNow.
MailboxTab::MailboxTab(frmMain& main, int index, const QString& prefix) : AccountTab(main, index), m_prefix(prefix) {}

void MailboxTab::buildConnectionPanel(const QString& panelName, const QString& dksName)
{
    using namespace Controls;
    const QString p = m_prefix;
    rctParam = panel(m_page, panelName);
    // The grid has three rows by six columns. Row 0 puts the email across columns 1 to 3 with the
    // preset menu right-aligned in 4 and 5. Row 1 holds server, port and security. Row 2 holds the
    // user, the password across 3 and 4, and the show box in 5. Only columns 1 and 3 stretch.
    QGridLayout* g = Controls::grid(rctParam);
    lblEmail = label(rctParam, QStringLiteral("lbl%1Email").arg(p), QStringLiteral("Email"));
    txtEmail = edit(rctParam, QStringLiteral("txt%1Email").arg(p));
    lblServer = label(rctParam, QStringLiteral("lbl%1Server").arg(p), QStringLiteral("Server"));
    txtServer = edit(rctParam, QStringLiteral("txt%1Server").arg(p));
    lblPorta = label(rctParam, QStringLiteral("lbl%1Porta").arg(p), QStringLiteral("Porta"));
    txtPorta = edit(rctParam, QStringLiteral("txt%1Porta").arg(p));
    txtPorta->setMaximumWidth(60);
    lblSSL = label(rctParam, QStringLiteral("lbl%1SSL").arg(p), QStringLiteral("Sicurezza"));
    cboSSL = combo(rctParam, QStringLiteral("cbo%1SSL").arg(p));
    fillSecurity(cboSSL);
    lblUser = label(rctParam, QStringLiteral("lbl%1User").arg(p), QStringLiteral("Utente"));
    txtUser = edit(rctParam, QStringLiteral("txt%1User").arg(p));
    lblPass = label(rctParam, QStringLiteral("lbl%1Pass").arg(p), QStringLiteral("Password"));
    txtPass = password(rctParam, QStringLiteral("txt%1Pass").arg(p));
    chkShowPass = check(rctParam, QStringLiteral("chk%1ShowPass").arg(p), QStringLiteral("Mostra"));
    g->addWidget(lblEmail, 0, 0);
    g->addWidget(txtEmail, 0, 1, 1, 3);
    g->addWidget(makePresetHost(dksName, rctParam), 0, 4, 1, 2, Qt::AlignRight);
    g->addWidget(lblServer, 1, 0);
    g->addWidget(txtServer, 1, 1);
    g->addWidget(lblPorta, 1, 2);
    g->addWidget(txtPorta, 1, 3);
    g->addWidget(lblSSL, 1, 4);
    g->addWidget(cboSSL, 1, 5);
    g->addWidget(lblUser, 2, 0);
    g->addWidget(txtUser, 2, 1);
    g->addWidget(lblPass, 2, 2);
    g->addWidget(txtPass, 2, 3, 1, 2);
    g->addWidget(chkShowPass, 2, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // These three labels head column 0, with the same 95-pixel width the sender tab gives its
    // first column.
    for (QLabel* l : {lblEmail, lblServer, lblUser})
        l->setFixedWidth(95);
    connect(chkShowPass, &QCheckBox::toggled, this,
            [this](bool on) { txtPass->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
}

void MailboxTab::buildCheckPanel(const QString& panelName, const QString& progressName)
{
    using namespace Controls;
    const QString p = m_prefix;
    rctCheck = panel(m_page, panelName);
    cmdCtrlNow = button(rctCheck, QStringLiteral("cmd%1CtrlNow").arg(p), QStringLiteral("Controlla ora"));
    cmdCtrlStop = button(rctCheck, QStringLiteral("cmd%1CtrlStop").arg(p), QStringLiteral("Stop"));
    // Stop sits on exactly the same rectangle as Check now, so it starts hidden and disabled,
    // leaving only Check now visible.
    cmdCtrlStop->hide();
    cmdCtrlStop->setEnabled(false);
    QFont big = cmdCtrlNow->font();
    big.setBold(true);
    cmdCtrlNow->setFont(big);
    cmdCtrlStop->setFont(big);
    cmdCtrlNow->setGeometry(5, 5, 136, 101);
    cmdCtrlStop->setGeometry(5, 5, 136, 101);
    prg = new ProgressLucid(rctCheck);
    prg->setObjectName(progressName);
    prg->setGeometry(5, 116, 136, 20);
    prg->setRange(0, 100);
    prg->setValue(0);
    connect(cmdCtrlNow, &QPushButton::clicked, this, &MailboxTab::cmdCtrlNow_Click);
    connect(cmdCtrlStop, &QPushButton::clicked, this, &MailboxTab::cmdCtrlStop_Click);
}

QString MailboxTab::emailText() const
{
    return txtEmail->text();
}

QStringList MailboxTab::typedCells() const
{
    return {txtEmail->text(), txtServer->text()};
}

bool MailboxTab::keyOf(int row, qint64* id) const
{
    // The id is written even for a blank cell; only the return value tells whether the row held a
    // key.
    const QString cell = m_grid->cell(row, 0);
    *id = AccountFields::mailboxKey(cell);
    return !cell.trimmed().isEmpty();
}

void MailboxTab::fillConnection(const QString& provider)
{
    const auto p = ProviderPresets::pop3(provider);
    // An unknown provider gives no preset and leaves the fields as they are; tipoSsl is an index
    // into the list fillSecurity builds.
    if (!p)
        return;
    txtEmail->setText(p->email);
    txtServer->setText(p->server);
    txtPorta->setText(p->porta);
    txtUser->setText(p->user);
    txtPass->setText(p->password);
    cboSSL->setCurrentIndex(p->tipoSsl);
}

QString MailboxTab::groupLabel(const QString& idText) const
{
    const qint64 id = LeadingNumber::readWhole(idText.trimmed());
    return frmGroups::label(m_main.ConnPmr(), id, true, m_main.context().text(QStringLiteral("GrpSubscribe")));
}

void MailboxTab::pickGroup(QLineEdit* idField, QLineEdit* labelField, bool viewSubRemGroup, const QString& routine)
{
    const LedgeronContext& c = m_main.context();
    frmGroups picker(m_main.ConnPmr(), c.text(QStringLiteral("SelGruppo")), c.text(QStringLiteral("DblClickForSel")),
                     c.text(QStringLiteral("GrpSubscribe")), &m_main);
    picker.IdNodoStart = LeadingNumber::readWhole(idField->text().trimmed());
    picker.ViewSubRemGroup = viewSubRemGroup;
    QString error;
    // A load failure is shown, yet the dialog still opens; the two fields change only when a group
    // was picked.
    if (!picker.Form_Load(&error))
        bMessage::ShowError(QStringLiteral("frmGroups"), QStringLiteral("Form_Load()"), 0, 0, error);
    picker.exec();
    if (picker.IsSelected) {
        idField->setText(QString::number(picker.IdNodoSelezionato));
        labelField->setText(picker.StrNodoSelezionato);
    }
    Q_UNUSED(routine);
}

void MailboxTab::onProgress(double current, double total)
{
    prg->setMinimum(0);
    // A negative total gives the range 0 to 0, and current is held inside the range:
    // onProgress(150, 100) shows 100, and onProgress(-3, 100) shows 0.
    prg->setMaximum(qMax(0.0, total));
    prg->setValue(qBound(0.0, current, prg->maximum()));
}

void MailboxTab::checkFinished()
{
    m_chiuso = true;
    m_esito = true;
    m_errore.clear();
}

void MailboxTab::checkFailed()
{
    // An error text set before the failure event is kept; lastCheckError fills it only when it is
    // empty.
    m_chiuso = true;
    m_esito = false;
    // The user is told what went wrong, not only that it did.
    if (m_errore.isEmpty())
        m_errore = lastCheckError();
}

void MailboxTab::cmdCtrlNow_Click()
{
    if (m_running)
        return;
    const LedgeronContext& c = m_main.context();
    beforeOperation();
    // The hook runs first, then the controls lock in check mode.
    setRunningState(false, false, true);
    setRunning(true);
    // running makes backToIdle run once, so the explicit call before the dialogs and the guard at
    // scope end do not both restore.
    bool running = true;
    // Idle again before the outcome is shown, and on every way out.
    auto backToIdle = [this, &running] {
        if (!running)
            return;
        running = false;
        restoreCursor();
        setRunningState(true, false, true);
        setRunning(false);
    };
    auto idle = qScopeGuard(backToIdle);
    if (!m_main.ControllaEmail(emailText()))
        return;
    // The typed fields are saved before the check so it works on the stored record; a failed save
    // is reported under saveRoutine()'s name.
    const AccountFields::SaveResult saved = saveFields();
    if (saved.status == AccountFields::SaveResult::Failed) {
        reportError(saveRoutine(), saved.error);
        return;
    }
    try {
        qint64 id = 0;
        // With a blank key cell or a record the account cannot move to, the click ends quietly.
        if (!keyOf(m_grid->Row(), &id) || !moveTo(id))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
        // The outcome is reset so that only events raised during this run count.
        m_chiuso = false;
        m_esito = false;
        m_errore.clear();
        const bool answer = runCheck();
        // If no finish or failure event set m_chiuso during runCheck, pending events get one more
        // pass. After that, runCheck's return stands for closed, and m_esito stays false unless
        // checkFinished ran.
        if (!m_chiuso) {
            QCoreApplication::processEvents();
            m_chiuso = answer;
        }
        restoreCursor();
        // While the window is closing no outcome dialog appears; the guard still restores the idle
        // state.
        if (m_main.closeRequested())
            return;
        afterCheck();
        backToIdle();
        // When m_esito is true, checkResult() is shown. Otherwise the warning joins the SincroKo
        // text and m_errore.
        if (m_esito)
            bMessage::ShowMessage(c.text(QStringLiteral("Magnifico")), c.text(QStringLiteral("Magnifico")),
                                  checkResult(), LedgeronContext::APP_NAME(), MessageCodes::IconInformation,
                                  MessageCodes::IconProgram);
        else
            bMessage::ShowMessage(c.text(QStringLiteral("Attenzione")), c.text(QStringLiteral("Attenzione")),
                                  c.text(QStringLiteral("SincroKo")) + QStringLiteral("\r\n\r\n") + m_errore,
                                  LedgeronContext::APP_NAME(), MessageCodes::IconWarning, MessageCodes::IconProgram);
    } catch (const platform::DatabaseError& e) {
        // The routine is named with the prefix, as cmdRitCtrlNow_Click(), and the guard restores
        // idle after the report.
        reportError(QStringLiteral("cmd%1CtrlNow_Click()").arg(m_prefix), e.text());
    }
}

void MailboxTab::cmdCtrlStop_Click()
{
    // Stop is disabled at once, so it cannot be pressed again until something re-enables it.
    stopCheck();
    cmdCtrlStop->setEnabled(false);
}

void MailboxTab::stopRunning()
{
    stopTest();
    stopCheck();
}

void MailboxTab::afterLanguage()
{
    // The list is refilled after a language change, which also resets the security choice to its
    // first item.
    Controls::fillSecurity(cboSSL);
}

} // namespace ledgeron
