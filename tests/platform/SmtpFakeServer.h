#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

// A scripted SMTP server on 127.0.0.1 for error injection: it speaks just
// enough SMTP and answers as told. Each connection is served in turn.
class SmtpFakeServer
{
public:
    struct Script
    {
        QByteArray greeting = "220 fake ESMTP";
        bool pipelining = true;
        // RCPT TO address -> reply ("550 5.1.1 User unknown").
        QMap<QString, QByteArray> rcptReplies;
        // Reply to MAIL FROM for the first N transactions of each connection... then 250.
        QByteArray mailReply;   // empty: 250
        int mailReplyTimes = 0; // how many times mailReply is given (over all connections)
        bool closeAfterMailReply = false;
        QByteArray dataEndReply;      // empty: 250
        bool dropAfterData = false;   // close instead of answering the end of DATA (once)
        bool silentAfterData = false; // never answer the end of DATA (once)
    };

    explicit SmtpFakeServer(const Script& script);
    ~SmtpFakeServer();

    quint16 port() const { return m_port; }
    int connections() const { return m_connections.load(); }
    // Every command line received, in order.
    QStringList commands() const;
    int messagesAccepted() const { return m_accepted.load(); }
    // The end of a message met the scripted drop or silence.
    bool dataTrickUsed() const { return m_dataTrickUsed.load(); }
    // The command lines of each read from the socket, in order (what the
    // client sent together).
    QList<QStringList> chunks() const;

private:
    void run();
    void serve(int fd);

    Script m_script;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic_bool m_stop{false};
    std::atomic_int m_connections{0};
    std::atomic_int m_accepted{0};
    std::atomic_int m_mailReplies{0};
    std::atomic_bool m_dataTrickUsed{false};
    mutable QMutex m_mutex;
    QStringList m_commands;
    QList<QStringList> m_chunks;
    std::thread m_thread;
};
