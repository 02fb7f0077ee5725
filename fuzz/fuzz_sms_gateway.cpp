// The SMS gateway's answers: the pairs of a credit query and of a message
// sent, read on their own and as the HTTP body the program and the
// scheduled sender get from the gateway.
#include "fuzz/FuzzSupport.h"

#include "main/sms/SmsGateway.h"
#include "main/sms/SmsGatewayAnswer.h"
#include "tests/fixtures/FakeHttpClient.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    return 0;
}

namespace {

// A password with a pattern of its own, searched for as a plain substring in every reason the
// gateway returns.
const QString password = QStringLiteral("pw-Secret-7");

// The input is read first by the answer reader alone, then as the HTTP body the gateway receives.
// The reader's results are the reference the gateway must agree with.
void answers(const QByteArray& bytes)
{
    SmsGatewayAnswer::Pairs pairs;
    QString error;
    // When the bytes don't split into pairs, neither the credit reader nor the send reader may
    // return anything but Malformed.
    const bool split = SmsGatewayAnswer::split(bytes, &pairs, &error);
    if (!split && error.isEmpty())
        fuzzsupport::fail("an answer that is not made of pairs without a reason");
    (void)SmsGatewayAnswer::leadingNumber(QString::fromUtf8(bytes));

    const SmsGatewayAnswer::Credit c = SmsGatewayAnswer::credit(bytes);
    if (c.outcome != SmsGatewayAnswer::Credit::Outcome::Malformed && !split)
        fuzzsupport::fail("a credit answer that is not made of pairs was taken");
    // The credit status must be exactly "success", case included.
    if (c.outcome == SmsGatewayAnswer::Credit::Outcome::Ok && c.status != QLatin1String("success"))
        fuzzsupport::fail("a credit answer without a success status was taken as one");
    if (c.outcome == SmsGatewayAnswer::Credit::Outcome::Malformed && c.error.isEmpty())
        fuzzsupport::fail("a malformed credit answer without a reason");
    // isfinite rejects NaN and both infinities, so the figure must be an ordinary number even when
    // the outcome is Malformed.
    if (!std::isfinite(c.credit))
        fuzzsupport::fail("a credit figure that is not finite");

    const SmsGatewayAnswer::Send s = SmsGatewayAnswer::send(bytes);
    if (s.outcome != SmsGatewayAnswer::Send::Outcome::Malformed && !split)
        fuzzsupport::fail("a send answer that is not made of pairs was taken");
    // Unlike the credit check, the send status is compared trimmed and without regard to case, so
    // " Success " counts.
    if (s.outcome == SmsGatewayAnswer::Send::Outcome::Sent &&
        s.status.trimmed().compare(QLatin1String("success"), Qt::CaseInsensitive) != 0)
        fuzzsupport::fail("a send answer without a success status was taken as sent");
    if (s.outcome == SmsGatewayAnswer::Send::Outcome::Malformed && s.error.isEmpty())
        fuzzsupport::fail("a malformed send answer without a reason");
    if (!std::isfinite(s.remaining))
        fuzzsupport::fail("a remaining credit that is not finite");

    // The same bytes as the HTTP body of both requests.
    testsupport::FakeHttpClient http;
    // Nothing is queued, so the fallback serves as the answer to both the credit query and the
    // send: status 200 with the input as body.
    http.fallback = testsupport::FakeHttpClient::answer(200, bytes);
    const SmsGateway gateway(http, QStringLiteral("http://127.0.0.1:9"));
    const SmsGateway::CreditResult credit = gateway.credit(QStringLiteral("user"), password);
    SmsGateway::Message m;
    m.username = QStringLiteral("user");
    m.password = password;
    m.senderName = QStringLiteral("Shop");
    m.recipient = QStringLiteral("393331234567");
    m.text = QStringLiteral("Hello");
    const SmsGateway::SendResult sent = gateway.send(m);
    // The password goes into both requests, so either reason could echo it back, and both are
    // searched.
    if (credit.error.contains(password) || sent.error.contains(password))
        fuzzsupport::fail("the gateway password shows in a reason");
    // Only success is compared. The gateway may report Failed where the reader says Malformed, but
    // Sent and Ok must match on both sides.
    if ((sent.outcome == SmsGateway::SendResult::Outcome::Sent) != (s.outcome == SmsGatewayAnswer::Send::Outcome::Sent))
        fuzzsupport::fail("the gateway and its answer reader disagree on a message sent");
    if ((credit.outcome == SmsGateway::CreditResult::Outcome::Ok) !=
        (c.outcome == SmsGatewayAnswer::Credit::Outcome::Ok))
        fuzzsupport::fail("the gateway and its answer reader disagree on a credit answer");
    if (sent.outcome == SmsGateway::SendResult::Outcome::Failed && sent.error.isEmpty())
        fuzzsupport::fail("a failed send without a reason");
    if (credit.outcome == SmsGateway::CreditResult::Outcome::Failed && credit.error.isEmpty())
        fuzzsupport::fail("a failed credit query without a reason");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, answers);
    return 0;
}
