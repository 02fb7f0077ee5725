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

// The same blocking calls over one network manager kept for the whole
// session, for many requests in a row from the thread that made it (making a
// manager per request costs milliseconds); a call from another thread gets a
// manager of its own. Destroy it before the application object.
class HttpSession : public IHttpClient
{
public:
    HttpSession();
    ~HttpSession() override;
    HttpResponse get(const QUrl& url, int timeoutMs) override;
    HttpResponse post(const QUrl& url, const QByteArray& body, const QByteArray& contentType, int timeoutMs) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace platform
