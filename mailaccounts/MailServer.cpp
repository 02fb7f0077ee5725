#include "mailaccounts/MailServer.h"

#include "platform/AppSettings.h"

void MailServer::applyTimeoutSettings()
{
    using platform::AppSettings;
    const int connectS = AppSettings::value(QStringLiteral("Mail/ConnectTimeoutSeconds"), 15).toInt();
    const int ioS = AppSettings::value(QStringLiteral("Mail/IoTimeoutSeconds"), 30).toInt();
    connectTimeoutMs = qMax(1, connectS) * 1000;
    ioTimeoutMs = qMax(1, ioS) * 1000;
}
