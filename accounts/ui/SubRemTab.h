/*
 * Declares the tab for the subscription and removal mailboxes, built on MailboxTab and bound to a
 * cAccSubRem object through box(). The public widget pointers and click handlers are filled and
 * connected in SubRemTab.cpp. The protected overrides are the MailboxTab hooks for records, tests,
 * running state and the mailbox check. The private counts carry the last check's totals from the
 * SubscribeFinish signal to checkResult.
 */
#pragma once

#include "accounts/ui/MailboxTab.h"

class cAccSubRem;
class QToolButton;

namespace ledgeron {

// Tab 1: the subscription and removal mailboxes, their check and the
// subscribe and remove links to paste into a page or a message.
class SubRemTab : public MailboxTab
{
    Q_OBJECT
public:
    explicit SubRemTab(frmMain& main);

    void ControllaRighe() override;
    void connectAccount() override;
    void showRecord() override;
    void clearFields() override;
    void place(const MainLayout& layout) override;
    void afterLanguage() override;

    SubRemFields fields() const;
    void setFields(const SubRemFields& f);
    void AbilitaCampiAccountSubRem(bool enable);
    // Presets for this tab only fill the connection fields, through MailboxTab.
    void Wizard_SubRem(const QString& provider) { fillConnection(provider); }

    // Public click handlers; the constructor connects each one to its button.
    void cmdSubGetLink_Click();
    void ImgCloseLink_Click();
    void cmdSubFldRemove_Click();
    void cmdSubFldSubscribe_Click();

    Rectangle* rctSubAfter = nullptr;
    Rectangle* rctSubRemove = nullptr;
    Rectangle* rctSubSubscribe = nullptr;
    Rectangle* rctSubGetLink = nullptr;
    Rectangle* rctSubLink = nullptr;
    QLabel* lblSubTitleDel = nullptr;
    QComboBox* cboSubDel = nullptr;
    QLabel* lblSubTitleRem = nullptr;
    QComboBox* cboSubRemove = nullptr;
    QLabel* lblSubSpostaRem = nullptr;
    QLineEdit* txtSubFldRemove = nullptr;
    // Each group has a pair of edits: the hidden ID edit holds the saved id, and the read-only
    // edit beside it shows groupLabel of that id.
    QLineEdit* txtSubFldRemoveID = nullptr;
    QPushButton* cmdSubFldRemove = nullptr;
    QCheckBox* chkSubFldSottogruppi = nullptr;
    QLabel* lblSubTitleSub = nullptr;
    QCheckBox* chkSubscribe = nullptr;
    QLabel* lblSubSpostaSub = nullptr;
    QLineEdit* txtSubFldSubscribe = nullptr;
    QLineEdit* txtSubFldSubscribeID = nullptr;
    QPushButton* cmdSubFldSubscribe = nullptr;
    QPushButton* cmdSubGetLink = nullptr;
    QLabel* lblSubscribe = nullptr;
    QLineEdit* txtSubscribe = nullptr;
    QLabel* lblRemove = nullptr;
    QLineEdit* txtRemove = nullptr;
    QToolButton* ImgCloseLink = nullptr;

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
    // Both hooks re-evaluate only the link and check-now buttons.
    void afterRowChange() override;
    void afterTest(bool passed) override;
    QString saveRoutine() const override { return QStringLiteral("SalvaDatiSubRemSuRecordset()"); }
    QString tabPrefix() const override { return QStringLiteral("Sub"); }
    bool runCheck() override;
    void stopCheck() override;
    QString checkResult() const override;
    QString lastCheckError() const override;
    void beforeOperation() override;

private:
    cAccSubRem* box() const;
    // Totals from the last SubscribeFinish, kept as the doubles the signal delivers and 0 until
    // one arrives.
    double m_iscrizioni = 0;
    double m_cancellazioni = 0;
    double m_altri = 0;
};

} // namespace ledgeron
