#pragma once

#include "mailaccounts/MailboxRun.h"
#include "mailaccounts/cAccBase.h"

// Subscription/removal mailboxes (table SR01_SUBREM_IMP) and their check.
class cAccSubRem : public cAccBase
{
    Q_OBJECT
public:
    explicit cAccSubRem(QObject* parent = nullptr);

    void setListConnection(const QSqlDatabase& db) { m_listDb = db; }

    QSqlQuery Records() const;
    QString FieldName(int index) const;
    bool MoveTo(qint64 id);
    qint64 NewRecord();
    void SaveRecord(qint64 id, const QString& email, const QString& serverAddress, int porta, const QString& user,
                    const QString& pass, int tipoSsl, int subDel, int subRemove, qint64 subFldRemoveId,
                    bool subFldSottogruppi, bool subscribe, qint64 subFldSubscribeId);
    void DeleteRecord(qint64 id);

    // Connection test; Pop3CloseConnection is raised before it returns.
    bool TestConnection();

    // Processes the current mailbox: PrgMessage while it works, then
    // SubscribeFinish or SubscribeFinishFailed before it returns. Never
    // changes the test state. True when the check ran to its end.
    bool RunCheck();
    bool StopCheck();
    MailboxRun::Outcome lastOutcome() const { return m_lastOutcome; }
    QString lastError() const { return m_lastError; }
    // Messages of the last check left unread in the mailbox (past the size or nesting limit).
    int lastRefused() const { return m_lastRefused; }
    // Dialogue of the last check (secrets masked).
    QString CheckLog() const { return m_checkLog; }
    void setBatchSize(int n) { m_batchSize = n; }

    qint64 AccountID() const { return m_id; }
    QString Email() const { return m_email; }
    QString ServerAddress() const { return m_server; }
    int Porta() const { return m_porta; }
    QString User() const { return m_user; }
    QString Pass() const { return m_pass; }
    int TipoSSL() const { return m_tipoSsl; }
    int SubDel() const { return m_subDel; }
    int SubRemove() const { return m_subRemove; }
    qint64 SubFldRemoveID() const { return m_subFldRemoveId; }
    bool SubFldSottogruppi() const { return m_subFldSottogruppi; }
    bool Subscribe() const { return m_subscribe; }
    qint64 SubFldSubscribeID() const { return m_subFldSubscribeId; }
    int TestState() const { return m_testState; }
    QString TestLog() const { return m_testLog; }

signals:
    void Pop3CloseConnection(bool Pop3Risultato, const QString& Pop3Errore);
    void PrgMessage(double Current, double Total);
    void SubscribeFinish(double NuoveIscrizioni, double NuoveCancellazioni, double AltriMessaggi);
    void SubscribeFinishFailed();

private:
    QSqlDatabase m_listDb;
    std::atomic_bool m_stopCheck{false};
    MailboxRun::Outcome m_lastOutcome = MailboxRun::Completed;
    QString m_lastError;
    int m_lastRefused = 0;
    QString m_checkLog;
    int m_batchSize = 250;

    qint64 m_id = 0;
    QString m_email, m_server, m_user, m_pass, m_testLog;
    int m_porta = 110, m_tipoSsl = 0, m_subDel = 0, m_subRemove = 0, m_testState = 0;
    qint64 m_subFldRemoveId = 0, m_subFldSubscribeId = 0;
    bool m_subFldSottogruppi = false, m_subscribe = false;
};
