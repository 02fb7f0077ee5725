/*
 * Reads and writes single keys of the INI settings file; each call opens its own QSettings on
 * filePath(), so no settings object is kept between calls.
 */
#include "platform/AppSettings.h"

#include "platform/Paths.h"

#include <QSettings>

namespace platform {

QString AppSettings::filePath()
{
    return Paths::settingsFolder() + QStringLiteral("Postmire.ini");
}

QVariant AppSettings::value(const QString& key, const QVariant& defaultValue)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(key, defaultValue);
}

void AppSettings::setValue(const QString& key, const QVariant& value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(key, value);
    // Flushed to the file before returning, not only when s goes out of scope.
    s.sync();
}

bool AppSettings::contains(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(key);
}

void AppSettings::remove(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.remove(key);
    s.sync();
}

} // namespace platform
