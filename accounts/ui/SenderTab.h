/*
 * Declares the tab for the SMTP sender accounts, built on AccountTab and bound to a cAccMitt
 * object reached through acc(). The public widget pointers are the tab's fields. fields() and
 * setFields() move their values to and from a SenderFields value. The protected overrides are the
 * hooks AccountTab calls to read, move, save and delete records and to run a connection test.
 * fillPreset forwards to Wizard_Account, so a preset asked for through the base behaves like a
 * direct call, including doing nothing for an unknown provider name.
 */
#pragma once

#include "accounts/ui/AccountTab.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class cAccMitt;

namespace ledgeron {

// Tab 0: the SMTP sender accounts.
class SenderTab : public AccountTab
{
    Q_OBJECT
public:
    explicit SenderTab(frmMain& main);

    void ControllaRighe() override;
    void connectAccount() override;
    void showRecord() override;
    void clearFields() override;
    bool keyOf(int row, qint64* id) const override;
    QString emailText() const override;
    void afterLanguage() override;

    // Field values travel as one SenderFields value, so saving and showing a record never touch
    // the widgets one by one.
    SenderFields fields() const;
    void setFields(const SenderFields& f);
    // The preset of a provider into the fields ("Gmail" ...); nothing for an unknown name.
    void Wizard_Account(const QString& provider);
    // The server rule and the authentication rule of the check boxes.
    void CheckAccCampiChkSmtp();
    void CheckAccCampiChkAuth();

    // Every widget pointer starts null, and the members that use a widget need it assigned first.
    Rectangle* rctAccNome = nullptr;
    Rectangle* rctAccEmail = nullptr;
    Rectangle* rctAccSmtp = nullptr;
    Rectangle* rctAccAuth = nullptr;
    QLabel* lblAccNome = nullptr;
    QLabel* lblAccEmail = nullptr;
    QLabel* lblAccServer = nullptr;
    QLabel* lblAccPorta = nullptr;
    QLabel* lblAccSSL = nullptr;
    QLabel* lblAccUsername = nullptr;
    QLabel* lblAccPassword = nullptr;
    QLineEdit* txtAccNome = nullptr;
    QLineEdit* txtAccEmail = nullptr;
    QCheckBox* chkAccSmtp = nullptr;
    QLineEdit* txtAccServer = nullptr;
    QLineEdit* txtAccPorta = nullptr;
    QComboBox* cboAccSSL = nullptr;
    QCheckBox* chkAccAuth = nullptr;
    QLineEdit* txtAccUser = nullptr;
    QLineEdit* txtAccPass = nullptr;
    QCheckBox* chkAccShowPass = nullptr;

protected:
    QObject* account() const override;
    QSqlQuery records() const override;
    QString keyFieldName() const override;
    bool moveTo(qint64 id) override;
    qint64 newRecord() override;
    void deleteRecord(qint64 id) override;
    qint64 currentKey() const override;
    int testState() const override;
    QString testLog() const override;
    QStringList rowCells() const override;
    QStringList newRowCells() const override;
    QStringList typedCells() const override;
    AccountFields::SaveResult saveRecord(qint64 id) override;
    void startTest() override;
    void stopTest() override;
    // The log file name only; the directory it goes in is not part of this value.
    QString logFileName() const override { return QStringLiteral("SmtpLog.txt"); }
    void setRunningState(bool enable, bool saveMode, bool checkMode) override;
    void fillPreset(const QString& provider) override { Wizard_Account(provider); }
    // The save routine's name returned as plain text, not a call.
    QString saveRoutine() const override { return QStringLiteral("SalvaDatiMittenteSuRecordset()"); }
    QString tabPrefix() const override { return QStringLiteral("Acc"); }

private:
    // Typed access to the sender account object that the overrides work on.
    cAccMitt* acc() const;
};

} // namespace ledgeron
