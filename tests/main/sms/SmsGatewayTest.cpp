/*
 * Runs SmsGateway against a local HTTP fixture, checking how it builds requests and how answers,
 * transport failures and time-outs become results. Each test registers a canned answer for
 * SmsGateway::RequestPath, builds a gateway on the fixture's base URL and then inspects the
 * recorded requests. Parameters travel in the URL query of a POST with an empty body, so the tests
 * read them back through QUrlQuery.
 */
#include "main/sms/SmsGateway.h"

#include "platform/Http.h"
#include "tests/fixtures/HttpFixture.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::HttpAnswer;
using testsupport::HttpFixture;

namespace {

// Returns the fully decoded value of the first query item named key, or a null string when there
// is none. Decoding shows whether reserved characters survived the encoding.
QString item(const testsupport::HttpRequest& r, const QString& key)
{
    for (const auto& [k, v] : QUrlQuery(r.query).queryItems(QUrl::FullyDecoded))
        if (k == key)
            return v;
    return {};
}

// The credentials contain &, =, + and blanks, and the text has outer blanks, a percent sign, an
// ampersand and an accented letter, so every encoding and trimming rule shows in the query.
SmsGateway::Message message()
{
    SmsGateway::Message m;
    m.username = QStringLiteral("user&x=1");
    m.password = QStringLiteral("p+w d&=");
    m.senderName = QStringLiteral("Shop Ltd");
    m.senderNumber = QStringLiteral("+393330000000");
    m.recipient = QStringLiteral("393471234567");
    m.text = QString::fromUtf8("  Ciao Anna, sconto 10% & più  ");
    return m;
}

} // namespace

TEST(SmsGateway, CreditQueryIsAPostWithEveryValueEncoded)
{
    HttpFixture http;
    http.answer(SmsGateway::RequestPath,
                HttpAnswer::ok("status=success&credit_left=12.5&classic_sms=150&basic_sms=200"));
    platform::HttpClient client;
    const SmsGateway gateway(client, http.baseUrl());
    const auto r = gateway.credit(QStringLiteral("a&b"), QStringLiteral("p=q+r s"));
    EXPECT_EQ(r.outcome, SmsGateway::CreditResult::Outcome::Ok) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(r.credit, 12.5);
    EXPECT_EQ(r.basic, 200);
    EXPECT_EQ(r.classic, 150);
    ASSERT_EQ(http.requestCount(), 1);
    const auto req = http.requests().at(0);
    EXPECT_EQ(req.method, QByteArray("POST"));
    // Every value travels in the query and none in the body.
    EXPECT_TRUE(req.body.isEmpty());
    EXPECT_EQ(item(req, QStringLiteral("method")), QStringLiteral("get_credit"));
    EXPECT_EQ(item(req, QStringLiteral("username")), QStringLiteral("a&b"));
    EXPECT_EQ(item(req, QStringLiteral("password")), QStringLiteral("p=q+r s"));
    // No raw blank may remain in the encoded query.
    EXPECT_FALSE(req.query.contains(u' '));
}

TEST(SmsGateway, SendRequestCarriesTheClassicSenderAndTheTrimmedText)
{
    HttpFixture http;
    http.answer(SmsGateway::RequestPath, HttpAnswer::ok("status=success&remaining_sms=10"));
    platform::HttpClient client;
    const SmsGateway gateway(client, http.baseUrl());
    SmsGateway::Message m = message();
    const auto r = gateway.send(m);
    EXPECT_EQ(r.outcome, SmsGateway::SendResult::Outcome::Sent) << r.error.toStdString();
    EXPECT_TRUE(r.hasRemaining);
    EXPECT_DOUBLE_EQ(r.remaining, 10);
    const auto req = http.requests().at(0);
    EXPECT_EQ(item(req, QStringLiteral("method")), QStringLiteral("send_sms_classic"));
    EXPECT_EQ(item(req, QStringLiteral("username")), m.username);
    EXPECT_EQ(item(req, QStringLiteral("password")), m.password);
    EXPECT_EQ(item(req, QStringLiteral("sender_string")), QStringLiteral("Shop Ltd"));
    // With the default sender kind, only the sender name carries a value.
    EXPECT_EQ(item(req, QStringLiteral("sender_number")), QString());
    EXPECT_EQ(item(req, QStringLiteral("recipients[0]")), QStringLiteral("393471234567"));
    // The text arrives trimmed of its outer blanks, with % and & kept.
    EXPECT_EQ(item(req, QStringLiteral("text")), QString::fromUtf8("Ciao Anna, sconto 10% & più"));
    EXPECT_EQ(item(req, QStringLiteral("charset")), QStringLiteral("UTF-8"));
    // Blanks travel as %20 and the accented letter as UTF-8.
    EXPECT_TRUE(req.query.contains(QStringLiteral("Ciao%20Anna")));
    EXPECT_TRUE(req.query.contains(QStringLiteral("pi%C3%B9")));

    http.clearRequests();
    // Sender kind 1 sends the number and leaves the name without a value.
    m.senderKind = 1;
    gateway.send(m);
    EXPECT_EQ(item(http.requests().at(0), QStringLiteral("sender_number")), QStringLiteral("+393330000000"));
    EXPECT_EQ(item(http.requests().at(0), QStringLiteral("sender_string")), QString());

    http.clearRequests();
    // Type 1 selects the basic method, which carries no sender_number item at all.
    m.type = 1;
    gateway.send(m);
    const auto basic = http.requests().at(0);
    EXPECT_EQ(item(basic, QStringLiteral("method")), QStringLiteral("send_sms_basic"));
    EXPECT_FALSE(QUrlQuery(basic.query).hasQueryItem(QStringLiteral("sender_number")));
}

TEST(SmsGateway, FailuresAreNeverSuccesses)
{
    struct Case
    {
        const char* name;
        HttpAnswer answer;
        SmsGateway::SendResult::Outcome outcome;
    };
    // Only a refusal from the gateway is Refused. An empty or malformed body, an HTTP 500 even
    // with a success body, and a dropped connection all give Failed.
    const Case cases[] = {
        {"refused", HttpAnswer::ok("status=failed&code=11&message=Invalid+recipient"),
         SmsGateway::SendResult::Outcome::Refused},
        {"empty", HttpAnswer::ok(""), SmsGateway::SendResult::Outcome::Failed},
        {"malformed", HttpAnswer::ok("status=success&&x=1"), SmsGateway::SendResult::Outcome::Failed},
        {"server_error", HttpAnswer::withStatus(500, "status=success"), SmsGateway::SendResult::Outcome::Failed},
        {"dropped", HttpAnswer::dropped(), SmsGateway::SendResult::Outcome::Failed},
    };
    platform::HttpClient client;
    for (const Case& c : cases) {
        // Each case gets a fresh fixture, so every gateway meets only its own answer; the client
        // is shared.
        HttpFixture http;
        http.answer(SmsGateway::RequestPath, c.answer);
        const SmsGateway gateway(client, http.baseUrl());
        const auto r = gateway.send(message());
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        if (c.outcome == SmsGateway::SendResult::Outcome::Refused) {
            EXPECT_EQ(r.code, 11);
            EXPECT_EQ(r.message, QStringLiteral("Invalid recipient"));
        } else {
            EXPECT_FALSE(r.error.isEmpty()) << c.name;
            // Error texts must not echo the password.
            EXPECT_FALSE(r.error.contains(QStringLiteral("p+w"))) << c.name;
        }
        // A transport or parse failure must make a credit query fail too, again without the
        // password in its error; the refused case does not check the credit answer.
        const auto credit = gateway.credit(QStringLiteral("u"), QStringLiteral("secret-pw"));
        if (c.outcome == SmsGateway::SendResult::Outcome::Failed) {
            EXPECT_EQ(credit.outcome, SmsGateway::CreditResult::Outcome::Failed) << c.name;
            EXPECT_FALSE(credit.error.contains(QStringLiteral("secret-pw")));
        }
    }
}

TEST(SmsGateway, UnconfiguredHostOrUnknownServiceSendsNothing)
{
    HttpFixture http;
    platform::HttpClient client;
    // An empty base URL fails at once, with an error naming SmsGateway.
    const SmsGateway none(client, QString());
    EXPECT_EQ(none.credit(QStringLiteral("u"), QStringLiteral("p")).outcome, SmsGateway::CreditResult::Outcome::Failed);
    EXPECT_TRUE(none.send(message()).error.contains(QStringLiteral("SmsGateway")));

    // An ftp URL fails as well.
    const SmsGateway bad(client, QStringLiteral("ftp://example.org"));
    EXPECT_EQ(bad.send(message()).outcome, SmsGateway::SendResult::Outcome::Failed);

    const SmsGateway gateway(client, http.baseUrl());
    SmsGateway::Message m = message();
    // Service 1 is unknown, and serviceName gives it an empty name, so no request goes out and the
    // fixture's count stays 0.
    m.service = 1;
    EXPECT_EQ(gateway.send(m).outcome, SmsGateway::SendResult::Outcome::Failed);
    EXPECT_EQ(http.requestCount(), 0);
    EXPECT_EQ(SmsGateway::serviceName(0), QStringLiteral("Skebby"));
    EXPECT_EQ(SmsGateway::serviceName(1), QString());
}

// The answer is delayed 1500 ms against a 200 ms time-out. The result is Failed but marked
// uncertain, since the gateway may have received the request before the time-out.
TEST(SmsGateway, SlowGatewayRunsIntoTheTimeOutAsUncertain)
{
    HttpFixture http;
    http.answer(SmsGateway::RequestPath, HttpAnswer::delayed(1500, "status=success"));
    platform::HttpClient client;
    SmsGateway gateway(client, http.baseUrl());
    gateway.setTimeoutMs(200);
    const auto r = gateway.send(message());
    EXPECT_EQ(r.outcome, SmsGateway::SendResult::Outcome::Failed);
    EXPECT_TRUE(r.uncertain);
}
