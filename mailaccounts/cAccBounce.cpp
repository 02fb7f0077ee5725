/*
 * Keeps one bounce-mailbox record loaded into fields and runs its connection test and bounce
 * check. MoveTo fills the fields from the account database, and SaveRecord writes them back in one
 * transaction. When the saved server settings differ from the stored ones, SaveRecord marks the
 * record untested, and it reloads the record when it is the current one. TestConnection and
 * RunCheck use only the loaded fields, so MoveTo must come first, and each raises its closing
 * signal before it returns. StopCheck sets the stop flags that a running check reads, and the rule
 * editor is shown through one hook shared by the whole process.
 */
#include "mailaccounts/cAccBounce.h"

#include "mailaccounts/AccountSql.h"
#include "mailaccounts/BouncePolicy.h"
#include "mailaccounts/BounceRuleStore.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/Pop3Session.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QThread>

using platform::Database;

namespace {

// A function-local static, so every cAccBounce shares one hook and it is built on first use; it
// stays empty until setRuleEditorHook is called.
std::function<void(cAccBounce&)>& editorHook()
{
    static std::function<void(cAccBounce&)> hook;
    return hook;
}

} // namespace

QStringList cAccBounce::ruleTextKeys()
{
    // Must stay in RuleText order, because entry i of the result is the key for RuleText i; a new
    // enum value needs its name here in the same place.
    static const char* names[] = {"bce_Campo0",
                                  "bce_Campo1",
                                  "bce_Campo2",
                                  "bce_Campo3",
                                  "bce_Condizione0",
                                  "bce_Condizione1",
                                  "bce_Condizione2",
                                  "bce_Condizione3",
                                  "bce_Caption",
                                  "bce_lbl0_Caption",
                                  "bce_lbl1_Caption",
                                  "bce_lbl2_Caption",
                                  "bce_lbl3_Caption",
                                  "bce_chkAttiva_Caption",
                                  "bce_lblTitle_Caption",
                                  "bce_lblDescr_Caption",
                                  "bce_cmdSalva_Caption",
                                  "bce_cmdElimina_Caption",
                                  "bce_cmdInserisci_Caption"};
    QStringList keys;
    // Each name gets the "bVAR." prefix, so "bce_Caption" becomes "bVAR.bce_Caption".
    for (const char* n : names)
        keys << QStringLiteral("bVAR.") + QString::fromLatin1(n);
    return keys;
}

cAccBounce::cAccBounce(QObject* parent) : cAccBase(parent)
{
    // Fills the list with RuleTextCount null strings so that setRuleText can assign by index and
    // ruleText reads a null string for a text never set.
    for (int i = 0; i < RuleTextCount; ++i)
        m_ruleTexts << QString();
}

QSqlQuery cAccBounce::Records() const
{
    return Database::exec(m_db, AccountSql::BounceRecords);
}

QString cAccBounce::FieldName(int) const
{
    return QStringLiteral("AccountID");
}

bool cAccBounce::MoveTo(qint64 id)
{
    QSqlQuery q = Database::exec(m_db, AccountSql::BounceLoad, {id});
    // When no row matches, this returns false and leaves every field of the previous record as it
    // was.
    if (!q.next())
        return false;
    const QSqlRecord r = q.record();
    m_id = r.value(QStringLiteral("AccountID")).toLongLong();
    m_email = r.value(QStringLiteral("Email")).toString();
    m_server = r.value(QStringLiteral("ServerAddress")).toString();
    // Only a NULL port falls back to 110; a stored 0 is read as 0.
    m_porta = r.value(QStringLiteral("Porta")).isNull() ? 110 : r.value(QStringLiteral("Porta")).toInt();
    m_user = r.value(QStringLiteral("User")).toString();
    // When the sealed value cannot be opened, the password reads as empty and passwordUnreadable()
    // turns true, which makes RunCheck refuse to connect.
    m_pass = openPassword(r.value(QStringLiteral("Pass")).toString());
    m_tipoSsl = r.value(QStringLiteral("TipoSSL")).toInt();
    m_afterReturn = r.value(QStringLiteral("AfterReturn")).toInt();
    m_folderRemove = r.value(QStringLiteral("FolderRemove")).toLongLong();
    m_subGroupCheck = r.value(QStringLiteral("SubGroupCheck")).toInt() != 0;
    m_whenFinishDelete = r.value(QStringLiteral("WhenFinishDelete")).toInt() != 0;
    m_testState = r.value(QStringLiteral("TestState")).toInt();
    m_testLog = r.value(QStringLiteral("TestLog")).toString();
    return true;
}

qint64 cAccBounce::NewRecord()
{
    // Returns the new row's id but does not load it; MoveTo must follow before the getters or a
    // test see that record.
    return Database::exec(m_db, AccountSql::BounceNew).lastInsertId().toLongLong();
}

void cAccBounce::SaveRecord(qint64 id, bool, const QString& email, const QString& serverAddress, int porta,
                            const QString& user, const QString& pass, int tipoSsl, int afterReturn, qint64 folderRemove,
                            bool subGroupCheck, bool whenFinishDelete)
{
    // The fixedFlag argument is ignored. A port of 0 or below is saved as 110, and TipoSSL is
    // clamped to 0..3, so 7 is saved as 3 and -1 as 0.
    const int port = porta > 0 ? porta : 110;
    const int security = qBound(0, tipoSsl, 3);
    // The comparison, the update and the untested reset are committed together by tx.commit().
    platform::Transaction tx(m_db);
    // New server settings make an earlier test's outcome meaningless.
    const bool changed = settingsChanged(AccountSql::BounceServerSettings, id,
                                         {nn(serverAddress), port, nn(user), nn(pass), security}, 3);
    QSqlQuery q = Database::exec(m_db, AccountSql::BounceSave,
                                 {nn(email), nn(serverAddress), port, nn(user), nn(sealPassword(pass)), security,
                                  afterReturn, folderRemove, subGroupCheck ? 1 : 0, whenFinishDelete ? 1 : 0, id});
    // No affected row means no record with that id; the throw comes before commit, so the untested
    // reset does not run.
    if (q.numRowsAffected() < 1)
        throw platform::DatabaseError(Database::fileOf(m_db), QString(),
                                      QStringLiteral("no bounce mailbox with ID %1").arg(id));
    if (changed)
        Database::exec(m_db, AccountSql::BounceUntested, {id});
    tx.commit();
    // Reloading keeps the getters, including a TestState just reset, in step with what was stored.
    if (id == m_id)
        MoveTo(id);
}

void cAccBounce::DeleteRecord(qint64 id)
{
    Database::exec(m_db, AccountSql::BounceDelete, {id});
}

bool cAccBounce::TestConnection()
{
    // Clears a Stop left over from an earlier run.
    m_stopTest = false;
    const MailServer server = MailServer::pop3(m_server, m_porta, m_tipoSsl, m_user, m_pass);
    QString error;
    // testPop3 writes the masked dialogue straight into m_testLog.
    const bool ok = testPop3(server, &error, &m_testLog);
    m_testState = ok ? Passed : Failed;
    // With m_id 0 no record is loaded, so the result stays in this object only.
    if (m_id > 0)
        Database::exec(m_db, AccountSql::BounceTestResult, {m_testState, nn(m_testLog), m_id});
    emit Pop3CloseConnection(ok, error);
    // Always returns true; the outcome travels in the signal's ok and error.
    return true;
}

bool cAccBounce::RunCheck()
{
    m_stopCheck = false;
    const MailServer server = MailServer::pop3(m_server, m_porta, m_tipoSsl, m_user, m_pass);

    BouncePolicy::Settings s;
    s.afterReturn = m_afterReturn;
    s.folder = m_folderRemove;
    s.subGroups = m_subGroupCheck;
    s.mailboxAddress = m_email.trimmed();

    MailTranscript transcript;
    MailboxRun::Result result;
    int removals = 0;
    int messages = 0;
    // An unreadable password or a closed list database fills in the error without ever opening a
    // POP3 session.
    if (m_passwordUnreadable) {
        result.error = QStringLiteral("The stored password cannot be read: enter it again");
    } else if (!m_listDb.isValid() || !m_listDb.isOpen()) {
        result.error = QStringLiteral("No list database is open");
    } else {
        try {
            // Rules come from the account database. A DatabaseError from reading them or from the
            // run becomes result.error; other exceptions are not caught here.
            BouncePolicy policy(s, BounceRuleStore(m_db).active());
            std::unique_ptr<Pop3Session> session = channels()->pop3();
            MailboxRun run(*session, policy, m_listDb);
            run.setServer(server);
            run.setAccountId(m_id);
            run.setDeleteProcessed(m_whenFinishDelete);
            run.setBatchSize(m_batchSize);
            // While the run blocks the window's thread, processEvents lets a Stop click reach
            // StopCheck, which sets the m_stopCheck that run.run polls.
            run.setProgress([this](double c, double t) {
                emit PrgMessage(c, t);
                // On a window's thread the window stays responsive and Stop can be pressed.
                if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
                    QCoreApplication::processEvents();
            });
            result = run.run(transcript, m_stopCheck);
            // Counts are taken for any outcome of the run but are emitted only when it completed.
            removals = policy.removals();
            messages = policy.messages();
        } catch (const platform::DatabaseError& e) {
            result.error = e.text();
        }
    }
    // These are stored for every outcome, so lastError and CheckLog can explain a refused, failed
    // or stopped check.
    m_lastOutcome = result.outcome;
    m_lastError = result.error;
    m_lastRefused = result.refused;
    m_checkLog = transcript.text();
    if (result.outcome == MailboxRun::Completed) {
        emit BounceFinish(removals, messages);
        return true;
    }
    emit BounceFinishFailed();
    // BounceFinishFailed covers Stopped too; the return is true for Completed or Stopped and false
    // for every other outcome.
    return result.outcome == MailboxRun::Stopped;
}

bool cAccBounce::StopCheck()
{
    // Sets both flags, so one Stop ends a check or a connection test, whichever is running.
    m_stopCheck = true;
    m_stopTest = true;
    return true;
}

void cAccBounce::setRuleText(RuleText which, const QString& text)
{
    // An index outside 0..RuleTextCount-1 is ignored.
    if (which >= 0 && which < RuleTextCount)
        m_ruleTexts[which] = text;
}

void cAccBounce::ShowRuleEditor()
{
    // The signal comes first, then the hook is called synchronously with this object; without a
    // hook only the signal is raised.
    emit RuleEditorRequested();
    if (editorHook())
        editorHook()(*this);
}

void cAccBounce::setRuleEditorHook(std::function<void(cAccBounce&)> hook)
{
    // Replaces the hook for every instance; an empty function removes it.
    editorHook() = std::move(hook);
}
