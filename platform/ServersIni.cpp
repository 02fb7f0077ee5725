/*
 * Reads and writes service base URLs in the Hosts group of an INI file in the settings folder.
 * Every access goes through filePath, which first creates the file with an empty key for each
 * known service, then opens a fresh QSettings on it. Values are trimmed and stripped of trailing
 * slashes both on the way in and on the way out.
 */
#include "platform/ServersIni.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

const QString kGroup = QStringLiteral("Hosts");

// QSettings reads an unquoted value with commas as a list: put it back together.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

QString normalized(const QString& baseUrl)
{
    QString url = baseUrl.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

QStringList ServersIni::services()
{
    return {QStringLiteral("Tracking"),    QStringLiteral("Update"),     QStringLiteral("ErrorReport"),
            QStringLiteral("Geolocation"), QStringLiteral("SmsGateway"), QStringLiteral("Help")};
}

QString ServersIni::filePath()
{
    const QString path = Paths::settingsFolder() + QStringLiteral("Servers.ini");
    if (!QFileInfo::exists(path)) {
        // Written with every key empty so the user sees what can be filled in.
        QDir().mkpath(Paths::settingsFolder());
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(kGroup);
        for (const QString& service : services()) {
            if (!s.contains(service))
                s.setValue(service, QString());
        }
        s.endGroup();
        s.sync();
    }
    return path;
}

QString ServersIni::host(const QString& service)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.beginGroup(kGroup);
    // A missing key gives an invalid QVariant whose text is empty, so an unknown service reads as
    // not configured.
    return normalized(textOf(s.value(service)));
}

void ServersIni::setHost(const QString& service, const QString& baseUrl)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.beginGroup(kGroup);
    // Normalizing before storing means host returns exactly the text that was stored.
    s.setValue(service, normalized(baseUrl));
    s.endGroup();
    s.sync();
}

} // namespace platform
