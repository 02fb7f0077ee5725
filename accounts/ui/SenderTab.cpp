/*
 * Implements tab 0, the sender accounts, directly on AccountTab. The record hooks forward to the
 * cAccMitt that frmMain's accMitt() returns. fields and setFields move values between the widgets
 * and a SenderFields value that AccountFields saves and shows. Enabling follows a chain: the SMTP
 * box governs the server fields and the auth box, and the auth box governs the user and password
 * fields. CheckAccCampiChkSmtp and CheckAccCampiChkAuth recompute this chain after each change,
 * load or run. During a connection test, setRunningState locks the tab and swaps Save for Stop.
 */
#include "accounts/ui/SenderTab.h"

#include "accounts/LedgeronContext.h"
#include "accounts/ProviderPresets.h"
#include "accounts/ui/AccountGrid.h"
#include "accounts/ui/Controls.h"
#include "accounts/ui/frmMain.h"
#include "common/ui/Rectangle.h"
#include "mailaccounts/cAccMitt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace ledgeron {

SenderTab::SenderTab(frmMain& main) : AccountTab(main, 0)
{
    using namespace Controls;
    const LedgeronContext& c = main.context();
    // The grid has five columns: ID, three data columns and Test. rowCells, newRowCells and
    // typedCells supply the three in the middle, in the same order.
    buildCommon(QStringLiteral("lstMittenti"),
                {QStringLiteral("ID"), c.text(QStringLiteral("Nome")), QStringLiteral("Email"),
                 c.text(QStringLiteral("Server")), QStringLiteral("Test")},
                QStringLiteral("Acc"));
    lblDescr = label(m_page, QStringLiteral("lblAccDescr"),
                     QStringLiteral("Gli account SMTP con cui Postmire invia i messaggi."));
    lblDescr->setWordWrap(true);
    lblDescr->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    rctAccNome = panel(m_page, QStringLiteral("rctAccNome"));
    QGridLayout* g = Controls::grid(rctAccNome);
    lblAccNome = label(rctAccNome, QStringLiteral("lblAccNome"), QStringLiteral("Nome account"));
    txtAccNome = edit(rctAccNome, QStringLiteral("txtAccNome"));
    g->addWidget(lblAccNome, 0, 0);
    g->addWidget(txtAccNome, 0, 1);

    rctAccEmail = panel(m_page, QStringLiteral("rctAccEmail"));
    g = Controls::grid(rctAccEmail);
    lblAccEmail = label(rctAccEmail, QStringLiteral("lblAccEmail"), QStringLiteral("Email mittente"));
    txtAccEmail = edit(rctAccEmail, QStringLiteral("txtAccEmail"));
    g->addWidget(lblAccEmail, 0, 0);
    g->addWidget(txtAccEmail, 0, 1);
    g->addWidget(makePresetHost(QStringLiteral("DksAccount"), rctAccEmail), 0, 2);

    rctAccSmtp = panel(m_page, QStringLiteral("rctAccSmtp"));
    g = Controls::grid(rctAccSmtp);
    chkAccSmtp = check(rctAccSmtp, QStringLiteral("chkAccSmtp"), QStringLiteral("Usa il server SMTP"));
    lblAccServer = label(rctAccSmtp, QStringLiteral("lblAccServer"), QStringLiteral("Server"));
    txtAccServer = edit(rctAccSmtp, QStringLiteral("txtAccServer"));
    lblAccPorta = label(rctAccSmtp, QStringLiteral("lblAccPorta"), QStringLiteral("Porta"));
    txtAccPorta = edit(rctAccSmtp, QStringLiteral("txtAccPorta"));
    txtAccPorta->setMaximumWidth(60);
    lblAccSSL = label(rctAccSmtp, QStringLiteral("lblAccSSL"), QStringLiteral("Sicurezza"));
    cboAccSSL = combo(rctAccSmtp, QStringLiteral("cboAccSSL"));
    fillSecurity(cboAccSSL);
    g->addWidget(chkAccSmtp, 0, 0, 1, 6);
    g->addWidget(lblAccServer, 1, 0);
    g->addWidget(txtAccServer, 1, 1);
    g->addWidget(lblAccPorta, 1, 2);
    g->addWidget(txtAccPorta, 1, 3);
    g->addWidget(lblAccSSL, 1, 4);
    g->addWidget(cboAccSSL, 1, 5);
    g->setColumnStretch(1, 1);

    rctAccAuth = panel(m_page, QStringLiteral("rctAccAuth"));
    g = Controls::grid(rctAccAuth);
    chkAccAuth = check(rctAccAuth, QStringLiteral("chkAccAuth"), QStringLiteral("Il server richiede l'autenticazione"));
    lblAccUsername = label(rctAccAuth, QStringLiteral("lblAccUsername"), QStringLiteral("Utente"));
    txtAccUser = edit(rctAccAuth, QStringLiteral("txtAccUser"));
    lblAccPassword = label(rctAccAuth, QStringLiteral("lblAccPassword"), QStringLiteral("Password"));
    txtAccPass = password(rctAccAuth, QStringLiteral("txtAccPass"));
    chkAccShowPass = check(rctAccAuth, QStringLiteral("chkAccShowPass"), QStringLiteral("Mostra"));
    g->addWidget(chkAccAuth, 0, 0, 1, 5);
    g->addWidget(lblAccUsername, 1, 0);
    g->addWidget(txtAccUser, 1, 1);
    g->addWidget(lblAccPassword, 1, 2);
    g->addWidget(txtAccPass, 1, 3);
    g->addWidget(chkAccShowPass, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // The first column of the four panels lines up.
    for (QLabel* l : {lblAccNome, lblAccEmail, lblAccServer, lblAccUsername})
        l->setFixedWidth(95);

    // These handlers keep the enable chain current as the user ticks boxes. The call after them
    // sets the starting state, since building the boxes unchecked emits no toggled.
    connect(chkAccSmtp, &QCheckBox::toggled, this, [this] { CheckAccCampiChkSmtp(); });
    connect(chkAccAuth, &QCheckBox::toggled, this, [this] { CheckAccCampiChkAuth(); });
    connect(chkAccShowPass, &QCheckBox::toggled, this,
            [this](bool on) { txtAccPass->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    CheckAccCampiChkSmtp();
}

// moveTo, testState, testLog and stopTest accept a null account; the other hooks dereference it
// and need one set.
cAccMitt* SenderTab::acc() const
{
    return m_main.accMitt();
}

QObject* SenderTab::account() const
{
    return acc();
}

QSqlQuery SenderTab::records() const
{
    return acc()->Records();
}

QString SenderTab::keyFieldName() const
{
    return acc()->FieldName(0);
}

bool SenderTab::moveTo(qint64 id)
{
    return acc() && acc()->MoveTo(id);
}

qint64 SenderTab::newRecord()
{
    return acc()->NewRecord();
}

void SenderTab::deleteRecord(qint64 id)
{
    acc()->DeleteRecord(id);
}

qint64 SenderTab::currentKey() const
{
    return acc()->ID();
}

int SenderTab::testState() const
{
    return acc() ? acc()->TestState() : 0;
}

QString SenderTab::testLog() const
{
    return acc() ? acc()->TestLog() : QString();
}

QStringList SenderTab::rowCells() const
{
    return {acc()->Nome(), acc()->Email(), acc()->Server()};
}

QStringList SenderTab::newRowCells() const
{
    // A new row shows no server yet.
    return {acc()->Nome(), acc()->Email(), QString()};
}

QStringList SenderTab::typedCells() const
{
    return {txtAccNome->text(), txtAccEmail->text(), txtAccServer->text()};
}

bool SenderTab::keyOf(int row, qint64* id) const
{
    // AccountFields::senderKey reads the key from column 0 of the row and tells whether it found
    // one.
    return AccountFields::senderKey(m_grid->cell(row, 0), id);
}

QString SenderTab::emailText() const
{
    return txtAccEmail->text();
}

SenderFields SenderTab::fields() const
{
    SenderFields f;
    f.nome = txtAccNome->text();
    f.email = txtAccEmail->text();
    f.useSmtp = chkAccSmtp->isChecked();
    f.server = txtAccServer->text();
    f.porta = txtAccPorta->text();
    f.auth = chkAccAuth->isChecked();
    f.user = txtAccUser->text();
    f.password = txtAccPass->text();
    // The stored security type is the combo position, 0 to 3 in the order fillSecurity gives.
    f.tipoSsl = cboAccSSL->currentIndex();
    return f;
}

void SenderTab::setFields(const SenderFields& f)
{
    txtAccNome->setText(f.nome);
    txtAccEmail->setText(f.email);
    // setChecked emits toggled only when the state changes, and only then does the enable chain
    // rerun through the handlers.
    chkAccSmtp->setChecked(f.useSmtp);
    txtAccServer->setText(f.server);
    txtAccPorta->setText(f.porta);
    chkAccAuth->setChecked(f.auth);
    txtAccUser->setText(f.user);
    txtAccPass->setText(f.password);
    cboAccSSL->setCurrentIndex(f.tipoSsl);
}

AccountFields::SaveResult SenderTab::saveRecord(qint64 id)
{
    return AccountFields::save(*acc(), id, fields());
}

void SenderTab::showRecord()
{
    setFields(AccountFields::show(*acc()));
    // The auth fields are recomputed even when no box changed state and so no handler ran.
    CheckAccCampiChkAuth();
}

void SenderTab::clearFields()
{
    setFields(SenderFields());
    // The show box goes back off so the next record's password starts masked.
    chkAccShowPass->setChecked(false);
}

void SenderTab::ControllaRighe()
{
    // The name, email and SMTP fields are usable only with more than one grid row; with Rows() at
    // 1 they all grey out.
    const bool has = m_grid->Rows() > 1;
    for (QWidget* w : std::initializer_list<QWidget*>{lblAccNome, txtAccNome, lblAccEmail, txtAccEmail, chkAccSmtp})
        w->setEnabled(has);
    CheckAccCampiChkSmtp();
}

void SenderTab::CheckAccCampiChkSmtp()
{
    const bool on = chkAccSmtp->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{txtAccServer, txtAccPorta, cboAccSSL, chkAccAuth, lblAccSSL,
                                                      lblAccServer, lblAccPorta})
        w->setEnabled(on);
    // Turning SMTP off also clears the auth box, so a later SMTP on starts without authentication.
    if (!on)
        chkAccAuth->setChecked(false);
    CheckAccCampiChkAuth();
}

void SenderTab::CheckAccCampiChkAuth()
{
    // Both conditions count: with SMTP off the auth box is disabled, and the user and password
    // fields stay disabled whatever it shows.
    const bool on = chkAccAuth->isChecked() && chkAccAuth->isEnabled();
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtAccUser, txtAccPass, chkAccShowPass, lblAccUsername, lblAccPassword})
        w->setEnabled(on);
}

// The two mode flags are ignored; the tab is either locked for a test or usable.
void SenderTab::setRunningState(bool enable, bool, bool)
{
    m_main.setTabsEnabled(enable);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_grid, txtAccNome, txtAccEmail, chkAccSmtp, txtAccServer, txtAccPorta,
                                         cboAccSSL, chkAccAuth, txtAccUser, txtAccPass, chkAccShowPass, lblAccSSL,
                                         lblAccServer, lblAccUsername, lblAccPassword, cmdNuovo, cmdElimina, cmdSalva})
        w->setEnabled(enable);
    // The new-account menu needs both an unlocked tab and more than one grid row.
    mnuPopNewAccount->setEnabled(enable && m_grid->Rows() > 1);
    // On unlock, the chain narrows the blanket enable above again, so the server and auth fields
    // return to what their boxes allow.
    if (enable) {
        CheckAccCampiChkSmtp();
        CheckAccCampiChkAuth();
    }
    // Save and Stop swap: when locked, Stop is shown and enabled and Save is hidden; when
    // unlocked, the reverse.
    cmdSalva->setVisible(enable);
    cmdStopTest->setEnabled(!enable);
    cmdStopTest->setVisible(!enable);
}

void SenderTab::connectAccount()
{
    // The account's close event reaches the base class's closeConnection with its result and error
    // text.
    connect(acc(), &cAccMitt::SmtpCloseConnection, this,
            [this](bool result, const QString& error) { closeConnection(result, error); });
}

void SenderTab::startTest()
{
    // The log path is PATH_FILEIMP followed directly by logFileName(), with no separator added.
    acc()->setLogFile(m_main.context().PATH_FILEIMP + logFileName());
    acc()->TestConnection();
    // The library raises its closing event before it returns.
    if (!m_chiuso)
        m_chiuso = true;
}

void SenderTab::stopTest()
{
    if (acc())
        acc()->StopTest();
}

void SenderTab::Wizard_Account(const QString& provider)
{
    const auto p = ProviderPresets::smtp(provider);
    // An unknown provider gives no preset and changes nothing.
    if (!p)
        return;
    txtAccNome->setText(p->nome);
    txtAccEmail->setText(p->email);
    // Ticking SMTP and auth first runs the enable chain, so every field filled below is enabled.
    chkAccSmtp->setChecked(true);
    txtAccServer->setText(p->server);
    txtAccPorta->setText(p->porta);
    chkAccAuth->setChecked(true);
    txtAccUser->setText(p->user);
    txtAccPass->setText(p->password);
    cboAccSSL->setCurrentIndex(p->tipoSsl);
}

void SenderTab::afterLanguage()
{
    const LedgeronContext& c = m_main.context();
    // The captions are rebuilt in the new language, and the security list is refilled, which
    // resets its choice to the first item.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ID"), c.text(QStringLiteral("Nome")), QStringLiteral("Email"),
                                       c.text(QStringLiteral("Server")), QStringLiteral("Test")});
    Controls::fillSecurity(cboAccSSL);
}

} // namespace ledgeron
