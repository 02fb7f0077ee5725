/*
 * Builds the about window's texts: a version string, a web address per language edition and the
 * support mailbox. Each address is read from the application settings, with a built-in default.
 */
#include "common/AboutInfo.h"

#include "platform/AppSettings.h"

#include <QUrl>

namespace AboutInfo {

QString versionText(qint64 major, qint64 minor)
{
    // Two zeros go in front and the last two characters are kept, so the minor always has two
    // digits: 8 becomes "008" and then "08", and 123 becomes "00123" and then "23".
    const QString digits = QStringLiteral("00") + QString::number(minor);
    return QString::number(major) + QLatin1Char('.') + digits.right(2);
}

QString webAddress(const QString& languageCode)
{
    if (languageCode == QLatin1String("ITA"))
        return platform::AppSettings::value(QStringLiteral("About/WebITA"), QStringLiteral("https://www.postmire.it/"))
            .toString();
    if (languageCode == QLatin1String("ENG"))
        return platform::AppSettings::value(QStringLiteral("About/WebENG"), QStringLiteral("https://www.postmire.com/"))
            .toString();
    if (languageCode == QLatin1String("ESP"))
        return platform::AppSettings::value(QStringLiteral("About/WebESP"), QStringLiteral("https://www.postmire.es/"))
            .toString();
    return {};
}

QString supportMailbox()
{
    return platform::AppSettings::value(QStringLiteral("About/MailTo"), QStringLiteral("support@postmire.com"))
        .toString();
}

QString webLinkText()
{
    const QUrl url(webAddress(QStringLiteral("ITA")));
    QString text = url.host() + url.path();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace AboutInfo
