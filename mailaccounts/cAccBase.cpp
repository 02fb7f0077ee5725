/*
 * Provides shared account machinery: it seals and opens stored passwords through SecretStore,
 * detects whether edited settings differ from the stored row, and runs blocking work on a separate
 * thread while a local event loop keeps spinning. It also runs a POP3 connection test.
 * openPassword records whether the last stored password could be decrypted, and testPop3 refuses
 * to connect when it could not. StopTest sets m_stopTest, which the test hands to the session as
 * its stop flag.
 */
#include "mailaccounts/cAccBase.h"

#include "mailaccounts/MailError.h"
#include "mailaccounts/MailServer.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/Pop3Session.h"
#include "platform/Database.h"
#include "platform/SecretStore.h"

#include <QEventLoop>
#include <QThread>

cAccBase::cAccBase(QObject* parent) : QObject(parent), m_channels(MailChannels::standard()) {}

bool cAccBase::StopTest()
{
    m_stopTest = true;
    return true;
}

QString cAccBase::sealPassword(const QString& plain)
{
    return platform::SecretStore::encrypt(plain);
}

QString cAccBase::openPassword(const QString& stored)
{
    // Reset first so that an earlier failure does not carry over to this password.
    m_passwordUnreadable = false;
    const std::optional<QString> plain = platform::SecretStore::decrypt(stored);
    if (!plain) {
        m_passwordUnreadable = true;
        return {};
    }
    return *plain;
}

bool cAccBase::settingsChanged(const QString& selectSql, qint64 id, const QVariantList& values, int passwordIndex) const
{
    QSqlQuery q = platform::Database::exec(m_db, selectSql, {id});
    // No row for the id counts as unchanged.
    if (!q.next())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (i == passwordIndex) {
            // The password column is decrypted and compared in plain text; an undecryptable stored
            // value always counts as changed.
            const std::optional<QString> stored = platform::SecretStore::decrypt(q.value(i).toString());
            if (!stored || *stored != values.at(i).toString())
                return true;
        } else if (q.value(i).toString() != values.at(i).toString()) {
            return true;
        }
    }
    return false;
}

void cAccBase::runAside(const std::function<void()>& work)
{
    QEventLoop loop;
    QThread* thread = QThread::create(work);
    // Queued, so the quit request is processed inside loop.exec() even if the thread finishes
    // before the loop starts.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
}

bool cAccBase::testPop3(const MailServer& server, QString* error, QString* log)
{
    MailTranscript transcript;
    // Registered as a secret so the transcript masks the password wherever it appears.
    transcript.addSecret(server.password);
    bool ok = false;
    if (server.host.isEmpty()) {
        *error = QStringLiteral("No POP3 server is set");
        transcript.note(*error);
    } else if (m_passwordUnreadable) {
        *error = QStringLiteral("The stored password cannot be read: enter it again");
        transcript.note(*error);
    } else {
        std::unique_ptr<Pop3Session> session = channels()->pop3();
        runAside([&] {
            try {
                session->open(server, transcript, m_stopTest);
                // The count is discarded; the call only proves that the mailbox answers after
                // login.
                session->count();
                session->quit();
                transcript.note(QStringLiteral("Test passed"));
                ok = true;
            } catch (const MailError& e) {
                *error = e.text();
                // drop rather than quit, so a failed test never commits deletions.
                session->drop();
            } catch (const std::exception& e) {
                *error = transcript.mask(QString::fromUtf8(e.what()));
                session->drop();
            }
        });
    }
    *log = transcript.text();
    transcript.writeTo(m_logFile);
    return ok;
}
