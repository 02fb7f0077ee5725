#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

// One running copy per program and user. The first copy holds a lock file and
// listens on a local socket; a later copy finds the lock, asks the first one
// to raise its window and is told to exit. A lock left by a crashed copy is
// taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy (it now holds the lock and listens).
    // False when another copy runs; that copy has then been asked to raise
    // its window. Also false when the lock cannot be made at all (error()).
    bool tryStart();
    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }

    QString lockFilePath() const;
    QString serverName() const;

signals:
    // Another copy was started and asks this one to show its window.
    void raiseRequested();

private:
    void onNewConnection();
    bool notifyFirstCopy();

    QString m_programName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_running = false;
    QString m_error;
};

} // namespace platform
