/*
 * Tests ServersIni, which keeps one base address per named service in Servers.ini, under a [Hosts]
 * section in the settings folder. The first read creates the file with a key for each known
 * service, all empty. host reads a value, setHost writes one, and isConfigured tells whether a
 * service has a non-empty value. Values are trimmed of blanks and trailing slashes, and a
 * hand-written file is read as the user left it, commas included. Each test expects to start
 * without the file.
 */
#include "platform/ServersIni.h"
#include "platform/Paths.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::ServersIni;

namespace {

// Returns the raw file bytes, or an empty array when the file cannot be opened, so the content
// checks fail instead of reading nothing silently.
QByteArray fileText()
{
    QFile file(ServersIni::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ServersIni, FirstUseWritesEveryServiceEmpty)
{
    const QString path = platform::Paths::settingsFolder() + QStringLiteral("Servers.ini");
    ASSERT_FALSE(QFileInfo::exists(path));
    // Reading one host is enough to create the file, which must not exist before.
    EXPECT_TRUE(ServersIni::host(QStringLiteral("Tracking")).isEmpty());
    EXPECT_EQ(ServersIni::filePath(), path);
    const QByteArray text = fileText();
    EXPECT_TRUE(text.contains("[Hosts]")) << text.toStdString();
    // Each service key is written as "Name=" even without a value.
    for (const char* service : {"Tracking", "Update", "ErrorReport", "Geolocation", "SmsGateway", "Help"})
        EXPECT_TRUE(text.contains(QByteArray(service) + '=')) << service;
}

TEST(ServersIni, NotConfiguredServicesAreEmpty)
{
    for (const QString& service : ServersIni::services()) {
        EXPECT_TRUE(ServersIni::host(service).isEmpty()) << service.toStdString();
        EXPECT_FALSE(ServersIni::isConfigured(service));
    }
    // An unknown service name gives an empty host rather than an error.
    EXPECT_TRUE(ServersIni::host(QStringLiteral("NoSuchService")).isEmpty());
}

TEST(ServersIni, SetHostKeepsTheOtherServices)
{
    ServersIni::setHost(QStringLiteral("SmsGateway"), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(ServersIni::host(QStringLiteral("SmsGateway")), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_TRUE(ServersIni::isConfigured(QStringLiteral("SmsGateway")));
    EXPECT_TRUE(ServersIni::host(QStringLiteral("Update")).isEmpty());
    // Writing one host leaves the other services in the file as empty keys.
    EXPECT_TRUE(fileText().contains("Update=")) << "the empty keys stay visible to the user";
}

TEST(ServersIni, ClearingAHostMakesItUnconfigured)
{
    ServersIni::setHost(QStringLiteral("Help"), QStringLiteral("http://127.0.0.1:1"));
    // Setting an empty host clears it, so isConfigured turns false again.
    ServersIni::setHost(QStringLiteral("Help"), QString());
    EXPECT_FALSE(ServersIni::isConfigured(QStringLiteral("Help")));
}

TEST(ServersIni, HandEditedValueIsRead)
{
    QFile file(platform::Paths::settingsFolder() + QStringLiteral("Servers.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Blanks around key and value, and the trailing slash, are removed when reading. An explicit
    // empty value stays empty.
    file.write("[Hosts]\nTracking = https://track.example.org/ \nUpdate=\n");
    file.close();
    EXPECT_EQ(ServersIni::host(QStringLiteral("Tracking")), QStringLiteral("https://track.example.org"));
    EXPECT_TRUE(ServersIni::host(QStringLiteral("Update")).isEmpty());
}

TEST(ServersIni, HandEditedValueWithCommasIsReadWhole)
{
    QFile file(platform::Paths::settingsFolder() + QStringLiteral("Servers.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The comma must not split the value into a list: the whole text after "=" is the host.
    file.write("[Hosts]\nHelp=http://h/pages?v=1,2\n");
    file.close();
    EXPECT_EQ(ServersIni::host(QStringLiteral("Help")), QStringLiteral("http://h/pages?v=1,2"));
}

// stored is the value passed to setHost, and expected is what host must return for it.
struct HostCase
{
    const char* name;
    QString stored;
    QString expected;
};

class ServersIniNormalize : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(ServersIniNormalize, BaseUrlHasNoTrailingSlashOrBlanks)
{
    ServersIni::setHost(QStringLiteral("Geolocation"), GetParam().stored);
    EXPECT_EQ(ServersIni::host(QStringLiteral("Geolocation")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServersIniNormalize,
    ::testing::Values(
        HostCase{"plain", QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8080")},
        HostCase{"trailingSlash", QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("http://127.0.0.1:8080")},
        HostCase{"manySlashes", QStringLiteral("http://h//"), QStringLiteral("http://h")},
        HostCase{"withComma", QStringLiteral("http://h/a,b/"), QStringLiteral("http://h/a,b")},
        HostCase{"blanks", QStringLiteral("  http://h/api/  "), QStringLiteral("http://h/api")},
        HostCase{"onlyBlanks", QStringLiteral("   "), QString()}),
    testsupport::CaseName());
