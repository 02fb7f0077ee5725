/*
 * Checks ErrorReport, which sends one error's details as a GET query to /Command/SetError.asp and
 * turns the outcome into a status. HttpFixture runs a local server that records requests and
 * answers per path. decoded() splits the recorded query and decodes it with clsURLutility, so
 * tests see the values the server would read. Any answer counts as Sent; a time-out or dropped
 * connection is Failed, and a missing server address is NotConfigured.
 */
#include "common/ErrorReport.h"
#include "common/clsURLutility.h"
#include "platform/AppSettings.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"
#include "tests/fixtures/HttpFixture.h"

#include <QElapsedTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::HttpAnswer;
using testsupport::HttpFixture;

namespace {

ErrorReport::Data sample()
{
    ErrorReport::Data data;
    data.project = QStringLiteral("Postmire");
    data.versionMajor = 4;
    data.versionMinor = 8;
    data.error = ErrorMessageInfo::make(QStringLiteral("frmMain"), QStringLiteral("EseguiRicerca()"), 120, -13,
                                        QStringLiteral("Type mismatch"));
    data.osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    data.osVersion = QStringLiteral("6.1");
    data.osBuild = QStringLiteral("0");
    data.osBit = 64;
    return data;
}

// The values the server decodes, key by key in the order sent.
QList<QPair<QString, QString>> decoded(const QString& query)
{
    // A part without '=' gives eq -1; QString::left(-1) and mid(0) then both return the whole part
    // as key and value.
    QList<QPair<QString, QString>> items;
    for (const QString& part : query.split(QLatin1Char('&'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        items.append({part.left(eq), clsURLutility().URLDecode(part.mid(eq + 1))});
    }
    return items;
}

// Returns the first match only; "<missing>" tells an absent key apart from one sent with an empty
// value.
QString valueOf(const QList<QPair<QString, QString>>& items, const QString& key)
{
    for (const auto& item : items)
        if (item.first == key)
            return item.second;
    return QStringLiteral("<missing>");
}

} // namespace

// The host is registered under "ErrorReport" in ServersIni, and send without a URL picks it up.
// All 13 keys must arrive once, in this order, in a single GET.
TEST(ErrorReport, SendsEveryKeyOnceInOrderToTheConfiguredServer)
{
    HttpFixture server;
    server.answer(QStringLiteral("/Command/SetError.asp"), HttpAnswer::ok("OK"));
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), server.baseUrl());
    platform::HttpClient http;
    const ErrorReport::Result result = ErrorReport::send(http, sample());
    EXPECT_EQ(result.status, ErrorReport::Status::Sent) << result.error.toStdString();
    ASSERT_EQ(server.requestCount(), 1);
    const auto request = server.requests().first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.path, QStringLiteral("/Command/SetError.asp"));
    const auto items = decoded(request.query);
    QStringList keys;
    for (const auto& item : items)
        keys << item.first;
    EXPECT_EQ(keys.join(QLatin1Char(',')),
              QStringLiteral("Pass,Project,VersionMaj,VersionMin,Module,Routine,Line,ErrNumber,ErrDescription,OsName,"
                             "OsVersion,OsBuild,OsBit"));
    EXPECT_EQ(valueOf(items, QStringLiteral("Pass")), ErrorReport::DefaultPassword);
    EXPECT_EQ(valueOf(items, QStringLiteral("ErrNumber")), QStringLiteral("-13"));
    EXPECT_EQ(valueOf(items, QStringLiteral("Line")), QStringLiteral("120"));
    EXPECT_EQ(valueOf(items, QStringLiteral("Routine")), QStringLiteral("EseguiRicerca()"));
    EXPECT_EQ(valueOf(items, QStringLiteral("VersionMin")), QStringLiteral("8"));
    EXPECT_EQ(valueOf(items, QStringLiteral("OsBit")), QStringLiteral("64"));
}

// Until PasswordKey is set, password() returns DefaultPassword; afterwards it returns the stored
// setting.
TEST(ErrorReport, ThePasswordIsASettingWithTheBuiltInDefault)
{
    EXPECT_EQ(ErrorReport::password(), ErrorReport::DefaultPassword);
    platform::AppSettings::setValue(ErrorReport::PasswordKey, QStringLiteral("AltraPassword"));
    EXPECT_EQ(ErrorReport::password(), QStringLiteral("AltraPassword"));
}

// The decoded description shows the rules: outer blanks trimmed and the apostrophe doubled, while
// %, &, #, + and = arrive intact. Exactly 13 items prove the "&Pass=x" inside Module added no key.
TEST(ErrorReport, SpecialCharactersReachTheServerIntactAndCannotAddKeys)
{
    ErrorReport::Data data = sample();
    data.error.ErrDescription = QStringLiteral("  Dell'Acqua 100% & Co #1 + x=y àè  ");
    data.error.ErrModule = QStringLiteral("frm Main&Pass=x");
    HttpFixture server;
    server.answer(QStringLiteral("/Command/SetError.asp"), HttpAnswer::ok(""));
    platform::HttpClient http;
    ASSERT_EQ(ErrorReport::send(http, server.baseUrl(), data).status, ErrorReport::Status::Sent);
    const auto items = decoded(server.requests().first().query);
    EXPECT_EQ(items.size(), 13);
    EXPECT_EQ(valueOf(items, QStringLiteral("ErrDescription")), QStringLiteral("Dell''Acqua 100% & Co #1 + x=y àè"));
    EXPECT_EQ(valueOf(items, QStringLiteral("Module")), QStringLiteral("frm Main&Pass=x"));
}

// queryItems is checked without a server. Module is cut to 64 and ErrDescription keeps all 300.
// Values are trimmed before they are cut: 3 blanks plus 60 n plus 2 blanks gives 50 n, where
// cutting first would leave 47. " 12345678901234 " gives "1234567890".
TEST(ErrorReport, LongValuesAreCutAndOuterBlanksRemoved)
{
    ErrorReport::Data data = sample();
    data.error.ErrModule = QString(70, QLatin1Char('m'));
    data.error.ErrDescription = QString(300, QLatin1Char('d'));
    data.osName = QStringLiteral("   ") + QString(60, QLatin1Char('n')) + QStringLiteral("  ");
    data.osBuild = QStringLiteral(" 12345678901234 ");
    const auto items = ErrorReport::queryItems(data, QStringLiteral("p"));
    EXPECT_EQ(valueOf(items, QStringLiteral("Module")), QString(64, QLatin1Char('m')));
    EXPECT_EQ(valueOf(items, QStringLiteral("ErrDescription")).size(), 300);
    EXPECT_EQ(valueOf(items, QStringLiteral("OsName")), QString(50, QLatin1Char('n')));
    EXPECT_EQ(valueOf(items, QStringLiteral("OsBuild")), QStringLiteral("1234567890"));
}

TEST(ErrorReport, WithoutAConfiguredServerNothingIsSent)
{
    platform::HttpClient http;
    EXPECT_EQ(ErrorReport::send(http, sample()).status, ErrorReport::Status::NotConfigured);
}

// The server waits 5000 ms but the time-out is 300 ms, so send must fail with an error text well
// before 3000 ms.
TEST(ErrorReport, ASilentServerEndsAtTheTimeOut)
{
    HttpFixture server;
    server.answer(QStringLiteral("/Command/SetError.asp"), HttpAnswer::delayed(5000, "late"));
    platform::HttpClient http;
    QElapsedTimer clock;
    clock.start();
    const auto result = ErrorReport::send(http, server.baseUrl(), sample(), 300);
    EXPECT_EQ(result.status, ErrorReport::Status::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(ErrorReport, ADroppedConnectionIsAFailure)
{
    HttpFixture server;
    server.answer(QStringLiteral("/Command/SetError.asp"), HttpAnswer::dropped());
    platform::HttpClient http;
    EXPECT_EQ(ErrorReport::send(http, server.baseUrl(), sample(), 2000).status, ErrorReport::Status::Failed);
}

// A 500 status with an HTML body still counts as Sent.
TEST(ErrorReport, AnyAnswerOfTheServerCountsAsSent)
{
    HttpFixture server;
    server.answer(QStringLiteral("/Command/SetError.asp"), HttpAnswer::withStatus(500, "<html>error</html>"));
    platform::HttpClient http;
    EXPECT_EQ(ErrorReport::send(http, server.baseUrl(), sample()).status, ErrorReport::Status::Sent);
}
