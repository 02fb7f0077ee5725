/*
 * Keeps one subscription/removal mailbox record loaded, tests its POP3 server and processes its
 * messages. MoveTo fills the fields; SaveRecord writes them back in one transaction, marks the
 * record untested when server, port, user, password or security changed, and reloads the current
 * record. RunCheck turns the loaded options into SubRemPolicy settings and drives a MailboxRun
 * over a session from the channels, raising SubscribeFinish or SubscribeFinishFailed before it
 * returns. StopCheck sets the flags a running check or test reads.
 */
#include "mailaccounts/cAccSubRem.h"

#include "mailaccounts/AccountSql.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/Pop3Session.h"
#include "mailaccounts/SubRemPolicy.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QThread>

using platform::Database;

cAccSubRem::cAccSubRem(QObject* parent) : cAccBase(parent) {}

QSqlQuery cAccSubRem::Records() const
{
    return Database::exec(m_db, AccountSql::SubRemRecords);
}

QString cAccSubRem::FieldName(int) const
{
    return QStringLiteral("AccountID");
}

bool cAccSubRem::MoveTo(qint64 id)
{
    QSqlQuery q = Database::exec(m_db, AccountSql::SubRemLoad, {id});
    if (!q.next())
        return false;
    const QSqlRecord r = q.record();
    m_id = r.value(QStringLiteral("AccountID")).toLongLong();
    m_email = r.value(QStringLiteral("Email")).toString();
    m_server = r.value(QStringLiteral("ServerAddress")).toString();
    // Only a NULL port falls back to 110.
    m_porta = r.value(QStringLiteral("Porta")).isNull() ? 110 : r.value(QStringLiteral("Porta")).toInt();
    m_user = r.value(QStringLiteral("User")).toString();
    // An unreadable stored password reads as empty and sets passwordUnreadable(), which RunCheck
    // refuses.
    m_pass = openPassword(r.value(QStringLiteral("Pass")).toString());
    m_tipoSsl = r.value(QStringLiteral("TipoSSL")).toInt();
    m_subDel = r.value(QStringLiteral("SubDel")).toInt();
    m_subRemove = r.value(QStringLiteral("SubRemove")).toInt();
    m_subFldRemoveId = r.value(QStringLiteral("SubFldRemoveID")).toLongLong();
    m_subFldSottogruppi = r.value(QStringLiteral("SubFldSottogruppi")).toInt() != 0;
    m_subscribe = r.value(QStringLiteral("Subscribe")).toInt() != 0;
    m_subFldSubscribeId = r.value(QStringLiteral("SubFldSubscribeID")).toLongLong();
    m_testState = r.value(QStringLiteral("TestState")).toInt();
    m_testLog = r.value(QStringLiteral("TestLog")).toString();
    return true;
}

qint64 cAccSubRem::NewRecord()
{
    return Database::exec(m_db, AccountSql::SubRemNew).lastInsertId().toLongLong();
}

void cAccSubRem::SaveRecord(qint64 id, const QString& email, const QString& serverAddress, int porta,
                            const QString& user, const QString& pass, int tipoSsl, int subDel, int subRemove,
                            qint64 subFldRemoveId, bool subFldSottogruppi, bool subscribe, qint64 subFldSubscribeId)
{
    // A port of 0 or below is saved as 110, and TipoSSL is clamped to 0..3, so 5 becomes 3.
    const int port = porta > 0 ? porta : 110;
    const int security = qBound(0, tipoSsl, 3);
    platform::Transaction tx(m_db);
    // New server settings make an earlier test's outcome meaningless.
    const bool changed = settingsChanged(AccountSql::SubRemServerSettings, id,
                                         {nn(serverAddress), port, nn(user), nn(pass), security}, 3);
    QSqlQuery q = Database::exec(m_db, AccountSql::SubRemSave,
                                 {nn(email), nn(serverAddress), port, nn(user), nn(sealPassword(pass)), security,
                                  subDel, subRemove, subFldRemoveId, subFldSottogruppi ? 1 : 0, subscribe ? 1 : 0,
                                  subFldSubscribeId, id});
    // Throws before commit when no record has that id.
    if (q.numRowsAffected() < 1)
        throw platform::DatabaseError(Database::fileOf(m_db), QString(),
                                      QStringLiteral("no subscription mailbox with ID %1").arg(id));
    if (changed)
        Database::exec(m_db, AccountSql::SubRemUntested, {id});
    tx.commit();
    // Reloading keeps the getters in step with what was stored.
    if (id == m_id)
        MoveTo(id);
}

void cAccSubRem::DeleteRecord(qint64 id)
{
    Database::exec(m_db, AccountSql::SubRemDelete, {id});
}

bool cAccSubRem::TestConnection()
{
    m_stopTest = false;
    const MailServer server = MailServer::pop3(m_server, m_porta, m_tipoSsl, m_user, m_pass);
    QString error;
    // The masked dialogue goes straight into m_testLog.
    const bool ok = testPop3(server, &error, &m_testLog);
    m_testState = ok ? Passed : Failed;
    // With m_id 0 nothing is stored; the result lives only in this object.
    if (m_id > 0)
        Database::exec(m_db, AccountSql::SubRemTestResult, {m_testState, nn(m_testLog), m_id});
    emit Pop3CloseConnection(ok, error);
    return true;
}

bool cAccSubRem::RunCheck()
{
    m_stopCheck = false;
    const MailServer server = MailServer::pop3(m_server, m_porta, m_tipoSsl, m_user, m_pass);

    SubRemPolicy::Settings s;
    s.subscribe = m_subscribe;
    s.subscribeFolder = m_subFldSubscribeId;
    s.removeAction = m_subRemove;
    s.removeFolder = m_subFldRemoveId;
    s.removeSubGroups = m_subFldSottogruppi;
    // Built before the refusal checks, so the policy and its counters exist on every path.
    SubRemPolicy policy(s);

    MailTranscript transcript;
    MailboxRun::Result result;
    // An unreadable password or a closed list database fills in the error without opening a
    // session.
    if (m_passwordUnreadable) {
        result.error = QStringLiteral("The stored password cannot be read: enter it again");
    } else if (!m_listDb.isValid() || !m_listDb.isOpen()) {
        result.error = QStringLiteral("No list database is open");
    } else {
        std::unique_ptr<Pop3Session> session = channels()->pop3();
        MailboxRun run(*session, policy, m_listDb);
        run.setServer(server);
        run.setAccountId(m_id);
        // Processed messages are deleted only when SubDel maps to DeleteProcessed.
        run.setDeleteProcessed(MailboxChoices::subDel(m_subDel) == MailboxChoices::DeleteProcessed);
        run.setBatchSize(m_batchSize);
        // On the window's thread, processEvents lets a Stop click set m_stopCheck while the run is
        // blocking.
        run.setProgress([this](double c, double t) {
            emit PrgMessage(c, t);
            // On a window's thread the window stays responsive and Stop can be pressed.
            if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
                QCoreApplication::processEvents();
        });
        // Exceptions from the run are not caught here; they leave RunCheck before the last* fields
        // are set and before any finish signal.
        result = run.run(transcript, m_stopCheck);
    }
    // Stored for every outcome, so lastError and CheckLog explain a refused or stopped check.
    m_lastOutcome = result.outcome;
    m_lastError = result.error;
    m_lastRefused = result.refused;
    m_checkLog = transcript.text();
    if (result.outcome == MailboxRun::Completed) {
        // The three policy counts are sent as doubles, matching the signal's parameters.
        emit SubscribeFinish(policy.newSubscriptions(), policy.removals(), policy.otherMessages());
        return true;
    }
    emit SubscribeFinishFailed();
    // True for Completed or Stopped; false for every other outcome.
    return result.outcome == MailboxRun::Stopped;
}

bool cAccSubRem::StopCheck()
{
    // Sets both flags so one Stop ends whichever is running.
    m_stopCheck = true;
    m_stopTest = true;
    return true;
}
