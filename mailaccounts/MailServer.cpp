/*
 * Fills in server settings, reading the connect and I/O time-outs from the application settings in
 * seconds.
 */
#include "mailaccounts/MailServer.h"

#include "platform/AppSettings.h"

void MailServer::applyTimeoutSettings()
{
    using platform::AppSettings;
    const int connectS = AppSettings::value(QStringLiteral("Mail/ConnectTimeoutSeconds"), 15).toInt();
    const int ioS = AppSettings::value(QStringLiteral("Mail/IoTimeoutSeconds"), 30).toInt();
    // Any value under one second, including a non-number that reads as 0, becomes one second. For
    // example, 20 gives 20000 ms.
    connectTimeoutMs = qMax(1, connectS) * 1000;
    ioTimeoutMs = qMax(1, ioS) * 1000;
}

MailServer MailServer::pop3(const QString& host, int port, int tipoSsl, const QString& user, const QString& password)
{
    MailServer server;
    server.host = host.trimmed();
    server.port = port;
    server.tipoSsl = tipoSsl;
    server.user = user;
    server.password = password;
    server.applyTimeoutSettings();
    return server;
}
