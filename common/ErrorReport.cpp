/*
 * Builds and sends an error report. collect() adds this machine's operating-system facts to the
 * program and the error; queryItems() cuts and cleans each value; url() percent-encodes the values
 * onto the report page's address; send() performs one GET through the given HTTP client. The host
 * comes from the servers settings for "ErrorReport" unless one is passed in, and the password
 * comes from the application settings. send() gives Sent for any successful response,
 * NotConfigured for a blank host, and Failed with a reason otherwise.
 */
#include "common/ErrorReport.h"

#include "common/SqlValues.h"
#include "common/bFunctions.h"
#include "common/clsURLutility.h"
#include "platform/AppSettings.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"

const QString ErrorReport::PasswordKey = QStringLiteral("ErrorReport/Password");
const QString ErrorReport::DefaultPassword = QStringLiteral("PmrErrorReport");

namespace {

// The server stores the free texts as they always came: quotes doubled,
// outer blanks gone.
QString cleaned(const QString& text)
{
    QString value = text;
    // StrForSQL takes a non-const reference and rewrites its argument, hence the local copy.
    return bFunctions::StrForSQL(value);
}

} // namespace

QString ErrorReport::password()
{
    return platform::AppSettings::value(PasswordKey, DefaultPassword).toString();
}

ErrorReport::Data ErrorReport::collect(const QString& project, int versionMajor, int versionMinor,
                                       const ErrorMessageInfo& error)
{
    Data data;
    data.project = project;
    data.versionMajor = versionMajor;
    data.versionMinor = versionMinor;
    data.error = error;
    data.osName = bFunctions::GetOsName();
    data.osVersion = bFunctions::GetOsVersion();
    data.osBuild = bFunctions::GetOsBuild();
    data.osBit = bFunctions::GetOsBit();
    return data;
}

QList<QPair<QString, QString>> ErrorReport::queryItems(const Data& data, const QString& pass)
{
    const ErrorMessageInfo& e = data.error;
    return {
        {QStringLiteral("Pass"), pass},
        {QStringLiteral("Project"), data.project.left(64)},
        {QStringLiteral("VersionMaj"), QString::number(data.versionMajor)},
        {QStringLiteral("VersionMin"), QString::number(data.versionMinor)},
        {QStringLiteral("Module"), e.ErrModule.left(64)},
        {QStringLiteral("Routine"), e.ErrRoutine.left(64)},
        {QStringLiteral("Line"), e.ErrLine},
        {QStringLiteral("ErrNumber"), e.ErrNumber},
        {QStringLiteral("ErrDescription"), cleaned(e.ErrDescription)},
        {QStringLiteral("OsName"), cleaned(data.osName.trimmed().left(50))},
        {QStringLiteral("OsVersion"), cleaned(data.osVersion.trimmed().left(5))},
        {QStringLiteral("OsBuild"), cleaned(data.osBuild.trimmed().left(10))},
        {QStringLiteral("OsBit"), cleaned(QString::number(data.osBit).left(3))},
    };
}

QUrl ErrorReport::url(const QString& host, const Data& data, const QString& pass)
{
    QByteArray address = host.trimmed().toUtf8();
    while (address.endsWith('/'))
        address.chop(1);
    address += "/Command/SetError.asp";
    char separator = '?';
    for (const auto& item : queryItems(data, pass)) {
        address += separator;
        address += item.first.toUtf8();
        address += '=';
        // The server reads the query in the Windows code page, as it always has.
        address += clsURLutility().URLEncode(item.second.left(clsURLutility::kMaxEncodeLength)).toLatin1();
        separator = '&';
    }
    // StrictMode makes a malformed address come back invalid, which send() checks before any
    // request.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

ErrorReport::Result ErrorReport::send(platform::IHttpClient& http, const Data& data, int timeoutMs)
{
    return send(http, platform::ServersIni::host(QStringLiteral("ErrorReport")), data, timeoutMs);
}

ErrorReport::Result ErrorReport::send(platform::IHttpClient& http, const QString& host, const Data& data, int timeoutMs)
{
    Result result;
    if (host.trimmed().isEmpty()) {
        result.status = Status::NotConfigured;
        return result;
    }
    const QUrl address = url(host, data, password());
    // An address without a host, such as a bare path in the settings, is refused here rather than
    // passed to the client.
    if (!address.isValid() || address.host().isEmpty()) {
        result.error = QStringLiteral("Invalid error report address: %1").arg(host);
        return result;
    }
    const platform::HttpResponse response = http.get(address, timeoutMs);
    if (!response.ok) {
        result.error = response.error;
        return result;
    }
    result.status = Status::Sent;
    return result;
}
