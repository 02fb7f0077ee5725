/*
 * Checks the bounce classifier against many shapes of returned mail, the extraction of a bare
 * address from one recipient field, and the classifier's running time on oversized notices. Each
 * form case is written with LF line ends, turned into CRLF, parsed into an InboundMessage and
 * classified with the default rules and a fixed return address. The verdict kind must match, and
 * so must the address list, lowercased and joined by single spaces. The field cases pass single
 * recipient-field values to DeliveryReport::addressOf, where an empty result means no usable
 * address. The hostile cases put a huge body ahead of one real failure line and bound the time
 * spent classifying.
 */
#include "mailaccounts/BounceClassifier.h"
#include "mailaccounts/BounceRuleStore.h"
#include "mailaccounts/DeliveryReport.h"
#include "mailaccounts/InboundMessage.h"
#include "tests/support/CaseName.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

// The shapes returned mail comes in: report parts wherever they sit,
// recipient blocks written loosely, failure headers, JSON notices, and
// notices written only for people, in several languages. Each case names
// exactly whom the classifier must act on.
namespace {

// One classifier scenario: a raw message and the verdict it must produce.
struct FormCase
{
    // Used as the generated test name through the name generator given when the suite is
    // instantiated.
    const char* name;
    // Raw message text with bare LF line ends; the test converts it to CRLF before parsing.
    const char* message;
    // Expected verdict kind, compared with EXPECT_EQ against the classifier's result.
    BounceVerdict::Kind kind;
    // Compared with the verdict's addresses after they are joined by one space and lowercased, so
    // the order matters and the case does not; an empty string means the verdict must carry no
    // address at all.
    const char* addresses; // space-separated
};

// Gives every line a CRLF end whatever the input used. Existing CRLF pairs are first collapsed to
// LF so that the second replace cannot make CR CR LF; for example "a\r\nb\n" becomes "a\nb\n" and
// then "a\r\nb\r\n".
QByteArray crlf(const char* text)
{
    QByteArray out = text;
    out.replace("\r\n", "\n");
    out.replace("\n", "\r\n");
    return out;
}

// A report of one mail server: the notice, the report and the returned
// original's headers in a multipart/report.
#define REPORT(HEAD, TEXT, STATUS)                                                                                     \
    "From: Mail Delivery System <MAILER-DAEMON@mx.example.net>\n"                                                      \
    "To: news@list.example.com\n" HEAD "MIME-Version: 1.0\n"                                                           \
    "Content-Type: multipart/report; report-type=delivery-status; boundary=\"R1\"\n\n"                                 \
    "--R1\nContent-Type: text/plain\n\n" TEXT "\n\n--R1\nContent-Type: message/delivery-status\n\n"                    \
    "Reporting-MTA: dns; mx.example.net\n\n" STATUS "\n--R1\nContent-Type: text/rfc822-headers\n\n"                    \
    "From: News <news@list.example.com>\nTo: anna@example.org, bob@example.org\n"                                      \
    "Message-ID: <n1.42@list.example.com>\nSubject: Newsletter\n\n--R1--\n"

// Empty fixture; every form case runs the same single test body with its own FormCase.
class ReturnedMailForms : public ::testing::TestWithParam<FormCase>
{
};

// A case fails if the kind differs or if any address is missing, extra or out of order. The
// classifier's reason text is printed with each failure.
TEST_P(ReturnedMailForms, NamesExactlyTheFailedRecipients)
{
    // Uses the stock rule set, so these cases test the defaults rather than rules written for a
    // single case.
    QList<BounceRule> rules = BounceRuleStore::defaults();
    // Gives each rule a distinct id, counted from 1 in list order: the first rule gets 1, the
    // second gets 2, and so on.
    for (int i = 0; i < rules.size(); ++i)
        rules[i].id = i + 1;
    // The return address is the list's own, and the notices in the cases also mention the list
    // sender and other addresses that must not be reported as failed.
    const BounceClassifier classifier(rules, QStringLiteral("returns@list.example.com"));
    // The message is parsed only after the CRLF conversion, so every case reaches the parser with
    // the same line ends.
    const BounceVerdict v = classifier.classify(InboundMessage::parse(crlf(GetParam().message)));
    EXPECT_EQ(v.kind, GetParam().kind) << v.reason.toStdString();
    EXPECT_EQ(v.addresses.join(QLatin1Char(' ')).toLower().toStdString(), GetParam().addresses)
        << v.reason.toStdString();
}

// Several cases settle conflicting signals. A delivery-status report outranks an Auto-Submitted
// header. "failed" and "expired" actions count as failures even with a 4.x.x or empty Status. A
// delayed-only report gives Delayed with no addresses. X-Failed-Recipients is used when the report
// has no usable recipient. In prose notices the failed recipient is reported, not the sender, a
// help-desk address, or the To and Received lines of the returned original. Delivered reports,
// feedback reports, complaints and ordinary replies give NotBounce, and a vacation reply gives
// AutoReply.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReturnedMailForms,
    ::testing::Values(
        FormCase{"ReportBeatsAutoSubmitted",
                 REPORT("Subject: Undelivered Mail Returned to Sender\nAuto-Submitted: auto-replied\n",
                        "Your message could not be delivered.",
                        "Final-Recipient: rfc822; anna@example.org\nAction: failed\nStatus: 5.1.1\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"FinalFailureAfterRetryWith4xxStatus",
                 REPORT("Subject: Returned mail: see transcript for details\n",
                        "Message could not be delivered for 5 days",
                        "Final-Recipient: rfc822; anna@example.org\nAction: failed\nStatus: 4.4.7\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"ExpiredActionIsAFailure",
                 REPORT("Subject: Undelivered Mail Returned to Sender\n", "Connection timed out",
                        "Final-Recipient: rfc822; anna@example.org\nAction: expired\nStatus:\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"DelayedOnlyIsNoBounce",
                 REPORT("Subject: Delivery Status Notification (Delay)\n",
                        "Delivery to anna@example.org has been delayed.",
                        "Final-Recipient: rfc822; anna@example.org\nAction: delayed\nStatus: 4.4.1\n"),
                 BounceVerdict::Delayed, ""},
        FormCase{"OnlyTheFailedOfFailedAndDelayed",
                 REPORT("Subject: Undelivered Mail Returned to Sender\n", "Two recipients.",
                        "Final-Recipient: rfc822; anna@example.org\nAction: failed\nStatus: 5.2.1\n\n"
                        "Final-Recipient: rfc822; bob@example.org\nAction: delayed\nStatus: 5.2.2\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"RecipientBlocksWithoutBlankLines",
                 REPORT("Subject: Undeliverable\n", "Two failed.",
                        "Final-Recipient: rfc822; anna@example.org\nAction: failed\nStatus: 5.1.1\n"
                        "Final-Recipient: rfc822; bob@example.org\nAction: failed\nStatus: 5.2.2\n"),
                 BounceVerdict::Bounce, "anna@example.org bob@example.org"},
        FormCase{"FieldsWithSpacesAndRecipientLast",
                 REPORT("Subject: [Postmaster] Email Delivery Failure\n", "See below.",
                        "Action : failed\nStatus : 5.0.0\nOriginal-Recipient : rfc/822;anna@example.org\n"
                        "Final-Recipient : rfc/822;anna@example.org\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"SourceRouteInFinalRecipient",
                 REPORT("Subject: Undeliverable\n", "Failed.",
                        "Final-Recipient: RFC822; <@relay.example.net,@mx.example.org:anna@example.org>\n"
                        "Action: failed\nStatus: 5.1.1\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"StrayAngleInFinalRecipient",
                 REPORT("Subject: Undeliverable\n", "Failed.",
                        "Final-Recipient: rfc822; anna@example.org>\nAction: failed\nStatus: 5.1.1\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"EncodedWordInFinalRecipient",
                 REPORT("Subject: Undeliverable\n", "Failed.",
                        "Final-Recipient: rfc822; =?utf-8?Q?anna?=@example.org\nAction: failed\nStatus: 5.1.1\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"FailedPostmasterIsKept",
                 REPORT("Subject: Undelivered Mail Returned to Sender\n", "Failed.",
                        "Final-Recipient: rfc822; postmaster@example.org\nAction: failed\nStatus: 5.0.0\n"),
                 BounceVerdict::Bounce, "postmaster@example.org"},
        FormCase{"UnusableFinalRecipientFallsBackToHeader",
                 "From: MAILER-DAEMON@mx.example.net\nSubject: Returned mail\nX-Failed-Recipients: bob@example.org\n"
                 "Content-Type: multipart/report; report-type=delivery-status; boundary=\"R1\"\n\n"
                 "--R1\nContent-Type: text/plain\n\nHost unknown\n\n--R1\nContent-Type: message/delivery-status\n\n"
                 "Final-Recipient: RFC822; @mx.example.org\nAction: failed\nStatus: 5.1.2\n\n--R1--\n",
                 BounceVerdict::Bounce, "bob@example.org"},
        FormCase{
            "ReportWithoutRecipientsFallsBackToHeader",
            "From: MAILER-DAEMON@mx.example.net\nSubject: Mail delivery failed\nX-Failed-Recipients: bob@example.org, "
            "carl@example.org\nContent-Type: multipart/report; report-type=delivery-status; boundary=\"R1\"\n\n"
            "--R1\nContent-Type: text/plain\n\nFailed.\n\n--R1\nContent-Type: message/delivery-status\n\n"
            "Reporting-MTA: dns; mx.example.net\n\n--R1--\n",
            BounceVerdict::Bounce, "bob@example.org carl@example.org"},
        FormCase{"ReportWithoutOutcomeInAFailureNotice",
                 REPORT("Subject: Undelivered Mail Returned to Sender\n",
                        "Your message could not be delivered to one or more recipients.",
                        "Final-Recipient: rfc822; anna@example.org\nRemote-MTA: dns; mx.example.org\n"),
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"ReportInsideMultipartMixed",
                 "From: postmaster@example.net\nSubject: DELIVERY FAILURE\nAuto-Submitted: auto-generated\n"
                 "Content-Type: multipart/mixed; boundary=\"M1\"\n\n--M1\n"
                 "Content-Type: multipart/report; report-type=delivery-status; boundary=\"R1\"\n\n"
                 "--R1\nContent-Type: text/plain\n\nNot delivered.\n\n--R1\nContent-Type: message/delivery-status\n\n"
                 "Final-Recipient: rfc822;anna@example.org\nAction: failed\nStatus: 5.0.0\n\n--R1--\n\n--M1--\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"IndentedBoundaries",
                 "From: MAILER-DAEMON@mx.example.net\nSubject: Undeliverable\nAuto-Submitted: auto-replied\n"
                 "Content-Type: multipart/report; report-type=delivery-status;\n  boundary=\"R1\"\n\n"
                 "  --R1\n  Content-Type: text/plain\n\n  Not delivered.\n\n  --R1\n"
                 "  Content-Type: message/delivery-status\n\n  Final-Recipient: rfc822; anna@example.org\n"
                 "  Action: failed\n  Status: 5.1.1\n\n  --R1--\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"ReportWrittenIntoTheTextPart",
                 "From: MAILER-DAEMON@mx.example.net\nSubject: Delivery Status Notification (Failure)\n"
                 "Content-Type: text/plain\n\nAn error occurred while trying to deliver the mail to the following "
                 "recipients:\nanna@example.org\n\nTechnical report:\nReporting-MTA: dsn; mx.example.net\n"
                 "Action: failed\nFinal-Recipient: rfc822; anna@example.org\nStatus: 5.1.1\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"DeliveredReportIsNoBounce",
                 REPORT("Subject: Successful Mail Delivery Report\n", "Delivered.",
                        "Final-Recipient: rfc822; anna@example.org\nAction: delivered\nStatus: 2.0.0\n"),
                 BounceVerdict::NotBounce, ""},
        FormCase{"FeedbackReportIsNoBounce",
                 "From: staff@isp.example.net\nSubject: Abuse report\n"
                 "Content-Type: multipart/report; report-type=feedback-report; boundary=\"F1\"\n\n"
                 "--F1\nContent-Type: text/plain\n\nA complaint about anna@example.org.\n\n"
                 "--F1\nContent-Type: message/feedback-report\n\nFeedback-Type: abuse\nUser-Agent: X/1.0\n"
                 "Version: 1\nOriginal-Rcpt-To: anna@example.org\n\n--F1--\n",
                 BounceVerdict::NotBounce, ""},
        FormCase{"FailedRecipientsHeaderRepeated",
                 "From: Mail Delivery System <Mailer-Daemon@mx.example.net>\nSubject: Mail delivery failed\n"
                 "X-Failed-Recipients: anna@example.org\nX-Failed-Recipients: bob@example.org\n"
                 "Auto-Submitted: auto-replied\n\nThe following address(es) failed:\n\n  anna@example.org\n  "
                 "bob@example.org\n",
                 BounceVerdict::Bounce, "anna@example.org bob@example.org"},
        FormCase{"JsonBounceNotice",
                 "From: AWS Notifications <no-reply@sns.amazonaws.com>\nSubject: AWS Notification Message\n\n"
                 "{\"notificationType\":\"Bounce\",\"bounce\":{\"bounceType\":\"Permanent\",\"bouncedRecipients\":"
                 "[{\"emailAddress\":\"anna@example.org\",\"action\":\"failed\",\"status\":\"5.1.1\"},"
                 "{\"emailAddress\":\"Bob <bob@example.org>\"}]},\"mail\":{\"source\":\"news@list.example.com\","
                 "\"destination\":[\"anna@example.org\",\"bob@example.org\",\"carl@example.org\"]}}\n\n--\n"
                 "If you wish to stop receiving notifications from this topic, click below.\n",
                 BounceVerdict::Bounce, "anna@example.org bob@example.org"},
        FormCase{"JsonNoticeInAnEnvelope",
                 "From: AWS Notifications <no-reply@sns.amazonaws.com>\nSubject: AWS Notification Message\n\n"
                 "{\"Type\":\"Notification\",\"Message\":\"{\\\"eventType\\\":\\\"Bounce\\\",\\\"bounce\\\":"
                 "{\\\"bounceType\\\":\\\"Permanent\\\",\\\"bouncedRecipients\\\":[{\\\"emailAddress\\\":"
                 "\\\"anna@example.org\\\"}]}}\"}\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"JsonDelayNotice",
                 "From: AWS Notifications <no-reply@sns.amazonaws.com>\nSubject: AWS Notification Message\n\n"
                 "{\"eventType\":\"DeliveryDelay\",\"deliveryDelay\":{\"delayedRecipients\":[{\"emailAddress\":"
                 "\"anna@example.org\"}]}}\n",
                 BounceVerdict::Delayed, ""},
        FormCase{"JsonComplaintIsNoBounce",
                 "From: AWS Notifications <no-reply@sns.amazonaws.com>\nSubject: AWS Notification Message\n\n"
                 "{\"notificationType\":\"Complaint\",\"complaint\":{\"complainedRecipients\":[{\"emailAddress\":"
                 "\"anna@example.org\"}]}}\n",
                 BounceVerdict::NotBounce, ""},
        FormCase{"PostfixTextNamesNeitherHelpDeskNorSender",
                 "From: MAILER-DAEMON@mx.example.net (Mail Delivery System)\nSubject: Undelivered Mail Returned to "
                 "Sender\n\nI'm sorry to have to inform you that your message could not\nbe delivered to one or more "
                 "recipients. For further assistance, please contact <help@isp.example.net>.\n\n"
                 "<anna@example.org>: host mx.example.org[192.0.2.1] said: 553 5.1.8\n"
                 "    <news@list.example.com>... Domain of sender address news@list.example.com does not exist\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"NoMessageIdOrOtherRecipientOfTheOriginal",
                 "From: MAILER-DAEMON@mx.example.net\nSubject: failure notice\n\nHi. This is the qmail-send program.\n"
                 "I'm afraid I wasn't able to deliver your message to the following addresses.\n\n"
                 "<anna@example.org>:\nRemote host said: 550 5.1.1 No such user\n\n"
                 "--- Below this line is a copy of the message.\n\nReturn-Path: <news@list.example.com>\n"
                 "Received: from list.example.com by mx.example.net for <bob@example.org>\n"
                 "Message-ID: <n1.42@list.example.com>\nFrom: news@list.example.com\n"
                 "To: anna@example.org, bob@example.org\nSubject: Newsletter\n\nText.\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"SenderNamedAboveTheFailedAddress",
                 "From: Mail Delivery System <Mailer-Daemon@mx.example.net>\nSubject: Mail delivery failed: returning "
                 "message to sender\n\nA message sent by\n\n  <news@list.example.com>\n\ncould not be delivered to one "
                 "or more of its recipients. The following address(es) failed:\n\n  anna@example.org\n"
                 "    all hosts have been failing for a long time\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{"ExchangeSummaryToIsNotTheFailedOne",
                 "From: postmaster@example.net\nSubject: Undeliverable: Newsletter\n\nYour message\n\n"
                 "  To:      bob@example.org\n  Subject: Newsletter\n\ndid not reach the following recipient(s):\n\n"
                 "anna@example.org on Thu, 29 Apr 2010 00:00:00 -0000\n    The recipient name is not recognized\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{
            "GermanNotice",
            "From: Mail Delivery System <MAILER-DAEMON@mx.example.de>\nSubject: Unzustellbar: Newsletter\n\n"
            "Ihre Nachricht konnte nicht zugestellt werden an:\n\n  anna@example.de\n\nGrund: Postfach unbekannt\n",
            BounceVerdict::Bounce, "anna@example.de"},
        FormCase{"FrenchNotice",
                 "From: postmaster@example.fr\nSubject: Non remis : Newsletter\n\n"
                 "Votre message n'a pas pu être remis aux destinataires suivants :\n\nanna@example.fr\n",
                 BounceVerdict::Bounce, "anna@example.fr"},
        FormCase{"ItalianNotice",
                 "From: postmaster@example.it\nSubject: Mancato recapito del messaggio\n\n"
                 "Non è stato possibile recapitare il messaggio ai seguenti destinatari:\n\n  anna@example.it\n",
                 BounceVerdict::Bounce, "anna@example.it"},
        FormCase{"SpanishNotice",
                 "From: MAILER-DAEMON@example.es\nSubject: Mensaje no entregado\n\n"
                 "No se ha podido entregar el mensaje a los siguientes destinatarios:\n\n  anna@example.es\n",
                 BounceVerdict::Bounce, "anna@example.es"},
        FormCase{"RussianNotice",
                 "From: MAILER-DAEMON@example.ru\nSubject: =?UTF-8?B?0J3QtSDQtNC+0YHRgtCw0LLQu9C10L3Qvg==?=\n"
                 "Content-Type: text/plain; charset=UTF-8\n\n"
                 "Ваше письмо не может быть доставлено одному или нескольким получателям:\n\n  anna@example.ru\n",
                 BounceVerdict::Bounce, "anna@example.ru"},
        FormCase{"JapaneseNotice",
                 "From: MAILER-DAEMON@example.jp\nSubject: =?UTF-8?B?6YWN5L+h44Ko44Op44O8?=\n"
                 "Content-Type: text/plain; charset=UTF-8\n\n"
                 "次の宛先にメールを配信できませんでした。\n\n<anna@example.jp>\n",
                 BounceVerdict::Bounce, "anna@example.jp"},
        FormCase{"ForwardedNoticeIsUnquoted",
                 "From: News <news@list.example.com>\nSubject: Fwd: Returned mail: see transcript for details\n\n"
                 "Begin forwarded message:\n\n> From: Mail Delivery Subsystem <MAILER-DAEMON@mx.example.net>\n"
                 "> Subject: Returned mail: see transcript for details\n>\n"
                 ">    ----- The following addresses had permanent fatal errors -----\n> <anna@example.org>\n"
                 ">     (reason: 550 User unknown)\n>\n> Final-Recipient: RFC822; anna@example.org\n"
                 "> Action: failed\n> Status: 5.1.1\n",
                 BounceVerdict::Bounce, "anna@example.org"},
        FormCase{
            "DelayWarningInWords",
            "From: Mail Delivery System <Mailer-Daemon@mx.example.net>\nSubject: Warning: message 1abc delayed 24 "
            "hours\n\nA message that you sent has not yet been delivered to one or more of its\nrecipients after "
            "more than 24 hours on the queue.\n\nThe address to which the message has not yet been delivered is:\n\n"
            "  anna@example.org\n\nNo action is required on your part.\n",
            BounceVerdict::Delayed, ""},
        FormCase{"VacationReply",
                 "From: Anna <anna@example.org>\nSubject: Out of office: Newsletter\nAuto-Submitted: auto-replied\n\n"
                 "I am away until Monday; mail is not delivered to me before then.\n",
                 BounceVerdict::AutoReply, ""},
        FormCase{"OrdinaryReply",
                 "From: Anna <anna@example.org>\nSubject: Re: Newsletter\n\nThanks, please write to bob@example.org "
                 "instead.\n",
                 BounceVerdict::NotBounce, ""}),
    testsupport::CaseName());

// One recipient-field value and the bare address expected from it.
struct AddressCase
{
    const char* name;
    // Text after the field name: an address type, a semicolon, then the address in any of the
    // forms below.
    const char* field;
    // Expected result; an empty string means the field yields no address.
    const char* address;
};

// Empty fixture for the address-extraction cases.
class RecipientFieldForms : public ::testing::TestWithParam<AddressCase>
{
};

// Calls the static DeliveryReport::addressOf directly, with no message or classifier involved.
TEST_P(RecipientFieldForms, GiveTheBareAddress)
{
    // The field is decoded from UTF-8 before the call, and the result is compared as a
    // std::string.
    EXPECT_EQ(DeliveryReport::addressOf(QString::fromUtf8(GetParam().field)).toStdString(), GetParam().address);
}

// The type may be upper case, slashed or "utf-8". Angles, comments, quotes, a source route, a
// stray closing angle and a trailing dot are stripped, and an encoded word in the local part is
// decoded. A value with no local part, with no domain, or starting with a pipe gives the empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecipientFieldForms,
    ::testing::Values(AddressCase{"Plain", "rfc822; anna@example.org", "anna@example.org"},
                      AddressCase{"UpperCaseTypeAndAngles", "RFC822; <anna@example.org>", "anna@example.org"},
                      AddressCase{"SlashedType", "rfc/822;anna@example.org", "anna@example.org"},
                      AddressCase{"Utf8Type", "utf-8; anna@example.org", "anna@example.org"},
                      AddressCase{"Comment", "rfc822; anna@example.org (Anna)", "anna@example.org"},
                      AddressCase{"SourceRoute", "rfc822; <@a.example,@b.example:anna@example.org>",
                                  "anna@example.org"},
                      AddressCase{"StrayAngle", "rfc822; anna@example.org>", "anna@example.org"},
                      AddressCase{"TrailingDot", "rfc822; anna@example.org.", "anna@example.org"},
                      AddressCase{"Quoted", "rfc822; \"anna@example.org\"", "anna@example.org"},
                      AddressCase{"EncodedWord", "rfc822; =?utf-8?B?YW5uYQ==?=@example.org", "anna@example.org"},
                      AddressCase{"NoLocalPart", "rfc822; @mx.example.org", ""},
                      AddressCase{"NoDomain", "rfc822; anna", ""},
                      AddressCase{"Program", "rfc822; |/usr/bin/procmail", ""}),
    testsupport::CaseName());

// One oversized-body scenario for the timing test.
struct HostileCase
{
    // Used as the generated test name.
    const char* name;
    // A captureless lambda converted to a function pointer, so the large body is built only when
    // its test runs and not when the case list is created.
    QByteArray (*body)();
};

// Empty fixture for the timing cases.
class HostileNotices : public ::testing::TestWithParam<HostileCase>
{
};

// Notices built to make text scanning slow (runs without a line break or an
// "@", thousands of addresses, unbalanced braces) are read in linear time.
TEST_P(HostileNotices, AreClassifiedQuickly)
{
    // A plain-text failure notice: fixed headers, then the hostile body, then one genuine failure
    // line at the very end. The classifier has to get through the whole hostile part to find that
    // address.
    const QByteArray raw = QByteArray("From: MAILER-DAEMON@mx.example.net\r\nSubject: Undelivered Mail Returned to "
                                      "Sender\r\nContent-Type: text/plain\r\n\r\n") +
                           GetParam().body() + "\r\n<anna@example.org>: 550 5.1.1 User unknown\r\n";
    // Parsing happens before the timer starts, so only the classifier's work is measured.
    const InboundMessage m = InboundMessage::parse(raw);
    QElapsedTimer timer;
    timer.start();
    // Building the classifier from the default rules falls inside the timed span along with
    // classify.
    const BounceVerdict v =
        BounceClassifier(BounceRuleStore::defaults(), QStringLiteral("returns@list.example.com")).classify(m);
    // A few hundred milliseconds on a busy machine; scanning that went
    // quadratic would take minutes.
    EXPECT_LT(timer.elapsed(), 3000);
    // The result must still be a bounce, found from the trailing failure line, so a quick answer
    // cannot come from giving up early.
    EXPECT_EQ(v.kind, BounceVerdict::Bounce);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileNotices,
    ::testing::Values(
        HostileCase{"LongRunWithoutAt", [] { return QByteArray(400 * 1024, 'a'); }},
        HostileCase{"LongRunOfAts", [] { return QByteArray(400 * 1024, '@'); }},
        HostileCase{"ManyShortAddresses", [] { return QByteArray("a@b.cd ").repeated(60 * 1024); }},
        HostileCase{"BlankLinesThenBrace", [] { return QByteArray(200 * 1024, '\n') + QByteArray(100 * 1024, '{'); }},
        HostileCase{"FieldLikeLines", [] { return QByteArray("Final-Recipient: rfc822; ").repeated(20 * 1024); }}),
    testsupport::CaseName());

} // namespace
