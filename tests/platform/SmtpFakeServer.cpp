/*
 * Implements the scripted SMTP server on a background thread. The constructor binds a listening
 * socket to the loopback address on a kernel-chosen port and starts run, which accepts one
 * connection at a time and hands it to serve. The destructor sets m_stop and closes the socket,
 * and both loops poll with a 100 ms timeout so they notice the flag. serve answers commands line
 * by line as the Script says, recording each command and each read's commands under m_mutex so
 * that commands and chunks can copy them out from the test thread.
 */
#include "SmtpFakeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SmtpFakeServer::SmtpFakeServer(const Script& script) : m_script(script)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back into a for
    // port().
    a.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 8);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    // The thread starts last, after m_listen and m_port are set, since run reads m_listen.
    m_thread = std::thread([this] { run(); });
}

SmtpFakeServer::~SmtpFakeServer()
{
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    ::close(m_listen);
    // The 100 ms polls in run and serve bound how long join waits once m_stop is set.
    m_thread.join();
}

QStringList SmtpFakeServer::commands() const
{
    // The lists are written by the server thread, so readers copy them under the same mutex.
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QList<QStringList> SmtpFakeServer::chunks() const
{
    QMutexLocker lock(&m_mutex);
    return m_chunks;
}

void SmtpFakeServer::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        // Connections are served in turn: the next accept waits until serve has returned and the
        // previous socket is closed.
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++m_connections;
        serve(fd);
        ::close(fd);
    }
}

void SmtpFakeServer::serve(int fd)
{
    // say adds CRLF and sends with MSG_NOSIGNAL, so a client that already left gives a failed send
    // instead of SIGPIPE; the result tells whether the whole line went out.
    auto say = [fd](const QByteArray& line) {
        const QByteArray l = line + "\r\n";
        return ::send(fd, l.constData(), size_t(l.size()), MSG_NOSIGNAL) == l.size();
    };
    say(m_script.greeting);
    QByteArray buffer;
    bool inData = false;
    QByteArray data;
    char chunk[4096];
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero or a negative count means the client closed or the read failed, so the connection
        // ends.
        if (n <= 0)
            return;
        buffer.append(chunk, n);
        // Each read outside DATA opens a new chunk, so commands the client sent in one write land
        // in one entry, which shows whether it pipelined.
        if (!inData) {
            QMutexLocker lock(&m_mutex);
            m_chunks.append(QStringList());
        }
        qsizetype eol;
        // Only complete CRLF lines are handled; a partial line stays in buffer until the next read
        // completes it.
        while ((eol = buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = buffer.left(eol);
            buffer.remove(0, eol + 2);
            if (inData) {
                // Message lines are collected until a lone dot and are never recorded as commands.
                if (line != ".") {
                    data += line + "\r\n";
                    continue;
                }
                inData = false;
                // m_dataTrickUsed is shared by all connections, so the drop or silence hits only
                // the first message end, and later messages get the normal reply.
                if (!m_dataTrickUsed.load() && (m_script.dropAfterData || m_script.silentAfterData)) {
                    m_dataTrickUsed = true;
                    if (m_script.dropAfterData)
                        return;
                    // Silent: keep reading without answering until the client leaves.
                    while (!m_stop) {
                        pollfd q{fd, POLLIN, 0};
                        if (::poll(&q, 1, 100) > 0 && ::recv(fd, chunk, sizeof chunk, 0) <= 0)
                            return;
                    }
                    return;
                }
                // Only the default reply counts as an accepted message; a scripted dataEndReply
                // does not, even if it is a 250.
                if (m_script.dataEndReply.isEmpty()) {
                    ++m_accepted;
                    say("250 2.0.0 queued");
                } else {
                    say(m_script.dataEndReply);
                }
                continue;
            }
            {
                QMutexLocker lock(&m_mutex);
                m_commands << QString::fromUtf8(line);
                if (!m_chunks.isEmpty())
                    m_chunks.last() << QString::fromUtf8(line);
            }
            const QByteArray up = line.toUpper();
            if (up.startsWith("EHLO")) {
                say("250-fake");
                if (m_script.pipelining)
                    say("250-PIPELINING");
                say("250 8BITMIME");
            } else if (up.startsWith("HELO")) {
                say("250 fake");
            } else if (up.startsWith("MAIL")) {
                // m_mailReplies is never reset, so fetch_add counts MAIL commands over all
                // connections: with mailReplyTimes 2, the first two get mailReply and the third
                // gets 250.
                if (!m_script.mailReply.isEmpty() && m_mailReplies.fetch_add(1) < m_script.mailReplyTimes) {
                    say(m_script.mailReply);
                    if (m_script.closeAfterMailReply)
                        return;
                } else {
                    say("250 2.1.0 ok");
                }
            } else if (up.startsWith("RCPT")) {
                // The address is taken between the first < and the first >, and any address
                // without a scripted reply gets 250.
                const qsizetype lt = line.indexOf('<'), gt = line.indexOf('>');
                const QString addr = QString::fromUtf8(line.mid(lt + 1, gt - lt - 1));
                say(m_script.rcptReplies.value(addr, "250 2.1.5 ok"));
            } else if (up == "DATA") {
                inData = true;
                data.clear();
                say("354 go ahead");
            } else if (up == "RSET" || up == "NOOP") {
                say("250 ok");
            } else if (up == "QUIT") {
                say("221 bye");
                return;
            } else {
                say("502 5.5.2 not implemented");
            }
        }
    }
}
