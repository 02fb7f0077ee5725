#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A scripted mail server on 127.0.0.1 for the faults a real server rarely
// shows on demand. It answers each client line with the next scripted
// answer; an empty answer closes the connection; running out of answers
// leaves the client waiting. Lives on the test's thread: the account
// classes run their connection tests aside and keep this thread's events going.
class ScriptedServer : public QObject
{
public:
    ScriptedServer(QByteArray greeting, QList<QByteArray> answers)
        : m_greeting(std::move(greeting)), m_answers(std::move(answers))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            s->setParent(this);
            if (m_greeting.isEmpty()) {
                if (m_closeAtOnce)
                    s->close();
                return;
            }
            s->write(m_greeting);
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                while (s->canReadLine()) {
                    m_received << s->readLine().trimmed();
                    if (m_next >= m_answers.size())
                        continue;
                    const QByteArray a = m_answers.at(m_next++);
                    if (a.isEmpty()) {
                        s->close();
                        return;
                    }
                    s->write(a);
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void setCloseAtOnce(bool on) { m_closeAtOnce = on; }
    const QList<QByteArray>& received() const { return m_received; }

private:
    QTcpServer m_server;
    QByteArray m_greeting;
    QList<QByteArray> m_answers;
    QList<QByteArray> m_received;
    int m_next = 0;
    bool m_closeAtOnce = false;
};
