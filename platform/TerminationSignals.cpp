/*
 * Installs one handler for SIGTERM, SIGINT and SIGHUP that writes the signal number as one byte
 * into a non-blocking pipe. A socket notifier on the read end calls drain(), which emits
 * received() for each byte inside the event loop. The process-wide flag g_taken allows one watcher
 * at a time, and g_writeFd tells the handler where to write. The destructor puts back the replaced
 * handlers, and restore() then closes the pipe and frees the flag.
 */
#include "platform/TerminationSignals.h"

#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

const int TerminationSignals::Watched[3] = {SIGTERM, SIGINT, SIGHUP};

namespace {

// The pipe's write end as the handler sees it; -1 while no watcher lives.
// A lock-free atomic is safe to read inside a signal handler.
std::atomic<int> g_writeFd{-1};
std::atomic<bool> g_taken{false};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code could be reading it, so errno is saved
    // and put back.
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds enough to wake the event loop.
        const ssize_t written = ::write(fd, &byte, 1);
        (void)written;
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    std::memset(m_previous, 0, sizeof(m_previous));
    bool expected = false;
    // Only the first watcher gets the flag; any later one stays inactive and records why.
    if (!g_taken.compare_exchange_strong(expected, true)) {
        m_error = QStringLiteral("another watcher already handles the termination signals");
        return;
    }
    int fds[2] = {-1, -1};
    // Both ends are non-blocking, so the handler never waits on a full pipe and drain() stops once
    // the pipe is empty; close-on-exec keeps the pipe out of programs started from this one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        g_taken.store(false);
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    // The descriptor is published only after the pipe exists, so the handler never writes to a
    // half-made pipe.
    g_writeFd.store(m_writeFd);
    m_notifier = new QSocketNotifier(qintptr(m_readFd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        if (::sigaction(Watched[i], &action, &m_previous[i]) != 0) {
            m_error = QStringLiteral("sigaction: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            // Put back the ones already taken.
            for (int j = 0; j < i; ++j)
                ::sigaction(Watched[j], &m_previous[j], nullptr);
            restore();
            return;
        }
    }
    m_active = true;
}

TerminationSignals::~TerminationSignals()
{
    if (m_active) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(Watched[i], &m_previous[i], nullptr);
    }
    restore();
}

void TerminationSignals::restore()
{
    if (m_readFd < 0)
        return;
    // The handler stops writing before the descriptors are closed.
    g_writeFd.store(-1);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_readFd);
    ::close(m_writeFd);
    m_readFd = m_writeFd = -1;
    m_active = false;
    g_taken.store(false);
}

void TerminationSignals::drain()
{
    unsigned char bytes[64];
    // A receiver may delete this object; the guarded pointer shows whether it still exists.
    const QPointer<TerminationSignals> self(this);
    for (;;) {
        const ssize_t n = ::read(m_readFd, bytes, sizeof(bytes));
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                emit received(int(bytes[i]));
                // A receiver may have ended the watcher.
                if (!self || m_readFd < 0)
                    return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return; // empty (EAGAIN) or closed
    }
}

} // namespace platform
