#pragma once

#include "mailaccounts/cAccBase.h"

// SMTP sender accounts (table AC01_ACCOUNT). One current record, loaded by
// MoveTo; its fields read through the getters.
class cAccMitt : public cAccBase
{
    Q_OBJECT
public:
    explicit cAccMitt(QObject* parent = nullptr);

    // Every account, ordered by key, forward-only; the key column is FieldName(0).
    QSqlQuery Records() const;
    QString FieldName(int index) const;
    bool MoveTo(qint64 id);
    qint64 NewRecord();
    // Writes the fields to the record with that ID; throws platform::DatabaseError.
    void SaveRecord(qint64 id, const QString& nome, const QString& email, bool useSmtp, const QString& server,
                    int porta, bool auth, const QString& user, const QString& password, int tipoSsl, int riservato1 = 0,
                    int riservato2 = 0, const QString& riservato3 = {});
    void DeleteRecord(qint64 id);

    // Tests the current record's server; the outcome goes to TestState and
    // TestLog of the record and the log file, and SmtpCloseConnection is
    // raised before this returns.
    bool TestConnection();

    qint64 ID() const { return m_id; }
    QString Nome() const { return m_nome; }
    QString Email() const { return m_email; }
    bool UseSmtp() const { return m_useSmtp; }
    QString Server() const { return m_server; }
    int Porta() const { return m_porta; }
    bool Auth() const { return m_auth; }
    QString User() const { return m_user; }
    QString Password() const { return m_password; }
    int TipoSSL() const { return m_tipoSsl; }
    int TestState() const { return m_testState; }
    QString TestLog() const { return m_testLog; }

signals:
    void SmtpCloseConnection(bool SmtpRisultato, const QString& SmtpErrore);

private:
    qint64 m_id = 0;
    QString m_nome, m_email, m_server, m_user, m_password, m_testLog;
    bool m_useSmtp = false, m_auth = false;
    int m_porta = 25, m_tipoSsl = 0, m_testState = 0;
};
