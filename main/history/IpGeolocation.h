#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

namespace platform {
class IHttpClient;
}

// Where the readers' IP addresses lie, asked of the geolocation service
// ("Servers.ini", Geolocation): GET <host>/xml/<address>, one request at a
// time, and the answer's position written into the reader's detail row.
namespace IpGeolocation {

struct Position
{
    double longitude = 0;
    double latitude = 0;
    QString city;        // cut to 30 characters
    QString regionName;  // 30
    QString regionCode;  // 2
    QString zipCode;     // 8
    QString countryCode; // 2
    QString countryName; // 30
};

// The eight values of an answer: the text between the first opening tag of
// each element and the first closing tag after it (the answer is not read as
// XML, so an odd answer still gives what it holds), trimmed, the five XML
// entities and character references decoded, texts cut to their column's
// width and kept as they are; numbers read in the C locale. None when an
// element is missing or a coordinate is not a number.
std::optional<Position> parse(const QString& answer);

// The address of the request for one IP address; none when the text is not
// an IP address (it never reaches the service). The address is percent-encoded.
std::optional<QUrl> requestUrl(const QString& base, const QString& ip);

struct PassResult
{
    qint64 readers = 0; // rows with an address
    qint64 located = 0; // rows written
    qint64 skipped = 0; // invalid address, failed request or incomplete answer
    QString error;      // the detail database could not be read or written
};

// Walks the readers of one detail database (its own connection, so it can
// run on a worker thread) and writes each complete answer into its row; the
// rows are committed in small batches. progress(done, total) after each
// reader; stop ends the pass after the request in flight.
class Pass
{
public:
    Pass(platform::IHttpClient& http, const QString& base, int timeoutMs = 6000);

    PassResult run(const QString& detailPath, const std::function<void(qint64, qint64)>& progress = {},
                   const std::atomic_bool* stop = nullptr);

private:
    platform::IHttpClient& m_http;
    QString m_base;
    int m_timeoutMs;
};

} // namespace IpGeolocation
