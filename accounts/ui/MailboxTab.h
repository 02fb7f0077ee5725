#pragma once

#include "accounts/ui/AccountTab.h"

class ProgressLucid;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ledgeron {

// What the two mailbox tabs share: the connection panel (address, server,
// port, user, password, security and the preset menu), the check panel with
// Check now, Stop and the progress bar, and the group pickers.
class MailboxTab : public AccountTab
{
    Q_OBJECT
public:
    // prefix "Sub" or "Rit".
    MailboxTab(frmMain& main, int index, const QString& prefix);

    QString emailText() const override;
    void stopRunning() override;
    void afterLanguage() override;

    Rectangle* rctParam = nullptr;
    QLabel* lblEmail = nullptr;
    QLabel* lblServer = nullptr;
    QLabel* lblPorta = nullptr;
    QLabel* lblSSL = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblPass = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtPorta = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPass = nullptr;
    QComboBox* cboSSL = nullptr;
    QCheckBox* chkShowPass = nullptr;

    Rectangle* rctCheck = nullptr;
    QPushButton* cmdCtrlNow = nullptr;
    QPushButton* cmdCtrlStop = nullptr;
    ProgressLucid* prg = nullptr;

    void cmdCtrlNow_Click();
    void cmdCtrlStop_Click();
    // The preset of a provider into the connection fields.
    void fillConnection(const QString& provider);

protected:
    void buildConnectionPanel(const QString& panelName, const QString& dksName);
    void buildCheckPanel(const QString& panelName, const QString& progressName);
    // Shows the group picker for a pair of fields (hidden id, shown label).
    void pickGroup(QLineEdit* idField, QLineEdit* labelField, bool viewSubRemGroup, const QString& routine);
    // The text a field shows for a stored group id.
    QString groupLabel(const QString& idText) const;
    void fillPreset(const QString& provider) override { fillConnection(provider); }
    void onProgress(double current, double total);

    // Runs the mailbox check of the current record; true when it ran to its end.
    virtual bool runCheck() = 0;
    virtual void stopCheck() = 0;
    virtual QString checkResult() const = 0;
    virtual QString lastCheckError() const = 0;
    virtual void beforeOperation() {}
    virtual void afterCheck() {}

    QStringList typedCells() const override;
    bool keyOf(int row, qint64* id) const override;
    QString logFileName() const override { return QStringLiteral("PopLog.txt"); }

    // Controls the running state lists.
    QList<QWidget*> m_recordControls;
    // The finish and failure events of a check.
    void checkFinished();
    void checkFailed();

    QString m_prefix;
};

} // namespace ledgeron
