/*
 * Runs the three mail account classes against live POP3 and SMTP fixtures and against a scripted
 * socket server. Each test builds an account record with NewRecord and SaveRecord, then loads it
 * with MoveTo. It then calls either TestConnection, which returns only after the close signal has
 * been emitted with a success flag and a message, or RunCheck, which works through the mailbox and
 * reports counts through a finish signal. After a test, MoveTo is called again to reread the
 * stored TestState (1 passed, 2 failed) and TestLog. The tests share MailFixture's connections and
 * recipient rows, plus AppSettings keys for trusted certificates and timeouts, and most of them
 * check that no password reaches a log or message.
 */
#include "tests/mailaccounts/MailFixture.h"
#include "tests/mailaccounts/ScriptedServer.h"

#include "mailaccounts/MailboxChoices.h"
#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccMitt.h"
#include "mailaccounts/cAccSubRem.h"
#include "platform/AppSettings.h"
#include "platform/TextFile.h"
#include "tests/fixtures/Pop3Server.h"
#include "tests/fixtures/SmtpSink.h"
#include "tests/support/CaseName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

using platform::Database;
using testsupport::TestEnvironment;

namespace {

QByteArray request(const QString& from, const QString& subject)
{
    // The Message-ID is derived from sender and subject, so the requests built in one test carry
    // different IDs; the date is fixed so the message bytes are repeatable.
    return QStringLiteral(
               "From: %1\r\nTo: liste@example.com\r\nSubject: %2\r\nDate: Mon, 14 Dec 2026 10:00:00 +0100\r\n"
               "Message-ID: <%3@client.example>\r\n\r\nPlease.\r\n")
        .arg(from, subject, QString::number(qHash(from + subject)))
        .toUtf8();
}

QByteArray sample(const QString& name)
{
    QFile f(TestEnvironment::testDataFolder() + QStringLiteral("/bounces/") + name);
    // An unreadable sample becomes an empty message rather than stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RealServerTest : public MailFixture
{
protected:
    // The two account classes take different SaveRecord arguments, so `if constexpr` picks the
    // call at compile time. Connections and the log file are set before the record is created, and
    // the final MoveTo loads the saved record so that TestConnection and RunCheck act on it.
    template <class Box>
    qint64 pointAt(Box& box, const testsupport::Pop3Server& pop, int port, int tipoSsl, const QString& password)
    {
        box.setAccountConnection(acc);
        box.setListConnection(list);
        box.setLogFile(TestEnvironment::scratchFolder() + QStringLiteral("/PopLog.txt"));
        const qint64 id = box.NewRecord();
        // Subscription box: processed requests are deleted and removals go to the block list. The
        // last argument is the folder new subscribers land in, which the subscription run checks
        // as -3.
        if constexpr (std::is_same_v<Box, cAccSubRem>)
            box.SaveRecord(id, QStringLiteral("liste@example.com"), pop.host(), port, pop.user(), password, tipoSsl,
                           MailboxChoices::DeleteProcessed, MailboxChoices::MoveToBlockList, 0, true, true, -3);
        else
            box.SaveRecord(id, true, QStringLiteral("ritorni@example.com"), pop.host(), port, pop.user(), password,
                           tipoSsl, MailboxChoices::MoveToRecycleBin, 0, true, true);
        box.MoveTo(id);
        return id;
    }
};

} // namespace

TEST_F(RealServerTest, Pop3TestPassesAgainstDovecotAndLogsTheDialogueWithoutThePassword)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    cAccSubRem box;
    const qint64 id = pointAt(box, pop, pop.port(), 0, pop.password());
    // The spy's first argument is the success flag and the second is the message shown to the
    // user.
    QSignalSpy spy(&box, &cAccSubRem::Pop3CloseConnection);
    box.TestConnection();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool()) << spy.at(0).at(1).toString().toStdString();
    // TestConnection stores its result in the record, so the record is reloaded before TestState
    // and TestLog are read.
    box.MoveTo(id);
    EXPECT_EQ(box.TestState(), 1);
    const auto log = platform::TextFile::read(TestEnvironment::scratchFolder() + QStringLiteral("/PopLog.txt"));
    ASSERT_TRUE(log.ok);
    // "+OK" in the log file proves the dialogue was written, while the password must appear in
    // neither the file nor the stored log.
    EXPECT_TRUE(log.text.contains(QStringLiteral("+OK"))) << log.text.toStdString();
    EXPECT_FALSE(log.text.contains(pop.password()));
    EXPECT_FALSE(box.TestLog().contains(pop.password()));
}

TEST_F(RealServerTest, Pop3TestWithAWrongPasswordFails)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    cAccBounce box;
    const qint64 id = pointAt(box, pop, pop.port(), 0, QStringLiteral("not-the-password"));
    QSignalSpy spy(&box, &cAccBounce::Pop3CloseConnection);
    box.TestConnection();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    // The failure message may quote server replies, but never the password that was sent.
    EXPECT_FALSE(spy.at(0).at(1).toString().contains(QStringLiteral("not-the-password")));
    box.MoveTo(id);
    EXPECT_EQ(box.TestState(), 2);
    EXPECT_FALSE(box.TestLog().contains(QStringLiteral("not-the-password")));
}

struct TlsCase
{
    const char* name;
    // 1 is TLS from the first byte on the TLS port, 2 is STLS on the plain port, and 3 is
    // automatic.
    int tipoSsl;
    bool implicitPort;
    bool trusted;
    bool passes;
};

class Pop3TlsTest : public RealServerTest, public ::testing::WithParamInterface<TlsCase>
{
};

TEST_P(Pop3TlsTest, SecureConnectionsCheckTheCertificate)
{
    testsupport::Pop3Server pop({.tls = true});
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    // Only trusted cases put the fixture's certificate file into the trusted set; without it both
    // secure modes must refuse the server.
    if (GetParam().trusted)
        platform::AppSettings::setValue(QStringLiteral("Mail/TrustedCertificates"), pop.certificateFile());
    cAccSubRem box;
    pointAt(box, pop, GetParam().implicitPort ? pop.tlsPort() : pop.port(), GetParam().tipoSsl, pop.password());
    QSignalSpy spy(&box, &cAccSubRem::Pop3CloseConnection);
    box.TestConnection();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), GetParam().passes) << spy.at(0).at(1).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, Pop3TlsTest,
                         ::testing::Values(TlsCase{"ImplicitTrusted", 1, true, true, true},
                                           TlsCase{"StlsTrusted", 2, false, true, true},
                                           TlsCase{"AutoOnPlainPortTrusted", 3, false, true, true},
                                           TlsCase{"ImplicitUntrusted", 1, true, false, false},
                                           TlsCase{"StlsUntrusted", 2, false, false, false}),
                         testsupport::CaseName());

TEST_F(RealServerTest, SubscriptionRunAgainstDovecotAppliesRequestsAndDeletesThem)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    // The leaving address starts in folder 0, so moving it to -2 can be checked.
    addRecipient(QStringLiteral("leaving@example.com"), 0);
    pop.addMessage(request(QStringLiteral("Anna <anna@example.com>"), QStringLiteral("SUBSCRIBE")));
    pop.addMessage(request(QStringLiteral("leaving@example.com"), QStringLiteral("REMOVE")));
    pop.addMessage(request(QStringLiteral("friend@example.com"), QStringLiteral("Ciao")));
    cAccSubRem box;
    pointAt(box, pop, pop.port(), 0, pop.password());
    double subscribed = -1, removed = -1, other = -1;
    // The counts arrive as doubles in the order subscribed, removed, other.
    QObject::connect(&box, &cAccSubRem::SubscribeFinish, &box, [&](double a, double b, double c) {
        subscribed = a;
        removed = b;
        other = c;
    });
    EXPECT_TRUE(box.RunCheck()) << box.lastError().toStdString();
    EXPECT_EQ(subscribed, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(other, 1);
    // The display name is dropped, so the row holds the bare address, in the new-subscriber folder
    // given to SaveRecord.
    EXPECT_EQ(rows(QStringLiteral("anna@example.com"), -3), 1);
    EXPECT_EQ(rows(QStringLiteral("leaving@example.com"), -2), 1);
    // Both requests were acted on and deleted, because the box was saved with DeleteProcessed.
    EXPECT_EQ(pop.messageCount(), 1); // only the ordinary message is left
    EXPECT_FALSE(box.CheckLog().contains(pop.password()));
}

TEST_F(RealServerTest, BounceRunAgainstDovecotHandlesEveryKindOfReturnedMail)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    // Each of these addresses is named as a failed recipient by one of the sample files and starts
    // in folder 0.
    const QStringList failed{QStringLiteral("nobody@example.org"),  QStringLiteral("gone@example.net"),
                             QStringLiteral("missing@example.com"), QStringLiteral("lost@contoso.example"),
                             QStringLiteral("dead@example.it"),     QStringLiteral("utente@dominio.it")};
    for (const QString& a : failed)
        addRecipient(a, 0);
    // These two are named only in messages that must not be acted on, so they have to stay in
    // folder 0.
    addRecipient(QStringLiteral("slow@example.org"), 0);
    addRecipient(QStringLiteral("mario@example.it"), 0);
    const QDir dir(TestEnvironment::testDataFolder() + QStringLiteral("/bounces"));
    // Sorting by name fixes the order in which the samples are put on the server.
    const QStringList files = dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        pop.addMessage(sample(f));
    cAccBounce box;
    pointAt(box, pop, pop.port(), 0, pop.password());
    int removals = -1, messages = -1;
    QObject::connect(&box, &cAccBounce::BounceFinish, &box, [&](int r, int m) {
        removals = r;
        messages = m;
    });
    EXPECT_TRUE(box.RunCheck()) << box.lastError().toStdString();
    // Every sample counts as a processed message, whether or not it led to a removal.
    EXPECT_EQ(messages, files.size());
    // The mixed report names dead@example.org, which is not in the list: nothing to remove.
    EXPECT_EQ(removals, failed.size());
    for (const QString& a : failed)
        EXPECT_EQ(rows(a, -1), 1) << a.toStdString();
    EXPECT_EQ(rows(QStringLiteral("slow@example.org"), 0), 1);
    EXPECT_EQ(rows(QStringLiteral("mario@example.it"), 0), 1);
    // Delay notice, two automatic replies and the ordinary reply stay.
    EXPECT_EQ(pop.messageCount(), 4);
}

namespace {

QByteArray forwardedReport(const QString& finalRecipient, const QString& originalRecipient)
{
    // A delivery status report whose text part and Original-Recipient name the address the mail
    // was sent to (%2), while Final-Recipient names the address where delivery failed (%1).
    return QStringLiteral("From: MAILER-DAEMON@mx.example.net (Mail Delivery System)\r\nTo: ritorni@example.com\r\n"
                          "Subject: Undelivered Mail Returned to Sender\r\nMessage-ID: <%1@mx.example.net>\r\n"
                          "MIME-Version: 1.0\r\nContent-Type: multipart/report; report-type=delivery-status; "
                          "boundary=\"R\"\r\n\r\n--R\r\nContent-Type: text/plain\r\n\r\n<%1> (expanded from <%2>): "
                          "550 5.1.1 User unknown\r\n\r\n--R\r\nContent-Type: message/delivery-status\r\n\r\n"
                          "Reporting-MTA: dns; mx.example.net\r\n\r\nFinal-Recipient: rfc822; %1\r\n"
                          "Original-Recipient: rfc822;%2\r\nAction: failed\r\nStatus: 5.1.1\r\n\r\n--R--\r\n")
        .arg(finalRecipient, originalRecipient)
        .toUtf8();
}

} // namespace

// A subscriber's address that forwards elsewhere fails under the forward's
// target: the list keeps the address it was sent to, which is the one acted
// on; where the failed address itself is in the list, only it is.
TEST_F(RealServerTest, BounceOfAForwardedAddressActsOnTheAddressInTheList)
{
    testsupport::Pop3Server pop;
    ASSERT_TRUE(pop.isRunning()) << pop.error().toStdString();
    addRecipient(QStringLiteral("anna@example.org"), 0);
    addRecipient(QStringLiteral("carl@example.org"), 0);
    addRecipient(QStringLiteral("bob@example.org"), 0);
    // The failed address is not in the list, so the original recipient is the one acted on.
    pop.addMessage(forwardedReport(QStringLiteral("anna.smith@mail.example.net"), QStringLiteral("anna@example.org")));
    // The failed address is itself in the list, so only it is moved and bob stays in folder 0.
    pop.addMessage(forwardedReport(QStringLiteral("carl@example.org"), QStringLiteral("bob@example.org")));
    cAccBounce box;
    pointAt(box, pop, pop.port(), 0, pop.password());
    int removals = -1;
    QObject::connect(&box, &cAccBounce::BounceFinish, &box, [&](int r, int) { removals = r; });
    EXPECT_TRUE(box.RunCheck()) << box.lastError().toStdString();
    EXPECT_EQ(removals, 2);
    EXPECT_EQ(rows(QStringLiteral("anna@example.org"), -1), 1);
    EXPECT_EQ(rows(QStringLiteral("carl@example.org"), -1), 1);
    EXPECT_EQ(rows(QStringLiteral("bob@example.org"), 0), 1);
}

TEST_F(RealServerTest, SmtpTestWithStartTlsAndAuthAgainstAiosmtpd)
{
    // The sink demands STARTTLS before it accepts authentication, so passing requires TLS mode 2
    // and the sink's certificate in the trusted set.
    testsupport::SmtpSink sink({.user = QStringLiteral("mailer"),
                                .password = QStringLiteral("smtp-pw-9"),
                                .startTls = true,
                                .requireTls = true});
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    platform::AppSettings::setValue(QStringLiteral("Mail/TrustedCertificates"), sink.certificateFile());
    cAccMitt a;
    a.setAccountConnection(acc);
    a.setLogFile(TestEnvironment::scratchFolder() + QStringLiteral("/SmtpLog.txt"));
    const qint64 id = a.NewRecord();
    // The same record is saved again with each password in turn, so one record checks both the
    // passing and the failing login.
    for (const auto& [password, passes] :
         {std::pair{QStringLiteral("smtp-pw-9"), true}, std::pair{QStringLiteral("wrong-pw-1"), false}}) {
        a.SaveRecord(id, QStringLiteral("Liste"), QStringLiteral("liste@example.com"), true, sink.host(), sink.port(),
                     true, QStringLiteral("mailer"), password, 2);
        a.MoveTo(id);
        QSignalSpy spy(&a, &cAccMitt::SmtpCloseConnection);
        a.TestConnection();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toBool(), passes) << spy.at(0).at(1).toString().toStdString();
        a.MoveTo(id);
        EXPECT_EQ(a.TestState(), passes ? 1 : 2);
        const auto log = platform::TextFile::read(TestEnvironment::scratchFolder() + QStringLiteral("/SmtpLog.txt"));
        // The log file is shared by both rounds; STARTTLS in it shows that the upgrade step was
        // logged.
        EXPECT_TRUE(log.text.contains(QStringLiteral("STARTTLS"))) << log.text.toStdString();
        EXPECT_FALSE(log.text.contains(password));
        // Authentication on the wire carries credentials base64-encoded, so the encoded password
        // must be absent from the log as well.
        EXPECT_FALSE(log.text.contains(QString::fromLatin1(password.toUtf8().toBase64())));
        EXPECT_FALSE(spy.at(0).at(1).toString().contains(password));
    }
}

struct FaultCase
{
    const char* name;
    // Bytes sent as soon as a client connects; an empty value sends none.
    const char* greeting;
    // Scripted answers given to the client in turn.
    QList<QByteArray> answers;
    // Drops each connection as soon as it is accepted.
    bool closeAtOnce;
};

class ScriptedFaultTest : public RealServerTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(ScriptedFaultTest, Pop3TestFailsCleanlyAndInTime)
{
    // Both timeouts are short, so a silent server must end the test well within the 15-second
    // limit checked below.
    platform::AppSettings::setValue(QStringLiteral("Mail/IoTimeoutSeconds"), 2);
    platform::AppSettings::setValue(QStringLiteral("Mail/ConnectTimeoutSeconds"), 2);
    ScriptedServer server(QByteArray(GetParam().greeting), GetParam().answers);
    server.setCloseAtOnce(GetParam().closeAtOnce);
    cAccSubRem box;
    box.setAccountConnection(acc);
    const qint64 id = box.NewRecord();
    box.SaveRecord(id, QStringLiteral("liste@example.com"), QStringLiteral("127.0.0.1"), server.port(),
                   QStringLiteral("u"), QStringLiteral("scripted-pw"), 0, 0, 0, 0, false, false, 0);
    box.MoveTo(id);
    QSignalSpy spy(&box, &cAccSubRem::Pop3CloseConnection);
    QElapsedTimer t;
    t.start();
    box.TestConnection();
    EXPECT_LT(t.elapsed(), 15000);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    // A failure must always come with a message the user can read.
    EXPECT_FALSE(spy.at(0).at(1).toString().isEmpty());
    EXPECT_FALSE(spy.at(0).at(1).toString().contains(QStringLiteral("scripted-pw")));
    box.MoveTo(id);
    EXPECT_EQ(box.TestState(), 2);
    EXPECT_FALSE(box.TestLog().contains(QStringLiteral("scripted-pw")));
}

INSTANTIATE_TEST_SUITE_P(Faults, ScriptedFaultTest,
                         ::testing::Values(FaultCase{"RefusedLogin",
                                                     "+OK ready\r\n",
                                                     {"+OK capa follows\r\nUSER\r\n.\r\n", "+OK\r\n",
                                                      "-ERR [AUTH] Authentication failed.\r\n", "+OK bye\r\n"},
                                                     false},
                                           FaultCase{"SilentAfterGreeting", "+OK ready\r\n", {}, false},
                                           FaultCase{"SilentFromTheStart", "", {}, false},
                                           FaultCase{"DroppedAfterGreeting", "+OK ready\r\n", {QByteArray()}, false},
                                           FaultCase{"DroppedAtOnce", "", {}, true}),
                         testsupport::CaseName());

TEST_F(RealServerTest, SmtpTestOfAnUnreachablePortFails)
{
    cAccMitt a;
    a.setAccountConnection(acc);
    const qint64 id = a.NewRecord();
    QTcpServer probe;
    // Port 0 lets the system pick a free port, and closing the probe leaves that port with no
    // listener, so the connection is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    a.SaveRecord(id, QStringLiteral("n"), QStringLiteral("a@example.com"), true, QStringLiteral("127.0.0.1"), port,
                 false, {}, {}, 0);
    a.MoveTo(id);
    QSignalSpy spy(&a, &cAccMitt::SmtpCloseConnection);
    a.TestConnection();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    a.MoveTo(id);
    EXPECT_EQ(a.TestState(), 2);
}

TEST_F(RealServerTest, StopTestEndsAWaitingTestAtOnce)
{
    // The long I/O timeout means that only StopTest can end this test quickly against the silent
    // server.
    platform::AppSettings::setValue(QStringLiteral("Mail/IoTimeoutSeconds"), 60);
    ScriptedServer server("+OK ready\r\n", {});
    cAccSubRem box;
    box.setAccountConnection(acc);
    const qint64 id = box.NewRecord();
    box.SaveRecord(id, QStringLiteral("liste@example.com"), QStringLiteral("127.0.0.1"), server.port(),
                   QStringLiteral("u"), QStringLiteral("pw"), 0, 0, 0, 0, false, false, 0);
    box.MoveTo(id);
    QSignalSpy spy(&box, &cAccSubRem::Pop3CloseConnection);
    // The timer can only fire if TestConnection keeps the Qt event loop running while it waits for
    // the server.
    QTimer::singleShot(300, &box, [&box] { box.StopTest(); });
    QElapsedTimer t;
    t.start();
    box.TestConnection();
    EXPECT_LT(t.elapsed(), 10000);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

struct SmtpModeCase
{
    const char* name;
    // Same mode numbers as the POP3 cases: 0 none, 1 TLS from the start, 2 STARTTLS required, 3
    // automatic.
    int tipoSsl;
    bool startTls;
    bool implicitTls;
    bool passes;
};

class SmtpModeTest : public RealServerTest, public ::testing::WithParamInterface<SmtpModeCase>
{
};

TEST_P(SmtpModeTest, SecurityChoiceAgainstTheServerItMeets)
{
    testsupport::SmtpSinkOptions options;
    options.startTls = GetParam().startTls;
    options.implicitTls = GetParam().implicitTls;
    testsupport::SmtpSink sink(options);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    // A plain sink has no certificate, so the setting is only written when there is one to trust.
    if (!sink.certificateFile().isEmpty())
        platform::AppSettings::setValue(QStringLiteral("Mail/TrustedCertificates"), sink.certificateFile());
    // Mismatched cases, such as plain text sent to a TLS server, must fail within this timeout
    // instead of hanging.
    platform::AppSettings::setValue(QStringLiteral("Mail/IoTimeoutSeconds"), 5);
    cAccMitt a;
    a.setAccountConnection(acc);
    const qint64 id = a.NewRecord();
    a.SaveRecord(id, QStringLiteral("Liste"), QStringLiteral("liste@example.com"), true, sink.host(), sink.port(),
                 false, {}, {}, GetParam().tipoSsl);
    a.MoveTo(id);
    QSignalSpy spy(&a, &cAccMitt::SmtpCloseConnection);
    a.TestConnection();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), GetParam().passes) << spy.at(0).at(1).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, SmtpModeTest,
                         ::testing::Values(SmtpModeCase{"PlainServerNoSecurity", 0, false, false, true},
                                           SmtpModeCase{"PlainServerAuto", 3, false, false, true},
                                           SmtpModeCase{"PlainServerTlsRequired", 2, false, false, false},
                                           SmtpModeCase{"StartTlsServerAuto", 3, true, false, true},
                                           SmtpModeCase{"ImplicitTlsServerSsl", 1, false, true, true},
                                           SmtpModeCase{"ImplicitTlsServerNoSecurity", 0, false, true, false}),
                         testsupport::CaseName());
