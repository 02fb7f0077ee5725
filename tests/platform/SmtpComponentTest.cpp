/*
 * Tests the mail-sending stack. SmtpCodes classifies server replies, SmtpMimeComposer builds
 * message bytes, and SmtpVmimeSender delivers an SmtpMail under given SmtpSettings and returns an
 * SmtpResult. SmtpComponent wraps sending behind setters and signals. Delivery is checked against
 * two local servers: SmtpSink receives and stores whole messages, with optional login and
 * STARTTLS. SmtpFakeServer follows a Script of canned replies, drops and silences, and records
 * connections, commands and accepted messages. Received messages are parsed with vmime to check
 * the subject, the attachment and the inline image.
 */
#include "platform/SmtpComponent.h"
#include "mime/SmtpVmimeSender.h"
#include "platform/SmtpCodes.h"
#include "platform/SmtpMimeComposer.h"

#include "tests/fixtures/SmtpFakeServer.h"
#include "tests/fixtures/SmtpSink.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <vmime/vmime.hpp>

#include <gtest/gtest.h>

namespace {

// reply is one raw server reply line, and unknown says whether it must count as a recipient that
// does not exist.
struct ReplyCase
{
    const char* name;
    const char* reply;
    bool unknown;
};

class UnknownMailbox : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(UnknownMailbox, OnlyPermanentUnknownUserRepliesCount)
{
    EXPECT_EQ(SmtpCodes::isUnknownMailboxReply(QString::fromUtf8(GetParam().reply)), GetParam().unknown);
}

// Counted as unknown: 5.1.0 or 5.1.1 under 550 or 553, and plain 550 or 551 texts about an unknown
// user. Not counted: other permanent reasons, any 4xx reply even with 4.1.1, and empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownMailbox,
    ::testing::Values(ReplyCase{"enhanced511", "550 5.1.1 <a@b.it>: Recipient address rejected: User unknown", true},
                      ReplyCase{"enhanced510", "550 5.1.0 Address rejected", true},
                      ReplyCase{"code553Enhanced511", "553 5.1.1 mailbox not found", true},
                      ReplyCase{"plain550UserUnknown", "550 User unknown", true},
                      ReplyCase{"plain551NoSuchUser", "551 no such user here", true},
                      ReplyCase{"relayDenied", "550 5.7.1 Relaying denied", false},
                      ReplyCase{"mailboxFull", "552 5.2.2 Mailbox full", false},
                      ReplyCase{"temporaryUnknown", "450 4.1.1 User unknown (try later)", false},
                      ReplyCase{"greylisted", "451 4.7.1 Greylisted", false},
                      ReplyCase{"plain550Other", "550 Message rejected as spam", false}, ReplyCase{"empty", "", false}),
    testsupport::CaseName());

// A mail with an accented subject, HTML and text bodies, and a single To recipient named Dest.
SmtpMail simpleMail(const QString& to)
{
    SmtpMail m;
    m.senderName = QStringLiteral("Mittente Prova");
    m.senderAddress = QStringLiteral("sender@example.org");
    m.subject = QStringLiteral("Prova àè €");
    m.htmlBody = QStringLiteral("<html><body><p>Ciao</p></body></html>");
    m.textBody = QStringLiteral("Ciao");
    m.recipients.append({QStringLiteral("Dest"), to, SmtpRecipient::To});
    return m;
}

// Settings for an unencrypted server without login on 127.0.0.1. timeout is in seconds and
// defaults to 10.
SmtpSettings plain(quint16 port, int timeout = 10)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.timeoutSeconds = timeout;
    return s;
}

// Parses the raw message bytes into a vmime message.
vmime::shared_ptr<vmime::message> parse(const QByteArray& raw)
{
    auto msg = vmime::make_shared<vmime::message>();
    msg->parse(raw.toStdString());
    return msg;
}

// Decodes the Subject header, encoded words included, into UTF-8 text.
QString decodedSubject(const vmime::shared_ptr<vmime::message>& msg)
{
    auto subject = msg->getHeader()->Subject()->getValue<vmime::text>();
    return QString::fromStdString(subject->getConvertedText(vmime::charsets::UTF_8));
}

} // namespace

TEST(SmtpMimeComposer, HeaderValuesNeverCarryLineBreaks)
{
    SmtpMail m = simpleMail(QStringLiteral("to@example.org"));
    // CR LF is put into the subject, a recipient name and Reply-To. None of them may start a
    // header line of its own.
    m.subject = QStringLiteral("Hello\r\nBcc: victim@example.org");
    m.recipients.first().name = QStringLiteral("Name\r\nX-Evil: 1");
    m.replyTo = QStringLiteral("r@example.org\r\nX-Evil2: 1");
    SmtpMimeComposer c;
    QByteArray out;
    QString error;
    ASSERT_TRUE(c.compose(m, &out, &error));
    // The headers end at the first blank line, and each header line is checked for an injected
    // header start.
    const QByteArray headers = out.left(out.indexOf("\r\n\r\n"));
    for (const QByteArray& line : headers.split('\n')) {
        EXPECT_FALSE(line.startsWith("Bcc:"));
        EXPECT_FALSE(line.startsWith("X-Evil"));
    }
    // The subject keeps its text, with CR and LF each turned into a blank, hence the two blanks
    // after "Hello".
    EXPECT_EQ(decodedSubject(parse(out)), QStringLiteral("Hello  Bcc: victim@example.org"));
}

TEST(SmtpMimeComposer, UnreadableAttachmentIsAComposeErrorNamingTheFile)
{
    SmtpMail m = simpleMail(QStringLiteral("to@example.org"));
    // An attachment path that cannot be read makes compose fail, with the shown file name in the
    // error.
    m.attachments.append({QStringLiteral("/nonexistent/x.pdf"), QStringLiteral("x.pdf"), {}});
    SmtpMimeComposer c;
    QByteArray out;
    QString error;
    EXPECT_FALSE(c.compose(m, &out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("x.pdf")));
}

TEST(SmtpSink, MessagesArriveWithUtf8SubjectInlineImageAndExactAttachment)
{
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    const QString dir = testsupport::TestEnvironment::scratchFolder();
    // Byte i is i*7 mod 256, which runs through every byte value because 7 is odd, so any
    // text-mode change or truncation would show.
    QByteArray pdf(70000, Qt::Uninitialized);
    for (int i = 0; i < pdf.size(); ++i)
        pdf[i] = char(i * 7);
    // The accented file name checks that the attachment name survives encoding.
    QFile f(dir + QStringLiteral("/doc é.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    QFile img(dir + QStringLiteral("/logo.png"));
    ASSERT_TRUE(img.open(QIODevice::WriteOnly));
    img.write("\x89PNG fake image");
    img.close();

    SmtpVmimeSender sender;
    sender.configure(plain(sink.port()));
    std::atomic_bool cancel{false};
    // Three mails go through one sender, and connectionsOpened then shows the single connection
    // was reused.
    for (int i = 0; i < 3; ++i) {
        SmtpMail m = simpleMail(QStringLiteral("to%1@example.org").arg(i));
        m.attachments.append({dir + QStringLiteral("/doc é.pdf"), QStringLiteral("doc é.pdf"), {}});
        // The image is attached inline under the content id that the HTML refers to with cid:, so
        // it is not counted among the attachments.
        m.inlineFiles.append({dir + QStringLiteral("/logo.png"), {}, QStringLiteral("abc.1@postmire")});
        m.htmlBody = QStringLiteral("<html><body><img src=\"cid:abc.1@postmire\"></body></html>");
        const SmtpResult r = sender.send(m, cancel);
        ASSERT_TRUE(r.ok()) << r.description.toStdString();
    }
    EXPECT_EQ(sender.connectionsOpened(), 1);
    ASSERT_TRUE(sink.waitForMessages(3, 10000));
    const auto msg = parse(sink.messages().at(0));
    EXPECT_EQ(decodedSubject(msg), QStringLiteral("Prova àè €"));
    vmime::messageParser mp(msg);
    ASSERT_EQ(mp.getAttachmentCount(), size_t(1));
    auto att = mp.getAttachmentAt(0);
    std::string bytes;
    vmime::utility::outputStreamStringAdapter os(bytes);
    att->getData()->extract(os);
    // The decoded attachment must equal the original 70000 bytes exactly.
    EXPECT_EQ(QByteArray::fromStdString(bytes), pdf);
    EXPECT_EQ(QString::fromStdString(att->getName().getConvertedText(vmime::charsets::UTF_8)),
              QStringLiteral("doc é.pdf"));
    // The html part refers to an embedded object with the same id.
    bool found = false;
    // Finds the HTML part and checks that it holds an embedded object under the image's id.
    for (size_t i = 0; i < mp.getTextPartCount(); ++i) {
        auto part = mp.getTextPartAt(i);
        if (part->getType() == vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_HTML)) {
            auto html = vmime::dynamicCast<const vmime::htmlTextPart>(part);
            found = html->hasObject("abc.1@postmire");
        }
    }
    EXPECT_TRUE(found);
    // The stored message carries an X-RcptTo line naming its envelope recipient.
    EXPECT_TRUE(sink.messages().at(0).contains("X-RcptTo: to0@example.org"));
}

TEST(SmtpSink, WrongPasswordIsAnAuthenticationErrorWithoutThePassword)
{
    testsupport::SmtpSinkOptions o;
    o.user = QStringLiteral("user");
    o.password = QStringLiteral("right");
    testsupport::SmtpSink sink(o);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    SmtpSettings s = plain(sink.port());
    // With the wrong password the result is Authentication, and its description leaves the
    // password out.
    s.auth = true;
    s.user = QStringLiteral("user");
    s.password = QStringLiteral("Secret-Wrong-99");
    SmtpVmimeSender sender;
    sender.configure(s);
    std::atomic_bool cancel{false};
    const SmtpResult r = sender.send(simpleMail(QStringLiteral("a@example.org")), cancel);
    EXPECT_EQ(r.code, SmtpCodes::Authentication) << r.description.toStdString();
    EXPECT_FALSE(r.description.contains(s.password));

    // The same sender, reconfigured with the right password, then succeeds, so a failed login
    // leaves it usable.
    s.password = QStringLiteral("right");
    sender.configure(s);
    const SmtpResult ok = sender.send(simpleMail(QStringLiteral("a@example.org")), cancel);
    EXPECT_TRUE(ok.ok()) << ok.description.toStdString();
}

TEST(SmtpSink, StartTlsChecksTheCertificate)
{
    testsupport::SmtpSinkOptions o;
    o.startTls = true;
    o.requireTls = true;
    testsupport::SmtpSink sink(o);
    ASSERT_TRUE(sink.isRunning()) << sink.error().toStdString();
    SmtpSettings s = plain(sink.port());
    s.security = SmtpSettings::Security::StartTls;
    SmtpVmimeSender sender;
    sender.configure(s);
    std::atomic_bool cancel{false};
    // Without the sink's certificate as an extra CA the TLS check fails with SecureLayer. Adding
    // that file makes the same send pass.
    const SmtpResult untrusted = sender.send(simpleMail(QStringLiteral("a@example.org")), cancel);
    EXPECT_EQ(untrusted.code, SmtpCodes::SecureLayer) << untrusted.description.toStdString();

    s.extraCaFile = sink.certificateFile();
    sender.configure(s);
    const SmtpResult ok = sender.send(simpleMail(QStringLiteral("a@example.org")), cancel);
    EXPECT_TRUE(ok.ok()) << ok.description.toStdString();
}

TEST(SmtpFake, RefusalNamesTheRefusedAddressApartFromTheReply)
{
    SmtpFakeServer::Script script;
    // rcptReplies maps a recipient to the reply the fake gives its RCPT command. Unlisted
    // addresses are accepted.
    script.rcptReplies.insert(QStringLiteral("gone@example.org"), "550 5.1.1 <gone@example.org>: User unknown");
    script.rcptReplies.insert(QStringLiteral("relay@example.org"), "550 5.7.1 Relaying denied");
    // A reply whose text ends in somebody else's address.
    script.rcptReplies.insert(QStringLiteral("left@example.org"),
                              "550 5.1.1 User unknown; ask the office; boss@example.com");
    SmtpFakeServer server(script);
    SmtpVmimeSender sender;
    sender.configure(plain(server.port()));
    std::atomic_bool cancel{false};
    SmtpResult r = sender.send(simpleMail(QStringLiteral("gone@example.org")), cancel);
    EXPECT_EQ(r.code, SmtpCodes::RecipientUnknown) << r.description.toStdString();
    EXPECT_EQ(r.address, QStringLiteral("gone@example.org"));
    // The description is "Recipient non-existant <address>: " followed by the server reply
    // unchanged.
    EXPECT_EQ(r.description,
              QStringLiteral("Recipient non-existant <gone@example.org>: 550 5.1.1 <gone@example.org>: User unknown"));

    r = sender.send(simpleMail(QStringLiteral("left@example.org")), cancel);
    EXPECT_EQ(r.code, SmtpCodes::RecipientUnknown) << r.description.toStdString();
    EXPECT_EQ(r.address, QStringLiteral("left@example.org"));
    // The refused address comes from the command, not from the reply text, whose last address
    // belongs to someone else.
    EXPECT_TRUE(r.description.endsWith(QStringLiteral("; boss@example.com"))) << r.description.toStdString();

    r = sender.send(simpleMail(QStringLiteral("relay@example.org")), cancel);
    // A 5.7.1 refusal is RecipientRefused rather than unknown, yet it still names the address.
    EXPECT_EQ(r.code, SmtpCodes::RecipientRefused);
    EXPECT_EQ(r.address, QStringLiteral("relay@example.org"));
    EXPECT_FALSE(r.description.contains(QStringLiteral("non-existant"), Qt::CaseInsensitive));

    // In a blind-copy batch the refused one is named.
    SmtpMail batch = simpleMail(QStringLiteral("ok1@example.org"));
    batch.recipients.append({{}, QStringLiteral("gone@example.org"), SmtpRecipient::Bcc});
    batch.recipients.append({{}, QStringLiteral("ok2@example.org"), SmtpRecipient::Bcc});
    // With several recipients, the one that was refused is reported, here the first Bcc.
    r = sender.send(batch, cancel);
    EXPECT_EQ(r.code, SmtpCodes::RecipientUnknown) << r.description.toStdString();
    EXPECT_EQ(r.address, QStringLiteral("gone@example.org"));

    r = sender.send(simpleMail(QStringLiteral("fine@example.org")), cancel);
    EXPECT_TRUE(r.ok()) << r.description.toStdString();
    // A successful result carries no address.
    EXPECT_TRUE(r.address.isEmpty());
}

TEST(SmtpFake, Answer421BeforeTheMessageReconnectsAndSendsOnce)
{
    SmtpFakeServer::Script script;
    // The fake answers MAIL once with 421 and closes. The sender opens a second connection and
    // delivers, and the message is accepted once.
    script.mailReply = "421 4.3.2 Service shutting down";
    script.mailReplyTimes = 1;
    script.closeAfterMailReply = true;
    SmtpFakeServer server(script);
    SmtpVmimeSender sender;
    sender.configure(plain(server.port()));
    std::atomic_bool cancel{false};
    const SmtpResult r = sender.send(simpleMail(QStringLiteral("a@example.org")), cancel);
    EXPECT_TRUE(r.ok()) << r.description.toStdString();
    EXPECT_EQ(server.messagesAccepted(), 1);
    EXPECT_EQ(server.connections(), 2);
}

// The three flags pick how the fake misbehaves: drop after the message data, stay silent after it,
// or stay silent at MAIL. code is the expected result.
struct SilenceCase
{
    const char* name;
    bool dropAfterData;
    bool silentAfterData;
    bool silentAtMail;
    int code;
};

class ServerGoesQuiet : public ::testing::TestWithParam<SilenceCase>
{
};

// Once the message is handed over, a missing answer leaves its delivery
// unknown: never an ordinary error (the engine would select the recipient
// again), never a second send. Before that it is a plain failure.
TEST_P(ServerGoesQuiet, AnAnswerMissingAfterTheMessageIsNotConfirmedAndNothingIsSentTwice)
{
    SmtpFakeServer::Script script;
    script.dropAfterData = GetParam().dropAfterData;
    script.silentAfterData = GetParam().silentAfterData;
    script.silentAtMail = GetParam().silentAtMail;
    SmtpFakeServer server(script);
    SmtpVmimeSender sender;
    // A 2 s time-out keeps the silent cases short.
    sender.configure(plain(server.port(), 2));
    std::atomic_bool cancel{false};
    SmtpResult r = sender.send(simpleMail(QStringLiteral("a@example.org")), cancel);
    EXPECT_EQ(r.code, GetParam().code) << r.description.toStdString();
    // Only one connection was made for the first mail, so no reconnect retried it.
    EXPECT_EQ(server.connections(), 1);
    // The sender works again afterwards. Only mail b is counted as accepted, and a was offered at
    // most once.
    r = sender.send(simpleMail(QStringLiteral("b@example.org")), cancel);
    EXPECT_TRUE(r.ok()) << r.description.toStdString();
    EXPECT_EQ(server.messagesAccepted(), 1);
    EXPECT_LE(server.commands().filter(QStringLiteral("RCPT TO:<a@example.org>")).size(), 1);
}

// Silence or a drop after the data gives NotConfirmed, while silence at MAIL, before the message,
// gives TimedOut.
INSTANTIATE_TEST_SUITE_P(Cases, ServerGoesQuiet,
                         ::testing::Values(SilenceCase{"dropAfterData", true, false, false, SmtpCodes::NotConfirmed},
                                           SilenceCase{"silentAfterData", false, true, false, SmtpCodes::NotConfirmed},
                                           SilenceCase{"silentAtMail", false, false, true, SmtpCodes::TimedOut}),
                         testsupport::CaseName());

TEST(SmtpFake, NothingListeningIsCannotConnect)
{
    quint16 port;
    {
        // The fake is destroyed at once, leaving a port with no listener expected on it.
        SmtpFakeServer gone({});
        port = gone.port();
    }
    SmtpVmimeSender sender;
    sender.configure(plain(port));
    std::atomic_bool cancel{false};
    EXPECT_EQ(sender.send(simpleMail(QStringLiteral("a@example.org")), cancel).code, SmtpCodes::CannotConnect);
}

TEST(SmtpComponent, ReportsClosedAndErrorAsSignalsAndStopAbandonsTheSend)
{
    SmtpFakeServer::Script script;
    script.silentAfterData = true;
    script.rcptReplies.insert(QStringLiteral("gone@example.org"), "550 5.1.1 User unknown");
    SmtpFakeServer server(script);
    SmtpComponent c;
    c.SetServerAddress(QStringLiteral("127.0.0.1"));
    c.SetServerPort(server.port());
    c.SetTimeout(30); // Stop must not wait for the time-out
    c.SetSenderAddress(QStringLiteral("s@example.org"));
    c.SetHtmlBody(QStringLiteral("<p>x</p>"));
    // OnError carries the code and the description as its first two arguments, and OnClosed marks
    // a finished send.
    QSignalSpy closed(&c, &SmtpComponent::OnClosed);
    QSignalSpy error(&c, &SmtpComponent::OnError);

    c.AddRecipient({}, QStringLiteral("a@example.org"), 0);
    c.SendMail(); // the server stays silent: Stop abandons it
    QDeadlineTimer silent(10000);
    // Checks every 10 ms, for up to 10 s, until the fake's dataTrickUsed is true. EndSession then
    // abandons the hanging send.
    while (!server.dataTrickUsed() && !silent.hasExpired())
        QTest::qWait(10);
    ASSERT_TRUE(server.dataTrickUsed());
    c.EndSession();
    c.ClearRecipients();

    c.AddRecipient({}, QStringLiteral("gone@example.org"), 0);
    c.SendMail();
    QElapsedTimer waited;
    waited.start();
    // The unknown recipient must be reported within 8 s, well under the 30 s time-out, so the
    // abandoned send no longer blocks the component.
    ASSERT_TRUE(error.wait(10000));
    EXPECT_LT(waited.elapsed(), 8000);
    EXPECT_EQ(error.at(0).at(0).toInt(), SmtpCodes::RecipientUnknown) << error.at(0).at(1).toString().toStdString();
    c.ClearRecipients();

    c.AddRecipient({}, QStringLiteral("b@example.org"), 0);
    c.SendMail();
    ASSERT_TRUE(closed.wait(10000));
    // The third send ends with OnClosed and no further error, so the abandoned send left no error
    // behind.
    EXPECT_EQ(error.size(), 1);
}

// With PIPELINING offered, MAIL and both RCPT commands arrive together. Without it, each command
// waits for its reply.
TEST(SmtpFake, PipeliningSendsTheEnvelopeTogetherOnlyWhenOffered)
{
    for (const bool offered : {true, false}) {
        SmtpFakeServer::Script script;
        script.pipelining = offered;
        SmtpFakeServer server(script);
        SmtpVmimeSender sender;
        sender.configure(plain(server.port()));
        std::atomic_bool cancel{false};
        SmtpMail m = simpleMail(QStringLiteral("a@example.org"));
        m.recipients.append({{}, QStringLiteral("b@example.org"), SmtpRecipient::Bcc});
        ASSERT_TRUE(sender.send(m, cancel).ok());
        bool together = false;
        // A chunk holds the commands the fake read together. Three or more of them starting with
        // MAIL means the envelope was pipelined.
        for (const QStringList& chunk : server.chunks())
            if (chunk.size() >= 3 && chunk.at(0).startsWith(QStringLiteral("MAIL")))
                together = true;
        EXPECT_EQ(together, offered);
        EXPECT_EQ(server.messagesAccepted(), 1);
    }
}
