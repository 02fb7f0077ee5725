/*
 * Checks that the HELO name set on SmtpVmimeSender or SmtpComponent is cleaned and sent as the
 * EHLO argument, and that an empty name falls back to the machine's own. Each test runs a
 * default-scripted SmtpFakeServer on loopback, sends one small mail built by oneMail, and reads
 * the greetings back from the server's command log with greetings. The last test calls
 * SmtpVmimePlatform::cleanHeloName directly.
 */
#include "mime/SmtpVmimePlatform.h"
#include "mime/SmtpVmimeSender.h"
#include "platform/SmtpComponent.h"

#include "tests/fixtures/SmtpFakeServer.h"
#include "tests/support/CaseName.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

SmtpMail oneMail()
{
    SmtpMail m;
    m.senderAddress = QStringLiteral("sender@example.org");
    m.htmlBody = QStringLiteral("<p>x</p>");
    m.recipients.append({{}, QStringLiteral("to@example.org"), SmtpRecipient::To});
    return m;
}

// EHLO and HELO are both kept, case-insensitively, so a fallback to HELO would still count as a
// greeting.
QStringList greetings(const SmtpFakeServer& server)
{
    QStringList out;
    for (const QString& c : server.commands())
        if (c.startsWith(QStringLiteral("EHLO"), Qt::CaseInsensitive) ||
            c.startsWith(QStringLiteral("HELO"), Qt::CaseInsensitive))
            out << c;
    return out;
}

// set is the name configured, and announced is the EHLO argument expected after cleaning.
struct HeloCase
{
    const char* name;
    const char* set;
    const char* announced; // nullptr: the machine's own name
};

class HeloName : public ::testing::TestWithParam<HeloCase>
{
};

TEST_P(HeloName, TheGreetingCarriesTheNameSet)
{
    SmtpFakeServer server({});
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.timeoutSeconds = 10;
    s.heloName = QString::fromUtf8(GetParam().set);
    SmtpVmimeSender sender;
    sender.configure(s);
    std::atomic_bool cancel{false};
    const SmtpResult r = sender.send(oneMail(), cancel);
    ASSERT_TRUE(r.ok()) << r.description.toStdString();
    const QStringList hello = greetings(server);
    // One mail on one connection must greet exactly once.
    ASSERT_EQ(hello.size(), 1) << hello.join(u'|').toStdString();
    if (GetParam().announced) {
        EXPECT_EQ(hello.first(), QStringLiteral("EHLO ") + QString::fromUtf8(GetParam().announced));
    } else {
        // EHLO plus a space is five characters, so a longer trimmed line means some machine name
        // followed it.
        EXPECT_GT(hello.first().trimmed().size(), 5) << hello.first().toStdString();
    }
    // Nothing in the name becomes a command of its own.
    for (const QString& c : server.commands())
        EXPECT_FALSE(c.startsWith(QStringLiteral("RSET"))) << c.toStdString();
}

// If CR and LF were kept, the lineBreaksDropped case would put RSET on a line of its own, which
// the RSET check in the test catches.
INSTANTIATE_TEST_SUITE_P(Cases, HeloName,
                         ::testing::Values(HeloCase{"plain", "pc-ufficio.example.org", "pc-ufficio.example.org"},
                                           HeloCase{"trimmed", "  PC-UFFICIO  ", "PC-UFFICIO"},
                                           HeloCase{"lineBreaksDropped", "pc\r\nRSET", "pcRSET"},
                                           HeloCase{"blanksDropped", "pc ufficio", "pcufficio"},
                                           HeloCase{"emptyKeepsTheMachineName", "", nullptr}),
                         testsupport::CaseName());

} // namespace

TEST(HeloName, TheComponentHandsItsNameToEveryConnectionAndOnlyThere)
{
    SmtpFakeServer server({});
    SmtpComponent c;
    c.SetHeloName(QStringLiteral("postazione-7"));
    c.SetServerAddress(QStringLiteral("127.0.0.1"));
    c.SetServerPort(server.port());
    c.SetTimeout(10);
    c.SetSenderAddress(QStringLiteral("s@example.org"));
    c.SetHtmlBody(QStringLiteral("<p>x</p>"));
    QSignalSpy closed(&c, &SmtpComponent::OnClosed);
    c.AddRecipient({}, QStringLiteral("a@example.org"), 0);
    c.SendMail();
    // OnClosed marks the end of a send, so the second send opens a fresh connection only after the
    // first has closed.
    ASSERT_TRUE(closed.wait(10000));
    c.Disconnect();
    c.ClearRecipients();
    c.AddRecipient({}, QStringLiteral("b@example.org"), 0);
    c.SendMail(); // a new connection: it greets with the same name
    ASSERT_TRUE(closed.wait(10000));
    EXPECT_EQ(greetings(server),
              QStringList({QStringLiteral("EHLO postazione-7"), QStringLiteral("EHLO postazione-7")}));

    // A sender without a name of its own on the same thread greets with the machine's.
    SmtpFakeServer other({});
    // A second server and a sender with no heloName show that the component's name does not carry
    // over to other senders on this thread.
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = other.port();
    SmtpVmimeSender plain;
    plain.configure(s);
    std::atomic_bool cancel{false};
    ASSERT_TRUE(plain.send(oneMail(), cancel).ok());
    ASSERT_EQ(greetings(other).size(), 1);
    EXPECT_NE(greetings(other).first(), QStringLiteral("EHLO postazione-7"));
}

TEST(HeloName, CleaningKeepsHostNamesAndAddressLiterals)
{
    // An address literal in brackets stays whole, while tabs, control characters and non-ASCII
    // letters are removed, and a name of only blanks and line breaks becomes empty.
    EXPECT_EQ(SmtpVmimePlatform::cleanHeloName(QStringLiteral("[192.0.2.1]")), QStringLiteral("[192.0.2.1]"));
    EXPECT_EQ(SmtpVmimePlatform::cleanHeloName(QStringLiteral("pc\tuno\x01")), QStringLiteral("pcuno"));
    EXPECT_EQ(SmtpVmimePlatform::cleanHeloName(QStringLiteral("pcè")), QStringLiteral("pc"));
    EXPECT_TRUE(SmtpVmimePlatform::cleanHeloName(QStringLiteral(" \r\n ")).isEmpty());
}
