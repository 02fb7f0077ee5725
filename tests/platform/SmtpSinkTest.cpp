/*
 * Drives the SMTP sink test fixture over real sockets, with SmtpTalk acting as a blocking,
 * line-based client. Each test starts a SmtpSink, optionally with credentials, STARTTLS,
 * requireTls or implicit TLS, and asserts that it is running. It then sends greeting, EHLO, AUTH
 * and mail commands through SmtpTalk and reads the stored mail with messages() after
 * waitForMessages. SmtpTalk reads the greeting in its constructor, so each later reply lines up
 * with the command that caused it. In the TLS tests, the client trusts the sink's own certificate
 * file and verifies the peer as "localhost".
 */
#include "tests/fixtures/SmtpSink.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

using testsupport::SmtpSink;
using testsupport::SmtpSinkOptions;

namespace {

// A line-by-line SMTP client, enough to drive the sink by hand.
class SmtpTalk
{
public:
    // With implicit TLS the handshake starts at connect, so trust() must run before
    // connectToHostEncrypted. Wait results are not checked here: a failed connect shows up as an
    // empty greeting, because reply() gives up after 10 seconds without a line.
    explicit SmtpTalk(const SmtpSink& sink, bool implicitTls = false)
    {
        if (implicitTls) {
            trust(sink);
            m_socket.connectToHostEncrypted(sink.host(), sink.port(), QStringLiteral("localhost"));
            m_socket.waitForEncrypted(10000);
        } else {
            m_socket.connectToHost(sink.host(), sink.port());
            m_socket.waitForConnected(10000);
        }
        m_greeting = reply();
    }

    QByteArray greeting() const { return m_greeting; }

    // Sends one line, returns the whole (possibly multi-line) reply.
    QByteArray command(const QByteArray& line)
    {
        m_socket.write(line + "\r\n");
        m_socket.waitForBytesWritten(5000);
        return reply();
    }

    // Only a 220 reply lets the handshake begin. Trust is set before startClientEncryption because
    // the certificate is checked during the handshake. The result is whether encryption completed
    // within 10 seconds.
    bool startTls(const SmtpSink& sink)
    {
        if (!command("STARTTLS").startsWith("220"))
            return false;
        trust(sink);
        m_socket.startClientEncryption();
        return m_socket.waitForEncrypted(10000);
    }

    bool isEncrypted() const { return m_socket.isEncrypted(); }

    // A whole mail from MAIL FROM to the final dot; returns the last reply.
    QByteArray send(const QByteArray& from, const QByteArray& to, const QByteArray& message)
    {
        // Stops at the first reply outside the expected class (250 for MAIL and RCPT, 354 for
        // DATA) and returns it, so a refusal such as 530 reaches the test instead of a later
        // reply.
        QByteArray r = command("MAIL FROM:<" + from + ">");
        if (!r.startsWith("250"))
            return r;
        r = command("RCPT TO:<" + to + ">");
        if (!r.startsWith("250"))
            return r;
        r = command("DATA");
        if (!r.startsWith("354"))
            return r;
        // command() appends CRLF, so this sends the message, then CRLF "." CRLF, the end-of-data
        // marker. Message lines starting with "." are not dot-stuffed, and kMessage has none.
        return command(message + "\r\n.");
    }

private:
    // Replaces the CA list with the certificates read from the sink's certificate file, so only
    // that chain validates. The verify name matches the host name given to connectToHostEncrypted.
    void trust(const SmtpSink& sink)
    {
        QSslConfiguration config = m_socket.sslConfiguration();
        config.setCaCertificates(QSslCertificate::fromPath(sink.certificateFile()));
        m_socket.setSslConfiguration(config);
        m_socket.setPeerVerifyName(QStringLiteral("localhost"));
    }

    // Collects a multi-line reply: a line whose fourth character is '-' (as in "250-AUTH ...")
    // continues it, and any other line ends it. On a 10-second timeout it returns what it has,
    // possibly empty, which then fails the callers' startsWith checks.
    QByteArray reply()
    {
        QByteArray all;
        while (true) {
            while (!m_socket.canReadLine()) {
                if (!m_socket.waitForReadyRead(10000))
                    return all;
            }
            const QByteArray line = m_socket.readLine();
            all += line;
            if (line.size() < 4 || line[3] != '-')
                return all;
        }
    }

    QSslSocket m_socket;
    QByteArray m_greeting;
};

// Headers, a blank line and a body, with no final CRLF because send() adds it.
const QByteArray kMessage = "From: a@example.org\r\nTo: b@example.org\r\nSubject: Prova di invio\r\n\r\nCorpo.";

QByteArray plainAuth(const QByteArray& user, const QByteArray& password)
{
    // The PLAIN initial response is NUL, user, NUL, password, base64-encoded, with an empty
    // authorization identity.
    return "AUTH PLAIN " + (QByteArray(1, '\0') + user + QByteArray(1, '\0') + password).toBase64();
}

} // namespace

// Two mails are sent in one session. waitForMessages covers storage that completes after the
// client's reply. The test expects mails in sending order, with the sink adding an X-RcptTo header
// naming the recipient.
TEST(SmtpSink, StoresAMailSentByHand)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    EXPECT_NE(sink.port(), 0);
    EXPECT_TRUE(sink.messages().isEmpty());

    SmtpTalk smtp(sink);
    EXPECT_TRUE(smtp.greeting().startsWith("220")) << smtp.greeting().toStdString();
    EXPECT_TRUE(smtp.command("EHLO client.test").startsWith("250"));
    EXPECT_TRUE(smtp.send("a@example.org", "b@example.org", kMessage).startsWith("250"));
    EXPECT_TRUE(smtp.send("a@example.org", "c@example.org", kMessage + "\r\nSecondo.").startsWith("250"));
    smtp.command("QUIT");

    ASSERT_TRUE(sink.waitForMessages(2, 5000));
    const QList<QByteArray> mails = sink.messages();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_TRUE(mails[0].contains("Subject: Prova di invio")) << mails[0].toStdString();
    EXPECT_TRUE(mails[0].contains("X-RcptTo: b@example.org")) << mails[0].toStdString();
    EXPECT_TRUE(mails[1].contains("Secondo.")) << mails[1].toStdString();
}

TEST(SmtpSink, WaitForMessagesTimesOutWhenNothingCame)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    // Nothing is sent, so waiting 100 ms for one message must report false.
    EXPECT_FALSE(sink.waitForMessages(1, 100));
}

TEST(SmtpSink, TwoSinksRunAtOnce)
{
    SmtpSink a;
    SmtpSink b;
    ASSERT_TRUE(a.isRunning()) << a.error().toStdString();
    ASSERT_TRUE(b.isRunning()) << b.error().toStdString();
    // Separate ports and mail folders let sinks in one process keep their mail apart.
    EXPECT_NE(a.port(), b.port());
    EXPECT_NE(a.maildir(), b.maildir());
}

TEST(SmtpSink, StopsItsServerWhenDestroyed)
{
    quint16 port = 0;
    {
        SmtpSink sink;
        ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
        port = sink.port();
    }
    // Once the sink is destroyed, a connect to its old port must fail within a second.
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_FALSE(probe.waitForConnected(1000));
}

TEST(SmtpSink, AuthAcceptsOnlyTheGivenUser)
{
    SmtpSinkOptions options;
    options.user = QStringLiteral("mario");
    options.password = QStringLiteral("s3greto");
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();

    SmtpTalk smtp(sink);
    const QByteArray ehlo = smtp.command("EHLO client.test");
    EXPECT_TRUE(ehlo.contains("AUTH")) << ehlo.toStdString();
    EXPECT_TRUE(ehlo.contains("PLAIN")) << ehlo.toStdString();
    EXPECT_TRUE(ehlo.contains("LOGIN")) << ehlo.toStdString();
    // Until AUTH succeeds, MAIL FROM gets 530.
    EXPECT_TRUE(smtp.command("MAIL FROM:<a@example.org>").startsWith("530")) << "mail before login is refused";
    // A wrong password gets 535, and the same session can still log in.
    EXPECT_TRUE(smtp.command(plainAuth("mario", "wrong")).startsWith("535"));
    EXPECT_TRUE(smtp.command(plainAuth("mario", "s3greto")).startsWith("235"));
    EXPECT_TRUE(smtp.send("a@example.org", "b@example.org", kMessage).startsWith("250"));
    EXPECT_TRUE(sink.waitForMessages(1, 5000));
}

TEST(SmtpSink, AuthLoginWorksToo)
{
    SmtpSinkOptions options;
    options.user = QStringLiteral("mario");
    options.password = QStringLiteral("s3greto");
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    SmtpTalk smtp(sink);
    smtp.command("EHLO client.test");
    // AUTH LOGIN prompts with 334 for the user, then for the password, each sent base64-encoded on
    // its own line.
    EXPECT_TRUE(smtp.command("AUTH LOGIN").startsWith("334"));
    EXPECT_TRUE(smtp.command(QByteArray("mario").toBase64()).startsWith("334"));
    EXPECT_TRUE(smtp.command(QByteArray("s3greto").toBase64()).startsWith("235"));
}

TEST(SmtpSink, StartTlsWithTheSinksCertificate)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "Qt has no TLS backend here";
    SmtpSinkOptions options;
    options.user = QStringLiteral("mario");
    options.password = QStringLiteral("s3greto");
    options.startTls = true;
    options.requireTls = true;
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    ASSERT_TRUE(QFile::exists(sink.certificateFile()));

    SmtpTalk smtp(sink);
    const QByteArray ehlo = smtp.command("EHLO client.test");
    EXPECT_TRUE(ehlo.contains("STARTTLS")) << ehlo.toStdString();
    // requireTls must keep AUTH from succeeding in the clear; only the absence of 235 is checked.
    EXPECT_FALSE(smtp.command(plainAuth("mario", "s3greto")).startsWith("235")) << "no login in the clear";
    ASSERT_TRUE(smtp.startTls(sink));
    EXPECT_TRUE(smtp.isEncrypted());
    // After STARTTLS the session starts over, so EHLO is sent again before AUTH.
    EXPECT_TRUE(smtp.command("EHLO client.test").startsWith("250"));
    EXPECT_TRUE(smtp.command(plainAuth("mario", "s3greto")).startsWith("235"));
    EXPECT_TRUE(smtp.send("a@example.org", "b@example.org", kMessage).startsWith("250"));
    ASSERT_TRUE(sink.waitForMessages(1, 5000));
    EXPECT_TRUE(sink.messages()[0].contains("Prova di invio"));
}

TEST(SmtpSink, ImplicitTls)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "Qt has no TLS backend here";
    SmtpSinkOptions options;
    options.implicitTls = true;
    SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    // No user is set, so mail goes through without AUTH.
    SmtpTalk smtp(sink, true);
    EXPECT_TRUE(smtp.isEncrypted());
    EXPECT_TRUE(smtp.greeting().startsWith("220")) << smtp.greeting().toStdString();
    EXPECT_TRUE(smtp.command("EHLO client.test").startsWith("250"));
    EXPECT_TRUE(smtp.send("a@example.org", "b@example.org", kMessage).startsWith("250"));
    EXPECT_TRUE(sink.waitForMessages(1, 5000));
}
