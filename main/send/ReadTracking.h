#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class IHttpClient;
}

// Fetches read counts and read details of past mailings from the tracking
// server ("Servers.ini", Tracking) into the history databases. Query values
// are percent-encoded; the server's answers are parsed (numbers in the C
// locale) and written with bound values.
class ReadTracking
{
public:
    ReadTracking(platform::IHttpClient& http, const QString& trackingBase, const QString& historyFolder,
                 int timeoutMs = 10000);

    bool isConfigured() const { return !m_base.isEmpty(); }

    // GetMessaggiLetti400: the read count (0 when none or on failure, with
    // *error set); asks for the details when the server has them.
    qint64 GetMessaggiLetti400(const QString& key, const QString& sender, qint64 mailingId, QString* error);
    // AggiornaDetailHistory: writes the reads of one mailing into its detail
    // database. Lines before a bad line stay written. False with *error on
    // failure; a time-out, "RECORD-0" or a missing detail database write nothing.
    bool AggiornaDetailHistory(const QString& key, const QString& sender, qint64 mailingId, qint64 listNumber,
                               QString* error);

    // Every mailing of tb_invii: stores counts above 0 in email_lette.
    // progress(done, total) after each; returns the errors met (one per mailing at most).
    QStringList refreshAll(const QSqlDatabase& stats, const std::function<void(int, int)>& progress = {});

    // The leading number of a field (blanks, tabs and line ends skipped, "."
    // as decimal point), 0 when there is none.
    static double leadingNumber(const QString& field);
    // The nearest whole number, or nullopt past +-2^53 (the server sent
    // something no count or id can be).
    static std::optional<qint64> wholeNumber(double value);

private:
    QString address(const QString& page, const QString& key, const QString& sender, qint64 mailingId) const;

    platform::IHttpClient& m_http;
    QString m_base;
    QString m_history;
    int m_timeoutMs;
};
