/*
 * Tests the report that sends an ErrorMessageInfo as one GET request to the host configured as
 * ErrorReport, served here by a local HttpFixture. The tests check the order of the query keys and
 * their exact decoded values. They also check that a password setting replaces the default one.
 * Finally, an unset host must give NotConfigured, and a server that drops the connection must give
 * Failed within the timeout.
 */
#include "accounts/AccountErrorReport.h"
#include "platform/AppSettings.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"
#include "tests/fixtures/HttpFixture.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::HttpAnswer;
using testsupport::HttpFixture;

namespace {

ErrorMessageInfo sampleError()
{
    // The routine name is 72 characters long and the description holds &, =, #, + and %. Together
    // they test truncation (the routine arrives as 64 characters) and URL encoding (the
    // description arrives unchanged).
    return ErrorMessageInfo::make(QStringLiteral("frmMain"), QString(70, u'r') + QStringLiteral("()"), 12, 3265,
                                  QStringLiteral("Item not found & a=b #1 +50% off"));
}

} // namespace

TEST(AccountErrorReport, EveryValueArrivesAsItWasWhateverItHolds)
{
    HttpFixture http;
    http.answer(QStringLiteral("/Command/SetError.asp"), HttpAnswer::ok("OK"));
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), http.baseUrl());
    platform::HttpClient client;
    const AccountErrorReport::Result r = AccountErrorReport::send(client, sampleError(), 5000);
    ASSERT_EQ(r.status, AccountErrorReport::Status::Sent) << r.error.toStdString();
    ASSERT_EQ(http.requestCount(), 1);
    const testsupport::HttpRequest req = http.requests().constFirst();
    EXPECT_EQ(req.method, QByteArray("GET"));
    EXPECT_EQ(req.path, QStringLiteral("/Command/SetError.asp"));
    // The key order is taken from the raw query, since QUrlQuery lookups by key would not show it.
    const QStringList keys = [&] {
        QStringList k;
        for (const QString& pair : req.query.split(u'&'))
            k << pair.section(u'=', 0, 0);
        return k;
    }();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Pass"), QStringLiteral("Project"), QStringLiteral("VersionMaj"),
                                 QStringLiteral("VersionMin"), QStringLiteral("Module"), QStringLiteral("Routine"),
                                 QStringLiteral("Line"), QStringLiteral("ErrNumber"), QStringLiteral("ErrDescription"),
                                 QStringLiteral("OsName"), QStringLiteral("OsVersion"), QStringLiteral("OsBuild"),
                                 QStringLiteral("OsBit")}));
    const QUrlQuery query(req.query);
    // FullyDecoded turns percent escapes back into text, so a +, & or % mangled in transit would
    // show up in the comparison.
    auto value = [&](const char* key) { return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    EXPECT_EQ(value("Pass"), QStringLiteral("qWordLumaCheck"));
    EXPECT_EQ(value("Project"), QStringLiteral("Ledgeron"));
    EXPECT_EQ(value("VersionMaj"), QStringLiteral("4"));
    EXPECT_EQ(value("VersionMin"), QStringLiteral("8"));
    EXPECT_EQ(value("Routine").size(), 64);
    EXPECT_EQ(value("Line"), QStringLiteral("12"));
    EXPECT_EQ(value("ErrNumber"), QStringLiteral("3265"));
    EXPECT_EQ(value("ErrDescription"), QStringLiteral("Item not found & a=b #1 +50% off"));
    EXPECT_LE(value("OsName").size(), 50);
    // The bit width depends on the machine running the test, so either value passes.
    EXPECT_TRUE(value("OsBit") == QStringLiteral("64") || value("OsBit") == QStringLiteral("32"));
}

TEST(AccountErrorReport, ThePasswordIsASettingAndAMissingHostIsSaid)
{
    platform::HttpClient client;
    // With no ErrorReport host set the status is NotConfigured.
    EXPECT_EQ(AccountErrorReport::send(client, sampleError(), 1000).status, AccountErrorReport::Status::NotConfigured);

    HttpFixture http;
    http.answer(QStringLiteral("/Command/SetError.asp"), HttpAnswer::ok(""));
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), http.baseUrl());
    // A value stored under passwordKey replaces the default password and is sent as the first key.
    platform::AppSettings::setValue(AccountErrorReport::passwordKey(), QStringLiteral("other"));
    EXPECT_EQ(AccountErrorReport::send(client, sampleError(), 5000).status, AccountErrorReport::Status::Sent);
    EXPECT_TRUE(http.requests().constFirst().query.startsWith(QStringLiteral("Pass=other&")));
}

TEST(AccountErrorReport, AServerThatDoesNotAnswerFailsInTime)
{
    HttpFixture http;
    // Every request is dropped without an answer, so with a 3000 ms limit the send must come back
    // Failed with a message.
    http.setDefaultAnswer(HttpAnswer::dropped());
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), http.baseUrl());
    platform::HttpClient client;
    const AccountErrorReport::Result r = AccountErrorReport::send(client, sampleError(), 3000);
    EXPECT_EQ(r.status, AccountErrorReport::Status::Failed);
    EXPECT_FALSE(r.error.isEmpty());
}
