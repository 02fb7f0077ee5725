#pragma once

#include <QObject>
#include <QString>

#include <csignal>

class QSocketNotifier;

namespace platform {

// Turns the signals that end a session or a run from outside (SIGTERM at
// shut-down, SIGHUP at log-off, SIGINT from a terminal) into a Qt signal of
// the event loop, so the program can close through its own close path. The
// handler only writes the signal number into a pipe; everything else runs
// in the event loop. One watcher at a time; the previous handlers come back
// when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the signals could not be taken over (error() says why); the
    // process then keeps the default handling.
    bool isActive() const { return m_active; }
    QString error() const { return m_error; }

    // The signals watched.
    static const int Watched[3];

signals:
    void received(int signalNumber);

private:
    void drain();
    void restore();

    QSocketNotifier* m_notifier = nullptr;
    int m_readFd = -1;
    int m_writeFd = -1;
    bool m_active = false;
    QString m_error;
    struct sigaction m_previous[3];
};

} // namespace platform
