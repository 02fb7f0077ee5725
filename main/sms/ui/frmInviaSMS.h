#pragma once

#include "main/sms/SmsAccounts.h"
#include "main/sms/ui/SmsWindowServices.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;
class ProgressLucid;

// The SMS campaign window: an account, the message type and sender, the
// text with merge fields and its counters (characters left, parts, valid
// recipients, estimated consumption beside the account's credit), then send
// now or schedule. Both register the campaign first (one transaction);
// send now starts the sender, schedule makes its one-time task. Created
// once per run; each showing starts afresh from the accounts and the
// selection.
class frmInviaSMS : public QDialog
{
    Q_OBJECT
public:
    explicit frmInviaSMS(SmsWindowServices services, QWidget* parent = nullptr);

    // Selected recipients of the groups, set by the main window before each showing.
    double TotDestinatari = 0;

    // The steps of each showing: accounts, counters, dates, saved text.
    void Form_Activate();
    // The account list item chosen: its credit, service and sender defaults.
    void cboServiceSMS_Click();
    // Counters after a change of the text.
    void txtCorpo_Change();
    // Inserts the merge tag of a menu command at the caret.
    void DckVar_CommandClick(const QString& id);
    // Registers the campaign with this planned start; its number, or 0 when
    // nothing was registered (the user was told why).
    qint64 PreparaSMS(const QDateTime& start);
    void cmdInvia_Click();
    void cmdSalva_Click();
    // Keeps the text for the next showing when the saved file exists.
    void salvaSMS();

    qint64 validRecipients() const { return m_valid; }
    qint64 estimate() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    const SmsAccount* chosenAccount() const;
    void fail(const char* routine, const QString& text);

    SmsWindowServices m_s;
    QList<SmsAccount> m_accounts;
    qint64 m_valid = 0;

    QLabel* lblTitle = nullptr;
    QComboBox* cboServiceSMS = nullptr;
    QLineEdit* txtServiceSMS = nullptr;
    QLineEdit* txtNomeMitt = nullptr;
    QLineEdit* txtNumMitt = nullptr;
    QLabel* txtCreditoEuro = nullptr;
    QLabel* txtCreditoClassic = nullptr;
    QLabel* txtCreditoBasic = nullptr;
    QLabel* txtDestinatari = nullptr;
    QLabel* txtDestOk = nullptr;
    QLabel* txtCaratteri = nullptr;
    QLabel* txtConsumo = nullptr;
    QLabel* txtConsPrev = nullptr;
    QRadioButton* optTipoSMS[2] = {};
    QRadioButton* optNomeNumero[2] = {};
    QLabel* lblTestoMess = nullptr;
    QToolButton* DckVar = nullptr;
    QPlainTextEdit* txtCorpo = nullptr;
    QDateEdit* dataInvio = nullptr;
    QTimeEdit* oraInvio = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdInvia = nullptr;
    ProgressLucid* PRG = nullptr;
};
