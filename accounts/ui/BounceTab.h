/*
 * Declares the bounce-mailbox tab as a MailboxTab. The connection panel, the check panel and the
 * Check now flow come from the base class. The protected overrides supply the record access, test
 * and check steps for the account that box() returns. Besides the shared fields it holds the
 * bounce rule controls: the removal choice, a folder text and id pair with its button, the
 * subgroups and finish boxes, and the set-rule button. Wizard_Bounce reuses the base class's POP3
 * preset filling.
 */
#pragma once

#include "accounts/ui/MailboxTab.h"

class cAccBounce;

namespace ledgeron {

// Tab 2: the bounce mailboxes, their check and the bounce rules.
class BounceTab : public MailboxTab
{
    Q_OBJECT
public:
    explicit BounceTab(frmMain& main);

    void ControllaRighe() override;
    void connectAccount() override;
    void showRecord() override;
    void clearFields() override;
    void place(const MainLayout& layout) override;
    void afterLanguage() override;

    BounceFields fields() const;
    void setFields(const BounceFields& f);
    // Forwards to fillConnection, so an unknown provider leaves every field as it was.
    void Wizard_Bounce(const QString& provider) { fillConnection(provider); }
    void cmdRitFldRemove_Click();
    void cmdRitSetRule_Click();

    Rectangle* rctRitAfter = nullptr;
    Rectangle* rctRitEnd = nullptr;
    QWidget* rqdRitRule = nullptr;
    QLabel* lblRitReturn = nullptr;
    QComboBox* cboRitRemove = nullptr;
    QLabel* lblRitCheckFolder = nullptr;
    QLineEdit* txtRitFldRemove = nullptr;
    QLineEdit* txtRitFldRemoveID = nullptr;
    QPushButton* cmdRitFldRemove = nullptr;
    QCheckBox* chkRitFldSottogruppi = nullptr;
    QLabel* lblRitFinish = nullptr;
    QCheckBox* chkRitFinish = nullptr;
    QPushButton* cmdRitSetRule = nullptr;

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
    AccountFields::SaveResult saveRecord(qint64 id) override;
    void startTest() override;
    void stopTest() override;
    void setRunningState(bool enable, bool saveMode, bool checkMode) override;
    void afterRowChange() override;
    void afterTest(bool passed) override;
    // This name is used in the error report when the save before a check fails.
    QString saveRoutine() const override { return QStringLiteral("SalvaDatiBounceSuRecordset()"); }
    QString tabPrefix() const override { return QStringLiteral("Rit"); }
    bool runCheck() override;
    void stopCheck() override;
    QString checkResult() const override;
    QString lastCheckError() const override;
    void afterCheck() override;

private:
    cAccBounce* box() const;
    double m_cancellazioni = 0;
    double m_messaggi = 0;
};

} // namespace ledgeron
