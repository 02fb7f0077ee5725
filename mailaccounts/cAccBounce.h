#pragma once

#include "mailaccounts/MailboxRun.h"
#include "mailaccounts/cAccBase.h"

#include <QPointer>
#include <QStringList>

// Bounce mailboxes (table BC01_BOUNCE_IMP), their check and the bounce rules.
class cAccBounce : public cAccBase
{
    Q_OBJECT
public:
    // The rule editor's texts, in the order the account program sets them.
    enum RuleText {
        bce_Campo0,
        bce_Campo1,
        bce_Campo2,
        bce_Campo3,
        bce_Condizione0,
        bce_Condizione1,
        bce_Condizione2,
        bce_Condizione3,
        bce_Caption,
        bce_lbl0_Caption,
        bce_lbl1_Caption,
        bce_lbl2_Caption,
        bce_lbl3_Caption,
        bce_chkAttiva_Caption,
        bce_lblTitle_Caption,
        bce_lblDescr_Caption,
        bce_cmdSalva_Caption,
        bce_cmdElimina_Caption,
        bce_cmdInserisci_Caption,
        RuleTextCount
    };
    // "bVAR.bce_Campo0" .. "bVAR.bce_cmdInserisci_Caption", in RuleText order.
    static QStringList ruleTextKeys();

    explicit cAccBounce(QObject* parent = nullptr);

    void setListConnection(const QSqlDatabase& db) { m_listDb = db; }

    QSqlQuery Records() const;
    QString FieldName(int index) const;
    bool MoveTo(qint64 id);
    qint64 NewRecord();
    // FixedFlag is always stored as true, whatever is passed.
    void SaveRecord(qint64 id, bool fixedFlag, const QString& email, const QString& serverAddress, int porta,
                    const QString& user, const QString& pass, int tipoSsl, int afterReturn, qint64 folderRemove,
                    bool subGroupCheck, bool whenFinishDelete);
    void DeleteRecord(qint64 id);

    bool TestConnection();
    // Processes the current mailbox: PrgMessage, then BounceFinish or
    // BounceFinishFailed before it returns. Never changes the stored test state.
    bool RunCheck();
    bool StopCheck();
    MailboxRun::Outcome lastOutcome() const { return m_lastOutcome; }
    QString lastError() const { return m_lastError; }
    // Messages of the last check left unread in the mailbox (past the size or nesting limit).
    int lastRefused() const { return m_lastRefused; }
    QString CheckLog() const { return m_checkLog; }
    void setBatchSize(int n) { m_batchSize = n; }

    qint64 AccountID() const { return m_id; }
    bool FixedFlag() const { return true; }
    QString Email() const { return m_email; }
    QString ServerAddress() const { return m_server; }
    int Porta() const { return m_porta; }
    QString User() const { return m_user; }
    QString Pass() const { return m_pass; }
    int TipoSSL() const { return m_tipoSsl; }
    int AfterReturn() const { return m_afterReturn; }
    qint64 FolderRemove() const { return m_folderRemove; }
    bool SubGroupCheck() const { return m_subGroupCheck; }
    bool WhenFinishDelete() const { return m_whenFinishDelete; }
    int TestState() const { return m_testState; }
    // Sets the current record's state in this object only: the stored state
    // changes only through a connection test.
    void setTestState(int state) { m_testState = state; }
    QString TestLog() const { return m_testLog; }

    // Rule editor: its owner window, its texts, and the request to show it.
    void setRuleOwner(QObject* owner) { m_ruleOwner = owner; }
    QObject* RuleOwner() const { return m_ruleOwner; }
    void setRuleText(RuleText which, const QString& text);
    QString ruleText(RuleText which) const { return m_ruleTexts.value(which); }
    // Shows the rule editor through the window layer's hook (the editor is a
    // window; this library has none). Without a hook it only raises RuleEditorRequested.
    void ShowRuleEditor();
    static void setRuleEditorHook(std::function<void(cAccBounce&)> hook);

signals:
    void Pop3CloseConnection(bool Pop3Risultato, const QString& Pop3Errore);
    void PrgMessage(double Current, double Total);
    void BounceFinish(int TotaleCancellazioni, int TotaleMessaggi);
    void BounceFinishFailed();
    void RuleEditorRequested();

private:
    QSqlDatabase m_listDb;
    std::atomic_bool m_stopCheck{false};
    MailboxRun::Outcome m_lastOutcome = MailboxRun::Completed;
    QString m_lastError;
    int m_lastRefused = 0;
    QString m_checkLog;
    int m_batchSize = 250;
    QPointer<QObject> m_ruleOwner;
    QStringList m_ruleTexts;

    qint64 m_id = 0;
    QString m_email, m_server, m_user, m_pass, m_testLog;
    int m_porta = 110, m_tipoSsl = 0, m_afterReturn = 0, m_testState = 0;
    qint64 m_folderRemove = 0;
    bool m_subGroupCheck = false, m_whenFinishDelete = false;
};
