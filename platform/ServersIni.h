#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Base URLs of the outside services, kept in "Servers.ini" (settings folder,
// group [Hosts], one key per service). An empty or missing value means the
// service is not configured: callers then tell the user so instead of trying.
// The file is created with every known key left empty on first use, so a user
// can see what there is to fill in.
class ServersIni
{
public:
    // Known services: "Tracking", "Update", "ErrorReport", "Geolocation",
    // "SmsGateway", "Help".
    static QStringList services();
    // The base URL without a trailing "/" (e.g. "http://127.0.0.1:8080"),
    // or an empty text when not configured.
    static QString host(const QString& service);
    static bool isConfigured(const QString& service) { return !host(service).isEmpty(); }
    // Stores a base URL (surrounding blanks and trailing "/" removed).
    static void setHost(const QString& service, const QString& baseUrl);
    // Paths::settingsFolder() + "Servers.ini"; creates the file when missing.
    static QString filePath();
};

} // namespace platform
