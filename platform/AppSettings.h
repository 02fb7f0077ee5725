#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The suite's own settings ("Postmire.ini" in the settings folder, INI format).
// Values the programs used to carry built in (keys, offsets, passwords) are
// read from here with their old value as the default, so a user can change
// them without a new build.
class AppSettings
{
public:
    // The stored value, or defaultValue when the key is missing.
    static QVariant value(const QString& key, const QVariant& defaultValue = {});
    static void setValue(const QString& key, const QVariant& value);
    static bool contains(const QString& key);
    static void remove(const QString& key);
    // Paths::settingsFolder() + "Postmire.ini".
    static QString filePath();
};

} // namespace platform
