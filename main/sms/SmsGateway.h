#pragma once

#include "main/sms/SmsGatewayAnswer.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {
class IHttpClient;
}

// The SMS gateway: the table of SMS services (one entry, index 0) and the two
// requests, a credit query and the sending of one message. Both are a POST
// with every parameter in the query, each value percent-encoded as UTF-8; the
// host is "SmsGateway" of Servers.ini. A request that gets no answer, an
// answer that is not HTTP 200 and an answer that is empty or malformed are
// failures with their reason; the password never appears in a reason.
class SmsGateway
{
public:
    // Path of the requests on the gateway host.
    static const QString RequestPath; // "/api/send/smseasy/advanced/http.php"
    // Seconds the answer of a request is awaited.
    static constexpr int TimeoutMs = 6000;

    // Names of the services, by service number ("Skebby" at 0).
    static const QStringList& serviceNames();
    // The name of a service number; empty for a number outside the table.
    static QString serviceName(int service);

    // Over an HTTP client; baseUrl is the gateway host ("https://host[:port]",
    // no trailing "/"), empty when not configured.
    SmsGateway(platform::IHttpClient& http, QString baseUrl);
    // How long an answer is awaited (tests shorten it).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The host of Servers.ini.
    static QString configuredBaseUrl();

    // The request address of a service; invalid (error set) for a service
    // outside the table, an unconfigured or unusable host.
    QUrl serviceUrl(int service, QString* error) const;

    struct CreditResult
    {
        enum class Outcome { Ok, Refused, Failed };
        Outcome outcome = Outcome::Failed;
        double credit = 0;
        qint64 basic = 0;
        qint64 classic = 0;
        QString error; // why the query failed
    };
    CreditResult credit(const QString& username, const QString& password) const;

    struct Message
    {
        int service = 0;
        QString username;
        QString password;
        int type = 0;       // 0 classic (with a sender), 1 basic
        int senderKind = 0; // classic: 0 the sender name, 1 the sender number
        QString senderName;
        QString senderNumber;
        QString recipient; // digits only, without "+" or "00"
        QString text;      // sent without leading and trailing blanks
    };
    struct SendResult
    {
        enum class Outcome { Sent, Refused, Failed };
        Outcome outcome = Outcome::Failed;
        QString status;
        bool hasRemaining = false;
        double remaining = 0;
        int code = 0;
        QString message;
        QString error; // why the request failed (Failed)
        // True when the request may have reached the gateway although no
        // answer says so (a time-out): the message may have gone out.
        bool uncertain = false;
    };
    SendResult send(const Message& message) const;
    // The address of a send request (tests, the benchmark).
    QUrl sendUrl(const Message& message, QString* error) const;

private:
    struct Exchange
    {
        bool ok = false;
        QByteArray body;
        QString error;
        bool uncertain = false;
    };
    Exchange post(const QUrl& url) const;

    platform::IHttpClient& m_http;
    QString m_baseUrl;
    int m_timeoutMs = TimeoutMs;
};
