// The mail code lives in a module beside the programs, loaded when mail is
// first read, checked or sent; without it every mail step says why it cannot
// run instead of failing silently or crashing.
#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/MailChannels.h"
#include "mailaccounts/MailError.h"
#include "mailaccounts/MailTranscript.h"
#include "mailaccounts/Pop3Session.h"
#include "mailaccounts/SmtpProbe.h"
#include "platform/MimeModule.h"
#include "platform/SmtpComponent.h"
#include "tests/support/ChildRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <iostream>

namespace {

QByteArray mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

const QByteArray encodedMessage = "From: =?utf-8?B?SsO2cmc=?= <j@example.org>\r\n"
                                  "Subject: =?utf-8?Q?Conferma_iscrizione_=E2=9C=93?=\r\n"
                                  "Content-Type: text/plain; charset=utf-8\r\n"
                                  "\r\n"
                                  "Testo del messaggio.\r\n";

} // namespace

TEST(MailModule, LoadsBesideTheProgramWhenMailIsFirstRead)
{
    // A test process of its own has not touched mail yet.
    if (!mappedFiles().contains(platform::MimeModuleFile)) {
        EXPECT_FALSE(mappedFiles().contains("libvmime")) << "VMime is loaded before any mail is read";
    }

    const InboundMessage m = InboundMessage::parse(encodedMessage);
    EXPECT_EQ(m.subject(), QStringLiteral("Conferma iscrizione \u2713"));
    EXPECT_EQ(m.fromAddress(), QStringLiteral("j@example.org"));
    EXPECT_EQ(m.bodyText().trimmed(), QStringLiteral("Testo del messaggio."));

    const QByteArray maps = mappedFiles();
    const QString folder = QCoreApplication::applicationDirPath();
    EXPECT_TRUE(maps.contains((folder + u'/' + QLatin1String(platform::MimeModuleFile)).toUtf8())) << maps.data();
    EXPECT_TRUE(maps.contains("libvmime"));
}

// Run by MailModule.MissingModuleGivesEveryStepItsReason from a copy of this
// binary in a folder without the module.
TEST(MailModuleChild, DISABLED_EveryMailStepSaysTheModuleIsMissing)
{
    if (qEnvironmentVariable("POSTMIRE_MODULE_CHILD") != QStringLiteral("1"))
        GTEST_SKIP() << "run by MissingModuleGivesEveryStepItsReason as a child process";
    QString error;
    EXPECT_EQ(platform::mimeModule(&error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String(platform::MimeModuleFile))) << error.toStdString();
    std::cout << "MODULE_ERROR " << error.toStdString() << std::endl;

    MailServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = 9;
    MailTranscript transcript;
    std::atomic_bool stop{false};
    const std::shared_ptr<MailChannels> channels = MailChannels::standard();
    for (const bool pop3 : {true, false}) {
        try {
            if (pop3)
                channels->pop3()->open(server, transcript, stop);
            else
                channels->smtp()->test(server, transcript, stop);
            ADD_FAILURE() << (pop3 ? "POP3" : "SMTP") << " session ran without the mail module";
        } catch (const MailError& e) {
            EXPECT_EQ(e.text(), error);
        }
    }

    // A mailing's component knows before its first message that it cannot send.
    SmtpComponent smtp;
    EXPECT_EQ(smtp.unavailableReason(), error);

    // A message is still read by its headers, as they stand.
    const InboundMessage m = InboundMessage::parse(encodedMessage);
    EXPECT_EQ(m.subject(), QStringLiteral("=?utf-8?Q?Conferma_iscrizione_=E2=9C=93?="));
    EXPECT_EQ(m.fromAddress(), QStringLiteral("j@example.org"));
    EXPECT_TRUE(m.bodyText().isEmpty());
}

TEST(MailModule, MissingModuleGivesEveryStepItsReason)
{
    const testsupport::ChildResult r =
        testsupport::runCopyAlone(QStringLiteral("MailModuleChild.DISABLED_EveryMailStepSaysTheModuleIsMissing"),
                                  QStringLiteral("POSTMIRE_MODULE_CHILD"));
    ASSERT_TRUE(r.finished) << r.output.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("MODULE_ERROR The mail module could not be loaded")) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("[  PASSED  ] 1 test")) << r.output.toStdString();
}
