#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace platform {

// The outcome of one HTTP exchange. ok means the transport worked and an
// HTTP answer came back (whatever its status); otherwise error names the
// host and the reason (time-out, refused, ...).
struct HttpResponse
{
    bool ok = false;
    int status = 0;
    QByteArray body;
    QString error;
};

// Blocking HTTP calls to the outside services; tests hand a fake.
class IHttpClient
{
public:
    virtual ~IHttpClient();
    virtual HttpResponse get(const QUrl& url, int timeoutMs) = 0;
    virtual HttpResponse post(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                              int timeoutMs) = 0;
};

// QNetworkAccessManager in the calling thread with a local event loop and a
// hard time-out that aborts the request. Works from the GUI thread and from a
// worker thread with no event loop of its own; never busy-waits.
class HttpClient : public IHttpClient
{
public:
    HttpResponse get(const QUrl& url, int timeoutMs) override;
    HttpResponse post(const QUrl& url, const QByteArray& body, const QByteArray& contentType, int timeoutMs) override;
};

// The same exchanges over one network manager kept for the client's life,
// for a run of many requests to one service (connections and the manager's
// set-up are reused). Use it from one thread only: the one that first calls it.
class SessionHttpClient : public IHttpClient
{
public:
    SessionHttpClient();
    ~SessionHttpClient() override;
    HttpResponse get(const QUrl& url, int timeoutMs) override;
    HttpResponse post(const QUrl& url, const QByteArray& body, const QByteArray& contentType, int timeoutMs) override;

private:
    QNetworkAccessManager& manager();
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace platform
