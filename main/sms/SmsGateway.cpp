/*
 * Builds and sends the gateway's two requests, a credit query and one message, and turns the HTTP
 * outcome and the parsed answer into a result. serviceUrl checks the service and the host, add
 * fills the query, and post runs the exchange over the injected client and sorts out transport and
 * status failures. SmsGatewayAnswer then reads the body. A result starts as Failed, and only an
 * answer that parses moves it to Ok, Sent or Refused.
 */
#include "main/sms/SmsGateway.h"

#include "main/sms/SmsTexts.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"

#include <QUrlQuery>

const QString SmsGateway::RequestPath = QStringLiteral("/api/send/smseasy/advanced/http.php");

namespace {

// One query item, the value percent-encoded as UTF-8 (a "+" or "&" in a
// password stays part of it).
void add(QString& query, const char* key, const QString& value)
{
    // Items are joined by "&" only between them. The key goes in raw, so a key that needs encoding
    // must be passed already encoded. toPercentEncoding keeps only unreserved characters, so "+"
    // becomes %2B and "&" becomes %26 in a value.
    if (!query.isEmpty())
        query += u'&';
    query += QLatin1String(key);
    query += u'=';
    query += QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

const QStringList& SmsGateway::serviceNames()
{
    static const QStringList names{QStringLiteral("Skebby")};
    return names;
}

QString SmsGateway::serviceName(int service)
{
    return service >= 0 && service < serviceNames().size() ? serviceNames().at(service) : QString();
}

SmsGateway::SmsGateway(platform::IHttpClient& http, QString baseUrl) : m_http(http), m_baseUrl(std::move(baseUrl)) {}

QString SmsGateway::configuredBaseUrl()
{
    return platform::ServersIni::host(QStringLiteral("SmsGateway"));
}

QUrl SmsGateway::serviceUrl(int service, QString* error) const
{
    // The checks run in order (known service, configured host, usable address), and the first one
    // that fails sets the error.
    if (serviceName(service).isEmpty()) {
        *error = SmsTexts::text("GatewayUnknownService").arg(service);
        return {};
    }
    if (m_baseUrl.trimmed().isEmpty()) {
        *error = SmsTexts::text("GatewayNotConfigured");
        return {};
    }
    QUrl url(m_baseUrl.trimmed() + RequestPath, QUrl::StrictMode);
    // The address also needs a host, an http or https scheme and no query of its own, because
    // setQuery later replaces the query with the parameters.
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.hasQuery()) {
        *error = SmsTexts::text("GatewayBadAddress").arg(m_baseUrl);
        return {};
    }
    return url;
}

SmsGateway::Exchange SmsGateway::post(const QUrl& url) const
{
    Exchange ex;
    const platform::HttpResponse r =
        m_http.post(url, QByteArray(), QByteArrayLiteral("application/x-www-form-urlencoded"), m_timeoutMs);
    if (!r.ok) {
        // The client names only the host, never the query with the password.
        ex.error = SmsTexts::text("GatewayNoAnswer").arg(r.error);
        // Only a client error that names a time-out marks the exchange uncertain; a non-200 status
        // leaves it false.
        ex.uncertain = r.error.contains(QLatin1String("time-out"));
        return ex;
    }
    if (r.status != 200) {
        ex.error = SmsTexts::text("GatewayHttpStatus").arg(r.status);
        return ex;
    }
    ex.ok = true;
    ex.body = r.body;
    return ex;
}

SmsGateway::CreditResult SmsGateway::credit(const QString& username, const QString& password) const
{
    CreditResult result;
    // The credit query always uses the address of service 0.
    QUrl url = serviceUrl(0, &result.error);
    if (!url.isValid())
        return result;
    QString query;
    add(query, "method", QStringLiteral("get_credit"));
    add(query, "username", username);
    add(query, "password", password);
    url.setQuery(query, QUrl::StrictMode);
    const Exchange ex = post(url);
    if (!ex.ok) {
        result.error = ex.error;
        return result;
    }
    const SmsGatewayAnswer::Credit c = SmsGatewayAnswer::credit(ex.body);
    switch (c.outcome) {
    case SmsGatewayAnswer::Credit::Outcome::Malformed:
        // An empty body gets its own text; any other parse reason is shown inside the bad-answer
        // text.
        result.error = c.error == QLatin1String("empty answer") ? SmsTexts::text("GatewayEmptyAnswer")
                                                                : SmsTexts::text("GatewayBadAnswer").arg(c.error);
        return result;
    case SmsGatewayAnswer::Credit::Outcome::Refused:
        result.outcome = CreditResult::Outcome::Refused;
        break;
    case SmsGatewayAnswer::Credit::Outcome::Ok:
        result.outcome = CreditResult::Outcome::Ok;
        break;
    }
    // The figures are copied for a refusal too, so the ones read before the refusing status reach
    // the caller.
    result.credit = c.credit;
    result.basic = c.basic;
    result.classic = c.classic;
    return result;
}

QUrl SmsGateway::sendUrl(const Message& m, QString* error) const
{
    QUrl url = serviceUrl(m.service, error);
    if (!url.isValid())
        return {};
    QString query;
    add(query, "username", m.username);
    add(query, "password", m.password);
    // Type 0 adds the classic method and one sender item chosen by senderKind. Type 1 adds the
    // basic method and no sender. Any other type adds no method item.
    if (m.type == 0) {
        add(query, "method", QStringLiteral("send_sms_classic"));
        if (m.senderKind == 0)
            add(query, "sender_string", m.senderName);
        else
            add(query, "sender_number", m.senderNumber);
    } else if (m.type == 1) {
        add(query, "method", QStringLiteral("send_sms_basic"));
    }
    // The brackets of the key travel encoded, as a strict query wants them.
    add(query, "recipients%5B0%5D", m.recipient);
    add(query, "text", m.text.trimmed());
    add(query, "charset", QStringLiteral("UTF-8"));
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

SmsGateway::SendResult SmsGateway::send(const Message& message) const
{
    SendResult result;
    const QUrl url = sendUrl(message, &result.error);
    if (!url.isValid())
        return result;
    const Exchange ex = post(url);
    if (!ex.ok) {
        result.error = ex.error;
        result.uncertain = ex.uncertain;
        return result;
    }
    const SmsGatewayAnswer::Send s = SmsGatewayAnswer::send(ex.body);
    // The answer's fields are copied before the outcome is chosen, so an answer with no status
    // pair still passes on its code and message.
    result.status = s.status;
    result.hasRemaining = s.hasRemaining;
    result.remaining = s.remaining;
    result.code = s.code;
    result.message = s.message;
    switch (s.outcome) {
    case SmsGatewayAnswer::Send::Outcome::Malformed:
        // A malformed answer sets only the error; the outcome stays Failed and uncertain stays
        // false.
        result.error = s.error == QLatin1String("empty answer") ? SmsTexts::text("GatewayEmptyAnswer")
                                                                : SmsTexts::text("GatewayBadAnswer").arg(s.error);
        break;
    case SmsGatewayAnswer::Send::Outcome::Refused:
        result.outcome = SendResult::Outcome::Refused;
        break;
    case SmsGatewayAnswer::Send::Outcome::Sent:
        result.outcome = SendResult::Outcome::Sent;
        break;
    }
    return result;
}
