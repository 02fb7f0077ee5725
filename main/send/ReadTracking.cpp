/*
 * Queries the tracking server over HTTP and copies its answers into the history databases.
 * GetMessaggiLetti400 asks for a mailing's read count and, when the answer names a list, calls
 * AggiornaDetailHistory, which fetches one line per read and updates the matching rows of that
 * mailing's detail database. refreshAll runs this for every mailing of the statistics database and
 * stores the positive counts; leadingNumber and wholeNumber turn the server's text fields into
 * counts and ids.
 */
#include "main/send/ReadTracking.h"

#include "main/send/SendSql.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "platform/Paths.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <QUrl>

using platform::Database;

ReadTracking::ReadTracking(platform::IHttpClient& http, const QString& trackingBase, const QString& historyFolder,
                           int timeoutMs)
    : m_http(http), m_base(trackingBase.trimmed()), m_history(historyFolder), m_timeoutMs(timeoutMs)
{
    while (m_base.endsWith(u'/'))
        m_base.chop(1);
    if (!m_base.isEmpty() && !m_base.contains(QStringLiteral("://")))
        m_base.prepend(QStringLiteral("http://"));
}

QString ReadTracking::address(const QString& page, const QString& key, const QString& sender, qint64 mailingId) const
{
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return m_base + page + QStringLiteral("?KEY_INVIO_RND=") + enc(key) + QStringLiteral("&KEY_INVIO_MITT=") +
           enc(sender) + QStringLiteral("&KEY_INVIO_IDINVH=") + QString::number(mailingId);
}

double ReadTracking::leadingNumber(const QString& field)
{
    QString s = field;
    s.remove(u' ');
    s.remove(u'\t');
    s.remove(u'\r');
    s.remove(u'\n');
    QString n;
    // Example: " 1 2.5x" loses its blanks to "12.5x" and yields 12.5; a sign counts only as the
    // first character and one point at most is taken, so "3.2.1" gives 3.2. Text without digits,
    // such as "-" or "", fails the conversion and gives 0.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isDigit() || (c == u'.' && !n.contains(u'.')) || ((c == u'-' || c == u'+') && n.isEmpty()))
            n += c;
        else
            break;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(n, &ok);
    return ok ? v : 0.0;
}

std::optional<qint64> ReadTracking::wholeNumber(double value)
{
    // Past 2^53 a double no longer holds every whole number; far past it a
    // conversion to qint64 is undefined.
    constexpr double limit = 9007199254740992.0;
    // A negated range test, so NaN, which fails every comparison, is refused as well. Example: 7.6
    // gives 8.
    if (!(value >= -limit && value <= limit))
        return std::nullopt;
    return qRound64(value);
}

qint64 ReadTracking::GetMessaggiLetti400(const QString& key, const QString& sender, qint64 mailingId, QString* error)
{
    // error is written without a null check, so callers must pass a string.
    if (m_base.isEmpty()) {
        *error = QStringLiteral("The tracking server is not configured (Servers.ini, Tracking)");
        return 0;
    }
    const platform::HttpResponse r =
        m_http.get(QUrl(address(QStringLiteral("/GetMessaggiLetti400.asp"), key, sender, mailingId)), m_timeoutMs);
    if (!r.ok) {
        *error = r.error;
        return 0;
    }
    const QString answer = QString::fromUtf8(r.body);
    if (answer.isEmpty()) {
        *error = QStringLiteral("No answer from the tracking server (mailing %1)").arg(mailingId);
        return 0;
    }
    // The answer has the form "count|list|...": "12|3" returns 12 and asks for the details with
    // CN01_ID=3.
    const QStringList fields = answer.split(u'|');
    if (fields.size() < 2) {
        *error = QStringLiteral("Unexpected answer from the tracking server (mailing %1)").arg(mailingId);
        return 0;
    }
    const std::optional<qint64> count = wholeNumber(leadingNumber(fields.at(0)));
    const std::optional<qint64> listNumber = wholeNumber(leadingNumber(fields.at(1)));
    if (!count || !listNumber) {
        *error = QStringLiteral("Unexpected answer from the tracking server (mailing %1): %2")
                     .arg(mailingId)
                     .arg(answer.left(80));
        return 0;
    }
    // Details are asked for unless the second field is exactly "0"; a failure there sets *error,
    // but the count is still returned.
    if (fields.at(1) != QStringLiteral("0")) {
        QString why;
        if (!AggiornaDetailHistory(key, sender, mailingId, *listNumber, &why))
            *error = why;
    }
    return *count;
}

namespace {

QVariant dateValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Each format is tried in turn on the first 10 characters; a non-empty value none accepts is
    // stored as "1900-01-01", an empty one as null.
    for (const QString& f : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("d/M/yyyy"), QStringLiteral("d.M.yyyy"),
                             QStringLiteral("d-M-yyyy")}) {
        const QDate d = QDate::fromString(t.left(10).trimmed(), f);
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    return QStringLiteral("1900-01-01");
}

QVariant timeValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // "9:05" becomes "09:05:00"; a non-empty value no format accepts is stored as "00:00:00".
    for (const QString& f : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), QStringLiteral("H.mm.ss")}) {
        const QTime time = QTime::fromString(t, f);
        if (time.isValid())
            return time.toString(QStringLiteral("HH:mm:ss"));
    }
    return QStringLiteral("00:00:00");
}

QVariant numberValue(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Dots count as thousands separators and a comma as the decimal point: "1.234,5" becomes
    // 1234.5; an unparsable value is stored as null.
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? QVariant(v) : QVariant();
}

} // namespace

bool ReadTracking::AggiornaDetailHistory(const QString& key, const QString& sender, qint64 mailingId, qint64 listNumber,
                                         QString* error)
{
    const platform::HttpResponse r =
        m_http.get(QUrl(address(QStringLiteral("/GetMessaggiLettiDetail400.asp"), key, sender, mailingId) +
                        QStringLiteral("&CN01_ID=") + QString::number(listNumber)),
                   m_timeoutMs);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    const QString answer = QString::fromUtf8(r.body);
    if (answer.isEmpty() || answer == QStringLiteral("RECORD-0"))
        return true;
    // The detail database is the mailing id plus ".mdb" in the history folder; a mailing without
    // one has nothing to update, which counts as success.
    const QString path = platform::Paths::withSlash(m_history) + QString::number(mailingId) + QStringLiteral(".mdb");
    if (!QFileInfo(path).isFile())
        return true;
    const QString conn = QStringLiteral("read-detail-%1").arg(mailingId);
    bool ok = true;
    try {
        QSqlDatabase db = Database::openExisting(path, conn);
        // Each update runs on its own, with no transaction. A line needs six fields: detail id,
        // date, time, text and two numbers, bound in that order with the id last.
        for (QString line : answer.split(u'\n')) {
            line.remove(u'\r');
            if (line.trimmed().isEmpty())
                continue;
            const QStringList f = line.split(u'|');
            bool idOk = false;
            const qint64 detailId = f.value(0).trimmed().toLongLong(&idOk);
            if (f.size() < 6 || !idOk) {
                *error = QStringLiteral("Unexpected read detail of mailing %1: %2").arg(mailingId).arg(line.left(80));
                ok = false;
                break;
            }
            Database::exec(db, SendSql::DetailRead,
                           {dateValue(f.at(1)), timeValue(f.at(2)),
                            f.at(3).trimmed().isEmpty() ? QVariant() : QVariant(f.at(3).trimmed()),
                            numberValue(f.at(4)), numberValue(f.at(5)), detailId});
        }
        // The handle is dropped before close, so no copy still uses the named connection when it
        // is removed.
        db = QSqlDatabase();
    } catch (const platform::DatabaseError& e) {
        *error = e.text();
        ok = false;
    }
    Database::close(conn);
    return ok;
}

QStringList ReadTracking::refreshAll(const QSqlDatabase& stats, const std::function<void(int, int)>& progress)
{
    QStringList errors;
    if (m_base.isEmpty()) {
        errors << QStringLiteral("The tracking server is not configured (Servers.ini, Tracking)");
        return errors;
    }
    struct Row
    {
        qint64 id;
        QString key, sender;
    };
    QList<Row> rows;
    try {
        // Every row is read before the first HTTP request, so the query is finished before the
        // slow network part.
        QSqlQuery q = Database::exec(stats, SendSql::AllMailings);
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    } catch (const platform::DatabaseError& e) {
        errors << e.text();
        return errors;
    }
    for (int i = 0; i < rows.size(); ++i) {
        QString why;
        const qint64 count = GetMessaggiLetti400(rows[i].key, rows[i].sender, rows[i].id, &why);
        if (!why.isEmpty())
            errors << why;
        // 0 is also what a failure returns, so only positive counts overwrite the stored value.
        if (count > 0) {
            try {
                Database::exec(stats, SendSql::SetReadCount, {count, rows[i].id});
            } catch (const platform::DatabaseError& e) {
                errors << e.text();
            }
        }
        if (progress)
            progress(i + 1, int(rows.size()));
    }
    return errors;
}
