/*
 * Builds and sends the error report: send looks up the error-report host, reads the password
 * setting with its default, gathers the system facts and hands them with the error to url, which
 * assembles the query by hand. The request goes through the given HTTP client, and only whether it
 * succeeded matters, never the reply's body.
 */
#include "accounts/AccountErrorReport.h"

#include "accounts/LedgeronContext.h"
#include "common/bFunctions.h"
#include "platform/AppSettings.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"

#include <QList>
#include <QPair>

namespace AccountErrorReport {

QString passwordKey()
{
    return QStringLiteral("ErrorReport/LedgeronPassword");
}

QString defaultPassword()
{
    return QStringLiteral("qWordLumaCheck");
}

Facts Facts::ofThisSystem()
{
    return {bFunctions::GetOsName(), bFunctions::GetOsVersion(), bFunctions::GetOsBuild(), bFunctions::GetOsBit()};
}

QUrl url(const QString& host, const ErrorMessageInfo& e, const Facts& facts, const QString& password)
{
    const QList<QPair<const char*, QString>> items{
        {"Pass", password},
        {"Project", LedgeronContext::projectName().left(64)},
        {"VersionMaj", QString::number(LedgeronContext::VersionMajor)},
        {"VersionMin", QString::number(LedgeronContext::VersionMinor)},
        {"Module", e.ErrModule.left(64)},
        {"Routine", e.ErrRoutine.left(64)},
        {"Line", e.ErrLine},
        {"ErrNumber", e.ErrNumber},
        {"ErrDescription", e.ErrDescription},
        {"OsName", facts.osName.trimmed().left(50)},
        {"OsVersion", facts.osVersion.trimmed().left(5)},
        {"OsBuild", facts.osBuild.trimmed().left(10)},
        {"OsBit", QString::number(facts.osBit).left(3)},
    };
    QByteArray address = host.trimmed().toUtf8();
    while (address.endsWith('/'))
        address.chop(1);
    address += "/Command/SetError.asp";
    // The first pair is joined with "?" and each later one with "&", in the order of items.
    char separator = '?';
    for (const auto& [key, value] : items) {
        address += separator;
        address += key;
        address += '=';
        address += value.toUtf8().toPercentEncoding();
        separator = '&';
    }
    // StrictMode makes a malformed address come back invalid, which send reports instead of
    // issuing the request.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

Result send(platform::IHttpClient& http, const ErrorMessageInfo& error, int timeoutMs)
{
    Result r;
    const QString host = platform::ServersIni::host(QStringLiteral("ErrorReport"));
    if (host.isEmpty()) {
        r.status = Status::NotConfigured;
        return r;
    }
    const QString password = platform::AppSettings::value(passwordKey(), defaultPassword()).toString();
    const QUrl address = url(host, error, Facts::ofThisSystem(), password);
    // A host entered without a scheme parses as a mere path with an empty host(), so it is
    // rejected here like a malformed one.
    if (!address.isValid() || address.host().isEmpty()) {
        r.error = QStringLiteral("Invalid error report address: %1").arg(host);
        return r;
    }
    const platform::HttpResponse response = http.get(address, timeoutMs);
    if (!response.ok) {
        r.error = response.error;
        return r;
    }
    r.status = Status::Sent;
    return r;
}

} // namespace AccountErrorReport
