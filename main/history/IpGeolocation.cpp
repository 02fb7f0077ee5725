/*
 * Locates the readers of one mailing. requestUrl builds one request per address, and parse reads
 * the answer by plain text search using element, decodeEntities and number. Pass::run opens the
 * detail database on a connection with a unique name, reads all reader rows first, then asks the
 * service one reader at a time. Each position is written with the prepared DetailPosition update
 * inside a transaction that is opened on the first located row and committed every 200 rows or
 * after half a second.
 */
#include "main/history/IpGeolocation.h"

#include "main/history/HistoryQueries.h"
#include "platform/Database.h"
#include "platform/Http.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLocale>
#include <QUuid>

using platform::Database;

namespace IpGeolocation {

namespace {

// Decodes the five named entities and decimal or hexadecimal references, so &#x41; becomes A.
// Anything unknown is kept as it stands.
QString decodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            out += text.at(i);
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);
        // A ';' more than ten characters away means no entity here; the '&' is copied as it is.
        if (end < 0 || end - i > 10) {
            out += text.at(i);
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        QString repl;
        if (name == QLatin1String("amp"))
            repl = QStringLiteral("&");
        else if (name == QLatin1String("lt"))
            repl = QStringLiteral("<");
        else if (name == QLatin1String("gt"))
            repl = QStringLiteral(">");
        else if (name == QLatin1String("quot"))
            repl = QStringLiteral("\"");
        else if (name == QLatin1String("apos"))
            repl = QStringLiteral("'");
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                        : name.mid(1).toUInt(&ok, 10);
            // Zero and code points above 0x10FFFF leave the reference untouched.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                repl = QString::fromUcs4(&c, 1);
            }
        }
        if (repl.isEmpty()) {
            out += text.at(i);
            continue;
        }
        out += repl;
        // The loop resumes after the ';', so &amp;lt; becomes &lt; and is not decoded twice.
        i = end;
    }
    return out;
}

std::optional<QString> element(const QString& answer, const QString& name)
{
    const QString open = u'<' + name + u'>';
    const QString close = QStringLiteral("</") + name + u'>';
    // Because the tag includes its '>', searching for region does not match region_name.
    const qsizetype start = answer.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + open.size();
    const qsizetype end = answer.indexOf(close, from);
    if (end < 0)
        return std::nullopt;
    // Trimmed again after decoding, since a reference can decode to white space.
    return decodeEntities(answer.mid(from, end - from).trimmed()).trimmed();
}

std::optional<double> number(const QString& text)
{
    bool ok = false;
    // The C locale makes a dot the decimal separator whatever the user's locale; infinity and NaN
    // are refused.
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<Position> parse(const QString& answer)
{
    const auto lng = element(answer, QStringLiteral("longitude"));
    const auto ltd = element(answer, QStringLiteral("latitude"));
    const auto city = element(answer, QStringLiteral("city"));
    const auto regionName = element(answer, QStringLiteral("region_name"));
    const auto region = element(answer, QStringLiteral("region"));
    const auto zip = element(answer, QStringLiteral("postal_code"));
    const auto countryCode = element(answer, QStringLiteral("country_code"));
    const auto countryName = element(answer, QStringLiteral("country_name"));
    // All eight elements must be present, though they may be empty.
    if (!lng || !ltd || !city || !regionName || !region || !zip || !countryCode || !countryName)
        return std::nullopt;
    const auto x = number(*lng);
    const auto y = number(*ltd);
    if (!x || !y || *x < -180 || *x > 180 || *y < -90 || *y > 90)
        return std::nullopt;
    Position p;
    p.longitude = *x;
    p.latitude = *y;
    // Texts are cut to the widths of their detail columns.
    p.city = city->left(30);
    p.regionName = regionName->left(30);
    p.regionCode = region->left(2);
    p.zipCode = zip->left(8);
    p.countryCode = countryCode->left(2);
    p.countryName = countryName->left(30);
    return p;
}

std::optional<QUrl> requestUrl(const QString& base, const QString& ip)
{
    const QString address = ip.trimmed();
    QHostAddress host;
    // QHostAddress accepts only literal IPv4 or IPv6 addresses, so host names never reach the
    // service.
    if (address.isEmpty() || !host.setAddress(address))
        return std::nullopt;
    QString b = base.trimmed();
    while (b.endsWith(u'/'))
        b.chop(1);
    if (!b.contains(QStringLiteral("://")))
        b.prepend(QStringLiteral("http://"));
    // Percent-encoding also covers the colons of an IPv6 address.
    const QUrl url(b + QStringLiteral("/xml/") + QString::fromLatin1(QUrl::toPercentEncoding(address)),
                   QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

Pass::Pass(platform::IHttpClient& http, const QString& base, int timeoutMs)
    : m_http(http), m_base(base), m_timeoutMs(timeoutMs)
{
}

PassResult Pass::run(const QString& detailPath, const std::function<void(qint64, qint64)>& progress,
                     const std::atomic_bool* stop)
{
    PassResult result;
    // A unique connection name lets passes on different threads never share a connection.
    const QString conn = QStringLiteral("geolocation-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        QSqlDatabase db = Database::openExisting(detailPath, conn);
        // All readers are read, and the query is freed, before any row is updated in the same
        // database.
        QList<QPair<qint64, QString>> readers;
        {
            QSqlQuery q = Database::exec(db, HistoryQueries::DetailReaders);
            while (q.next())
                readers.append({q.value(0).toLongLong(), q.value(1).toString()});
        }
        result.readers = readers.size();
        QSqlQuery update = Database::prepare(db, HistoryQueries::DetailPosition);
        // The transaction exists only while located rows are waiting; no transaction is opened for
        // skipped ones.
        std::unique_ptr<platform::Transaction> tx;
        QElapsedTimer sinceCommit;
        int pending = 0;
        auto commit = [&] {
            if (tx)
                tx->commit();
            tx.reset();
            pending = 0;
        };
        for (qint64 i = 0; i < readers.size(); ++i) {
            // The stop flag is checked before each request, so the request in flight finishes
            // first.
            if (stop && stop->load())
                break;
            const auto url = requestUrl(m_base, readers.at(i).second);
            std::optional<Position> pos;
            if (url) {
                const platform::HttpResponse r = m_http.get(*url, m_timeoutMs);
                // Only a completed 2xx answer is parsed; anything else counts as skipped.
                if (r.ok && r.status >= 200 && r.status < 300)
                    pos = parse(QString::fromUtf8(r.body));
            }
            if (pos) {
                if (!tx) {
                    tx = std::make_unique<platform::Transaction>(db);
                    sinceCommit.start();
                }
                const QVariantList values{pos->longitude,   pos->latitude,    pos->city,
                                          pos->regionName,  pos->regionCode,  pos->zipCode,
                                          pos->countryCode, pos->countryName, readers.at(i).first};
                // The bind order matches the placeholders of DetailPosition, with the row id last.
                for (int v = 0; v < values.size(); ++v)
                    update.bindValue(v, values.at(v));
                Database::execPrepared(db, update);
                ++result.located;
                ++pending;
            } else {
                ++result.skipped;
            }
            // Written rows show in the list soon and a crash loses few.
            if (tx && (pending >= 200 || sinceCommit.elapsed() > 500))
                commit();
            if (progress)
                progress(i + 1, result.readers);
        }
        // Writes the last batch, also after a stop.
        commit();
    } catch (const platform::DatabaseError& e) {
        result.error = e.text();
    }
    // Runs on both the success and the error path; db belongs to the try block, so it is released
    // before the connection is closed.
    Database::close(conn);
    return result;
}

} // namespace IpGeolocation
