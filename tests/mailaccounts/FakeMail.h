/*
 * Provides in-memory doubles for the mail channels: a FakeMailbox holds messages and switches for
 * injecting faults. FakePop3Session and FakeSmtpProbe act on that mailbox through the Pop3Session
 * and SmtpProbe interfaces. FakeChannels hands out a new session or probe on each call, all
 * sharing one mailbox through a shared_ptr. This lets a test change the box between runs and
 * inspect what was kept. Deletions are only marked during a session, quit applies them and drop
 * forgets them.
 */
#pragma once

#include "mailaccounts/MailChannels.h"
#include "mailaccounts/MailError.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/Pop3Session.h"
#include "mailaccounts/SmtpProbe.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

// A mailbox in memory with POP3 semantics (deletions only at QUIT) and
// faults to inject, behind the same channels the account classes use.
struct FakeMailbox
{
    struct Message
    {
        QString uid;
        QByteArray raw;
        qint64 listedSize = -1; // the size the server lists; -1: the real one
    };
    QList<Message> messages;
    QString password = QStringLiteral("s3cret-pw");
    // The default of 0 matches no message, since message numbers start at 1.
    int failFetchAt = 0;   // 1-based message number whose RETR drops the connection
    bool failQuit = false; // the connection drops before QUIT
    bool smtpFails = false;
    // Counts calls to open, including refused logins, because the counter is raised before the
    // password check.
    int sessions = 0;

    void add(const QString& uid, const QByteArray& raw, qint64 listedSize = -1)
    {
        messages << Message{uid, raw, listedSize};
    }
};

class FakePop3Session : public Pop3Session
{
public:
    explicit FakePop3Session(std::shared_ptr<FakeMailbox> box) : m_box(std::move(box)) {}
    // Logs USER and PASS as a real exchange would. On a wrong password it logs the server's -ERR
    // line and then throws a Login MailError. The stop flag is ignored.
    void open(const MailServer& server, MailTranscript& t, const std::atomic_bool&) override
    {
        ++m_box->sessions;
        t.client(QStringLiteral("USER ") + server.user);
        t.client(QStringLiteral("PASS ") + server.password);
        if (server.password != m_box->password) {
            t.server(QStringLiteral("-ERR [AUTH] Authentication failed."));
            throw MailError(MailError::Login, QStringLiteral("Login refused: -ERR [AUTH] Authentication failed."));
        }
        t.server(QStringLiteral("+OK Logged in."));
        m_open = true;
    }
    int count() override { return static_cast<int>(m_box->messages.size()); }
    // Numbers messages from 1 in mailbox order and reports listedSize when it is set, or the raw
    // size otherwise. A test can thus make a message look oversized without storing that many
    // bytes.
    QList<Pop3Item> items() override
    {
        QList<Pop3Item> out;
        for (int i = 0; i < m_box->messages.size(); ++i)
            out << Pop3Item{i + 1, m_box->messages[i].uid,
                            m_box->messages[i].listedSize >= 0 ? m_box->messages[i].listedSize
                                                               : m_box->messages[i].raw.size()};
        return out;
    }
    QByteArray fetch(int number) override
    {
        // The fault fires before the lookup, as a connection lost during RETR of that message.
        if (number == m_box->failFetchAt)
            throw MailError(MailError::Connect, QStringLiteral("Connection lost"));
        return m_box->messages.at(number - 1).raw;
    }
    void remove(int number) override { m_deleted.insert(number); }
    // Marked deletions take effect only here. With failQuit the throw comes before anything is
    // removed, so every message stays in the box.
    void quit() override
    {
        if (m_box->failQuit)
            throw MailError(MailError::Connect, QStringLiteral("Connection lost"));
        QList<FakeMailbox::Message> kept;
        for (int i = 0; i < m_box->messages.size(); ++i)
            if (!m_deleted.contains(i + 1))
                kept << m_box->messages[i];
        m_box->messages = kept;
        m_open = false;
    }
    // Forgets the marked deletions without touching the box, as when a connection ends without
    // QUIT.
    void drop() override { m_deleted.clear(); }

private:
    std::shared_ptr<FakeMailbox> m_box;
    QSet<int> m_deleted;
    bool m_open = false;
};

class FakeSmtpProbe : public SmtpProbe
{
public:
    explicit FakeSmtpProbe(std::shared_ptr<FakeMailbox> box) : m_box(std::move(box)) {}
    void test(const MailServer& server, MailTranscript& t, const std::atomic_bool&) override
    {
        t.client(QStringLiteral("EHLO localhost"));
        t.client(QStringLiteral("AUTH PLAIN ") + QString::fromLatin1(server.password.toUtf8().toBase64()));
        // smtpFails forces the refusal even when the password is right.
        if (m_box->smtpFails || server.password != m_box->password) {
            t.server(QStringLiteral("535 5.7.8 Authentication failed"));
            throw MailError(MailError::Login, QStringLiteral("Login refused: 535 5.7.8 Authentication failed"));
        }
        t.server(QStringLiteral("235 2.7.0 Authentication successful"));
    }

private:
    std::shared_ptr<FakeMailbox> m_box;
};

class FakeChannels : public MailChannels
{
public:
    explicit FakeChannels(std::shared_ptr<FakeMailbox> box) : m_box(std::move(box)) {}
    // Each call builds a new object, so marked deletions do not carry over from one session to the
    // next.
    std::unique_ptr<SmtpProbe> smtp() override { return std::make_unique<FakeSmtpProbe>(m_box); }
    std::unique_ptr<Pop3Session> pop3() override { return std::make_unique<FakePop3Session>(m_box); }

private:
    std::shared_ptr<FakeMailbox> m_box;
};

// A small RFC 822 message.
inline QByteArray mailFrom(const QString& from, const QString& subject, const QString& body = QStringLiteral("hi"))
{
    // The Message-ID comes from a hash of the sender and subject, so two mails built with the same
    // sender and subject share it.
    return QStringLiteral("From: %1\r\nTo: liste@example.com\r\nSubject: %2\r\nMessage-ID: <%3@t>\r\n\r\n%4\r\n")
        .arg(from, subject, QString::number(qHash(from + subject)), body)
        .toUtf8();
}
