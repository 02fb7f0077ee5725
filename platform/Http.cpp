/*
 * Performs blocking HTTP GET and POST requests. exchange() checks the address, builds the request,
 * lets a Send callable start it on a network manager, then runs a local event loop until the reply
 * finishes or a single-shot timer aborts it, and turns the outcome into an HttpResponse.
 * HttpClient makes a fresh manager for each call; SessionHttpClient creates one on first use and
 * reuses it afterwards.
 */
#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <functional>
#include <memory>

namespace platform {

IHttpClient::~IHttpClient() = default;

namespace {

constexpr int kDefaultTimeoutMs = 30000;

// Turns a Qt network error into a short reason for the user; codes not listed fall back to Qt's
// own text.
QString reasonOf(QNetworkReply::NetworkError code, const QString& qtText)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection without an answer");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("time-out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("the secure connection failed (%1)").arg(qtText);
    default:
        return qtText;
    }
}

using Send = std::function<QNetworkReply*(QNetworkAccessManager&, const QNetworkRequest&)>;

// One request on a manager of the calling thread, waited for by a local loop
// that only the reply or the time-out ends.
HttpResponse exchange(QNetworkAccessManager& manager, const QUrl& url, int timeoutMs, const Send& send)
{
    HttpResponse result;
    // Computed before the address check so that even an address without a host is named in the
    // error, by its display form.
    const QString host = url.host().isEmpty() ? url.toDisplayString() : url.host();
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))) {
        result.error = QStringLiteral("%1: not a valid http or https address").arg(url.toDisplayString());
        return result;
    }
    // Zero or below means the 30000 ms default, so a call with 0 that runs out reports "no answer
    // within 30000 ms".
    if (timeoutMs <= 0)
        timeoutMs = kDefaultTimeoutMs;

    QNetworkRequest request(url);
    // Redirects are followed except those that lower security, such as https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Owned here and deleted when exchange returns, after its status and body were read.
    std::unique_ptr<QNetworkReply> reply(send(manager, request));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
        loop.quit();
    });
    // Skipped when the reply has already finished: its finished signal is past, so the loop would
    // only end at the time-out.
    if (!reply->isFinished()) {
        timer.start(timeoutMs);
        // User input waits, as with any blocking call: no second click can
        // start another exchange from inside this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();
    }

    // An abort also ends the reply with an error, so only this flag tells a time-out apart from
    // other failures.
    if (timedOut) {
        result.error = QStringLiteral("%1: no answer within %2 ms (time-out)").arg(host).arg(timeoutMs);
        return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any HTTP status counts as a working exchange, 404 or 500 included; judging the status is
    // left to the caller.
    if (status.isValid()) {
        result.ok = true;
        result.status = status.toInt();
        result.body = reply->readAll();
        return result;
    }
    result.error = QStringLiteral("%1: %2").arg(host, reasonOf(reply->error(), reply->errorString()));
    return result;
}

Send sendGet()
{
    return [](QNetworkAccessManager& m, const QNetworkRequest& r) { return m.get(r); };
}

Send sendPost(const QByteArray& body, const QByteArray& contentType)
{
    return [body, contentType](QNetworkAccessManager& m, const QNetworkRequest& r) {
        QNetworkRequest request = r;
        // An empty content type leaves the header unset.
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        return m.post(request, body);
    };
}

} // namespace

HttpResponse HttpClient::get(const QUrl& url, int timeoutMs)
{
    QNetworkAccessManager manager;
    return exchange(manager, url, timeoutMs, sendGet());
}

HttpResponse HttpClient::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType, int timeoutMs)
{
    QNetworkAccessManager manager;
    return exchange(manager, url, timeoutMs, sendPost(body, contentType));
}

SessionHttpClient::SessionHttpClient() = default;
SessionHttpClient::~SessionHttpClient() = default;

// Created on the first request, so the manager lives in the thread that made that request.
QNetworkAccessManager& SessionHttpClient::manager()
{
    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    return *m_manager;
}

HttpResponse SessionHttpClient::get(const QUrl& url, int timeoutMs)
{
    return exchange(manager(), url, timeoutMs, sendGet());
}

HttpResponse SessionHttpClient::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                                     int timeoutMs)
{
    return exchange(manager(), url, timeoutMs, sendPost(body, contentType));
}

} // namespace platform
