#pragma once

#include "main/sms/SmsAccounts.h"
#include "main/sms/ui/SmsWindowServices.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The SMS gateway accounts: list, edit, new, delete, the credit test that
// also stores the credit, the page for buying SMS, and the backup and
// restore of the SMS account database. Created once per run and only hidden
// (Esc, close box): unsaved edits stay until the next showing.
class frmAccountSMS : public QDialog
{
    Q_OBJECT
public:
    explicit frmAccountSMS(SmsWindowServices services, QWidget* parent = nullptr);

    // Reads the accounts again and makes the first one current.
    void Form_Load();
    void cmdSalva_Click();
    void cmdNuovo_Click();
    void cmdElimina_Click();
    void cmdTest_Click();
    void cmdAcquistaSMS_Click();
    void cmdBackup_Click();
    void cmdRestore_Click();

    bool modified() const { return m_modified; }
    int currentRow() const { return m_row; }
    // Makes another account current (as a click in the grid does).
    void selectRow(int row);
    const QList<SmsAccount>& accounts() const { return m_accounts; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showAccount(int row);
    void setModified(bool on);
    void updateButtons();
    SmsAccount fieldsOf(const SmsAccount& base) const;
    bool write(const SmsAccount& account, const char* routine);
    void fillGrid();
    void failed(const char* routine, const QString& text);
    QString siteAddress(const QString& path) const;

    SmsWindowServices m_s;
    QList<SmsAccount> m_accounts;
    int m_row = -1;
    bool m_modified = false;
    bool m_filling = false;

    QLabel* lblTitle = nullptr;
    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdRestore = nullptr;
    QTableWidget* lstAcc = nullptr;
    QComboBox* cboServiceSMS = nullptr;
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkShowPass = nullptr;
    QLineEdit* txtDefNumber = nullptr;
    QLineEdit* txtDefLabel = nullptr;
    QPushButton* cmdTest = nullptr;
    QLabel* txtCreditoEuro = nullptr;
    QLabel* txtCreditoClassic = nullptr;
    QLabel* txtCreditoBasic = nullptr;
    QPushButton* cmdAcquistaSMS = nullptr;
    QPushButton* cmdNuovo = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdSalva = nullptr;
};
