#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

namespace platform {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");

// The program name as it may appear in file and socket names.
QString safeName(const QString& programName)
{
    QString name = programName;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return name;
}

QString key(const QString& programName)
{
    return QStringLiteral("Postmire-%1-%2").arg(safeName(programName)).arg(::getuid());
}

} // namespace

SingleInstance::SingleInstance(const QString& programName, QObject* parent)
    : QObject(parent), m_programName(programName)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::lockFilePath() const
{
    return QDir::tempPath() + u'/' + key(m_programName) + QStringLiteral(".lock");
}

QString SingleInstance::serverName() const
{
    return key(m_programName);
}

bool SingleInstance::tryStart()
{
    if (m_running)
        return true;
    m_error.clear();
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A running copy may run for weeks: only a lock whose process is gone is stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        const auto why = m_lock->error();
        m_lock.reset();
        if (why == QLockFile::LockFailedError) {
            notifyFirstCopy();
            return false;
        }
        m_error = QStringLiteral("The lock file %1 cannot be created").arg(lockFilePath());
        return false;
    }

    // A socket left by a crashed copy would block listen(); the lock is ours now.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        // Still the only copy; later copies simply cannot ask for the window.
        m_error = QStringLiteral("The program cannot listen for later copies: %1").arg(m_server->errorString());
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    m_running = true;
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kRaise)
                    emit raiseRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        handle();
    }
}

bool SingleInstance::notifyFirstCopy()
{
    // The first copy may still be starting: it holds the lock before it
    // listens, so allow it a moment.
    QDeadlineTimer deadline(3000);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(500)) {
            socket.write(kRaise);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return sent;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

} // namespace platform
