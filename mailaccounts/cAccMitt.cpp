/*
 * Keeps one SMTP sender-account record loaded and tests its server. MoveTo fills the fields;
 * SaveRecord writes them back in one transaction, marks the record untested when UseSmtp, server,
 * port, Auth, user, password or security changed, and reloads the current record. TestConnection
 * builds the server from the loaded fields, runs the probe through runAside, and stores the state
 * and the masked log in this object, the log file and the record.
 */
#include "mailaccounts/cAccMitt.h"

#include "mailaccounts/AccountSql.h"
#include "mailaccounts/MailError.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/SmtpProbe.h"
#include "platform/Database.h"

#include <QSqlRecord>

using platform::Database;

cAccMitt::cAccMitt(QObject* parent) : cAccBase(parent) {}

QSqlQuery cAccMitt::Records() const
{
    return Database::exec(m_db, AccountSql::AccountRecords);
}

QString cAccMitt::FieldName(int) const
{
    return QStringLiteral("ID");
}

bool cAccMitt::MoveTo(qint64 id)
{
    QSqlQuery q = Database::exec(m_db, AccountSql::AccountLoad, {id});
    if (!q.next())
        return false;
    const QSqlRecord r = q.record();
    m_id = r.value(QStringLiteral("ID")).toLongLong();
    m_nome = r.value(QStringLiteral("Nome")).toString();
    m_email = r.value(QStringLiteral("Email")).toString();
    m_useSmtp = r.value(QStringLiteral("UseSmtp")).toInt() != 0;
    m_server = r.value(QStringLiteral("Server")).toString();
    // Only a NULL port falls back to 25; a stored 0 stays 0.
    m_porta = r.value(QStringLiteral("Porta")).isNull() ? 25 : r.value(QStringLiteral("Porta")).toInt();
    m_auth = r.value(QStringLiteral("Auth")).toInt() != 0;
    m_user = r.value(QStringLiteral("User")).toString();
    m_password = openPassword(r.value(QStringLiteral("Password")).toString());
    m_tipoSsl = r.value(QStringLiteral("TipoSSL")).toInt();
    m_testState = r.value(QStringLiteral("TestState")).toInt();
    m_testLog = r.value(QStringLiteral("TestLog")).toString();
    return true;
}

qint64 cAccMitt::NewRecord()
{
    return Database::exec(m_db, AccountSql::AccountNew).lastInsertId().toLongLong();
}

void cAccMitt::SaveRecord(qint64 id, const QString& nome, const QString& email, bool useSmtp, const QString& server,
                          int porta, bool auth, const QString& user, const QString& password, int tipoSsl,
                          int riservato1, int riservato2, const QString& riservato3)
{
    // A port of 0 or below is saved as 25, and TipoSSL is clamped to 0..3.
    const int port = porta > 0 ? porta : 25;
    const int security = qBound(0, tipoSsl, 3);
    platform::Transaction tx(m_db);
    // New server settings make an earlier test's outcome meaningless.
    const bool changed =
        settingsChanged(AccountSql::AccountServerSettings, id,
                        {useSmtp ? 1 : 0, nn(server), port, auth ? 1 : 0, nn(user), nn(password), security}, 5);
    QSqlQuery q = Database::exec(m_db, AccountSql::AccountSave,
                                 {nn(nome), nn(email), useSmtp ? 1 : 0, nn(server), port, auth ? 1 : 0, nn(user),
                                  nn(sealPassword(password)), security, riservato1, riservato2, nn(riservato3), id});
    // Throws before commit, so no untested reset takes place for a missing id.
    if (q.numRowsAffected() < 1)
        throw platform::DatabaseError(Database::fileOf(m_db), QString(),
                                      QStringLiteral("no sender account with ID %1").arg(id));
    if (changed)
        Database::exec(m_db, AccountSql::AccountUntested, {id});
    tx.commit();
    // Reloading keeps the getters in step with what was stored.
    if (id == m_id)
        MoveTo(id);
}

void cAccMitt::DeleteRecord(qint64 id)
{
    Database::exec(m_db, AccountSql::AccountDelete, {id});
}

bool cAccMitt::TestConnection()
{
    m_stopTest = false;
    MailServer server;
    server.host = m_server.trimmed();
    server.port = m_porta;
    server.tipoSsl = m_tipoSsl;
    server.auth = m_auth;
    server.user = m_user;
    server.password = m_password;
    server.applyTimeoutSettings();

    MailTranscript transcript;
    // Registers the password so that the transcript text and mask() hide it.
    transcript.addSecret(m_password);
    bool ok = false;
    QString error;
    // A blank host (after trimming) or an unreadable password fails without any network use, but
    // the note still reaches the log file and the record.
    if (server.host.isEmpty()) {
        error = QStringLiteral("No SMTP server is set");
        transcript.note(error);
    } else if (m_passwordUnreadable) {
        error = QStringLiteral("The stored password cannot be read: enter it again");
        transcript.note(error);
    } else {
        std::unique_ptr<SmtpProbe> probe = channels()->smtp();
        runAside([&] {
            try {
                // ok turns true only when test returns without throwing. MailError text is used as
                // it is, while any other exception's text goes through mask first.
                probe->test(server, transcript, m_stopTest);
                ok = true;
            } catch (const MailError& e) {
                error = e.text();
            } catch (const std::exception& e) {
                error = transcript.mask(QString::fromUtf8(e.what()));
            }
        });
    }
    m_testState = ok ? Passed : Failed;
    m_testLog = transcript.text();
    // The log file is written on every path, including the early failures.
    transcript.writeTo(m_logFile);
    if (m_id > 0)
        Database::exec(m_db, AccountSql::AccountTestResult, {m_testState, nn(m_testLog), m_id});
    emit SmtpCloseConnection(ok, error);
    // Always true; the outcome is in the signal.
    return true;
}
