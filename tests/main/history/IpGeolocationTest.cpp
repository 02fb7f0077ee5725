/*
 * Tests the geolocation client in three layers. parse reads a service answer into eight fields or
 * yields nothing. requestUrl accepts only IP addresses and builds the /xml/ request under a base
 * URL. Pass walks a mailing's detail database, asks once per valid reader address and writes
 * complete answers into that row. The table-driven suites name each case through CaseName. The
 * pass tests serve answers from HttpFixture, keyed by request path.
 */
#include "HistoryFixture.h"

#include "main/history/IpGeolocation.h"
#include "platform/Http.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/support/CaseName.h"

namespace {

// Builds a service answer with all eight elements in a fixed order, and tests vary single fields
// or append elements; longitude comes before latitude in the arguments, the reverse of their order
// in the body.
QByteArray answer(const char* lng, const char* ltd, const char* city, const char* regionName = "Toscana",
                  const char* region = "52", const char* zip = "56100", const char* countryCode = "IT",
                  const char* countryName = "Italy")
{
    return QByteArray("<Response><ip>1.2.3.4</ip><country_code>") + countryCode + "</country_code><country_name>" +
           countryName + "</country_name><region>" + region + "</region><region_name>" + regionName +
           "</region_name><city>" + city + "</city><postal_code>" + zip + "</postal_code><latitude>" + ltd +
           "</latitude><longitude>" + lng + "</longitude></Response>";
}

TEST(GeolocationAnswer, ReadsTheEightElements)
{
    const auto p = IpGeolocation::parse(QString::fromUtf8(answer("10.4", "43.7167", "Pisa")));
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->longitude, 10.4);
    EXPECT_DOUBLE_EQ(p->latitude, 43.7167);
    EXPECT_EQ(p->city, QStringLiteral("Pisa"));
    EXPECT_EQ(p->regionName, QStringLiteral("Toscana"));
    EXPECT_EQ(p->regionCode, QStringLiteral("52")); // not taken from inside <region_name>
    EXPECT_EQ(p->zipCode, QStringLiteral("56100"));
    EXPECT_EQ(p->countryCode, QStringLiteral("IT"));
    EXPECT_EQ(p->countryName, QStringLiteral("Italy"));
}

// complete tells whether parse must give a result; city, zip and latitude are checked only when it
// does.
struct AnswerCase
{
    const char* name;
    QByteArray body;
    bool complete;
    const char* city;
    const char* zip;
    double latitude;
};

class GeolocationAnswers : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(GeolocationAnswers, AnAnswerGivesWhatItHolds)
{
    const AnswerCase& c = GetParam();
    const auto p = IpGeolocation::parse(QString::fromUtf8(c.body));
    ASSERT_EQ(p.has_value(), c.complete);
    if (!p)
        return;
    EXPECT_EQ(p->city, QString::fromUtf8(c.city));
    EXPECT_EQ(p->zipCode, QString::fromUtf8(c.zip));
    EXPECT_DOUBLE_EQ(p->latitude, c.latitude);
}

// The cases set out parse's rules. The city is cut to 30 characters and the zip to 8, the first of
// repeated elements wins, entities are decoded, blanks are trimmed and negative numbers are kept.
// A comma decimal, a non-numeric or out-of-range latitude, a missing element, or an empty or HTML
// body yields no result.
INSTANTIATE_TEST_SUITE_P(
    Table, GeolocationAnswers,
    ::testing::Values(
        AnswerCase{"TextsStayAsTheyAre", answer("-90.2", "38.6", "St. Louis", "Missouri", "MO", "63101"), true,
                   "St. Louis", "63101", 38.6},
        AnswerCase{"CityCutTo30", answer("1", "2", "Llanfairpwllgwyngyllgogerychwyrndrobwll"), true,
                   "Llanfairpwllgwyngyllgogerychwy", "56100", 2},
        AnswerCase{"ZipCutTo8", answer("1", "2", "X", "R", "RR", "1234567890"), true, "X", "12345678", 2},
        AnswerCase{"FirstOfTwoCities", answer("1", "2", "Uno") + "<city>Due</city>", true, "Uno", "56100", 2},
        AnswerCase{"EntitiesDecoded", answer("1", "2", "Trois-Rivi&#232;res &amp; co"), true, "Trois-Rivières & co",
                   "56100", 2},
        AnswerCase{"BlanksTrimmed", answer(" 1 ", " 2.5 ", "  Pisa  "), true, "Pisa", "56100", 2.5},
        AnswerCase{"NegativeNumbers", answer("-58.38", "-34.6", "Buenos Aires"), true, "Buenos Aires", "56100", -34.6},
        AnswerCase{"CommaIsNotADecimalPoint", answer("10,4", "43,7", "Pisa"), false, "", "", 0},
        AnswerCase{"LatitudeNotANumber", answer("10", "north", "Pisa"), false, "", "", 0},
        AnswerCase{"LatitudeOutOfRange", answer("10", "95", "Pisa"), false, "", "", 0},
        AnswerCase{"MissingElement", QByteArray("<r><longitude>1</longitude><latitude>2</latitude></r>"), false, "", "",
                   0},
        AnswerCase{"Empty", QByteArray(), false, "", "", 0},
        AnswerCase{"Html", QByteArray("<html><body>Not found</body></html>"), false, "", "", 0}),
    testsupport::CaseName());

struct AddressCase
{
    const char* name;
    const char* ip;
    const char* url; // empty: refused
};

class GeolocationAddresses : public ::testing::TestWithParam<AddressCase>
{
};

// An empty expected URL means requestUrl must refuse the input. Surrounding blanks are trimmed,
// and an IPv6 address is accepted with its colons percent-encoded in the FullyEncoded form. Paths,
// queries, host names, empty and blank inputs are refused.
TEST_P(GeolocationAddresses, OnlyIpAddressesReachTheService)
{
    const auto url =
        IpGeolocation::requestUrl(QStringLiteral("http://127.0.0.1:8080/"), QString::fromUtf8(GetParam().ip));
    // Tests for the empty string by its first character.
    if (*GetParam().url == 0) {
        EXPECT_FALSE(url);
        return;
    }
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromLatin1(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeolocationAddresses,
    ::testing::Values(AddressCase{"IPv4", "93.184.216.34", "http://127.0.0.1:8080/xml/93.184.216.34"},
                      AddressCase{"Trimmed", "  10.1.2.3 ", "http://127.0.0.1:8080/xml/10.1.2.3"},
                      AddressCase{"IPv6Encoded", "2001:db8::1", "http://127.0.0.1:8080/xml/2001%3Adb8%3A%3A1"},
                      AddressCase{"PathTraversal", "../../admin", ""}, AddressCase{"Query", "1.2.3.4?x=1", ""},
                      AddressCase{"HostName", "example.org", ""}, AddressCase{"Empty", "", ""},
                      AddressCase{"Blank", "   ", ""}),
    testsupport::CaseName());

class GeolocationPass : public HistoryFixture
{
protected:
    testsupport::HttpFixture http;
    platform::HttpClient client;

    // Reads one CN03_DETAIL field by row id from the mailing's detail file.
    QVariant column(qint64 id, qint64 row, const char* name)
    {
        // The column name is pasted into the SQL with arg, while the row id is bound.
        return detailValue(id, QStringLiteral("SELECT %1 FROM CN03_DETAIL WHERE CN03_ID = ?").arg(QLatin1String(name)),
                           {row});
    }
};

TEST_F(GeolocationPass, WritesCompleteAnswersAndLeavesTheOtherRowsAlone)
{
    http.answer(QStringLiteral("/xml/10.0.0.1"), testsupport::HttpAnswer::ok(answer("10.4", "43.7167", "St. Louis")));
    http.answer(QStringLiteral("/xml/10.0.0.2"), testsupport::HttpAnswer::withStatus(500, "oops"));
    http.answer(QStringLiteral("/xml/10.0.0.3"), testsupport::HttpAnswer::ok("<latitude>1</latitude>"));
    http.answer(QStringLiteral("/xml/10.0.0.4"), testsupport::HttpAnswer::ok(answer("-3.7", "40.4", "Madrid")));
    const qint64 id = addMailing({});
    // Six rows: five read rows with an address and one unread row without. Rows 1 and 6 get full
    // answers, and row 1's address, padded with blanks, still reaches its path. Row 2 gets status
    // 500, row 3 an answer missing the other elements, and row 5 holds a non-IP string that is
    // never sent. That gives readers 5, located 2, skipped 3 and four requests.
    addDetails(id, {{QStringLiteral("a@x.it"), false, {}, true, QStringLiteral(" 10.0.0.1 ")},
                    {QStringLiteral("b@x.it"), false, {}, true, QStringLiteral("10.0.0.2"), 1.5, 2.5},
                    {QStringLiteral("c@x.it"), false, {}, true, QStringLiteral("10.0.0.3")},
                    {QStringLiteral("d@x.it")},
                    {QStringLiteral("e@x.it"), false, {}, true, QStringLiteral("not-an-ip")},
                    {QStringLiteral("f@x.it"), false, {}, true, QStringLiteral("10.0.0.4")}});
    IpGeolocation::Pass pass(client, http.baseUrl(), 3000);
    QList<qint64> progress;
    // The callback receives a running count per reader, 1 to 5; the second argument is ignored
    // here.
    const IpGeolocation::PassResult r = pass.run(detailPath(id), [&](qint64 done, qint64) { progress << done; });
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.readers, 5);
    EXPECT_EQ(r.located, 2);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(progress, (QList<qint64>{1, 2, 3, 4, 5}));
    // One request per valid address, one at a time; the bad one never left.
    EXPECT_EQ(http.requestCount(), 4);
    // Row 1 took the answer's latitude and longitude, and the country name Italy that answer()
    // supplies by default.
    EXPECT_DOUBLE_EQ(column(id, 1, "CN03_LTD").toDouble(), 43.7167);
    EXPECT_DOUBLE_EQ(column(id, 1, "CN03_LNG").toDouble(), 10.4);
    EXPECT_EQ(column(id, 1, "CN03_CITY").toString(), QStringLiteral("St. Louis"));
    EXPECT_EQ(column(id, 1, "CN03_COUNTRY_NAME").toString(), QStringLiteral("Italy"));
    // A failed request keeps the row's old position; an incomplete answer writes nothing.
    EXPECT_DOUBLE_EQ(column(id, 2, "CN03_LTD").toDouble(), 1.5);
    EXPECT_TRUE(column(id, 2, "CN03_CITY").isNull());
    EXPECT_TRUE(column(id, 3, "CN03_LTD").isNull());
    EXPECT_TRUE(column(id, 3, "CN03_CITY").isNull());
    // Row 6 shows the pass went on after the failures in rows 2, 3 and 5.
    EXPECT_EQ(column(id, 6, "CN03_CITY").toString(), QStringLiteral("Madrid"));
    EXPECT_DOUBLE_EQ(column(id, 6, "CN03_LNG").toDouble(), -3.7);
}

TEST_F(GeolocationPass, ADetailDatabaseThatCannotBeOpenedIsReported)
{
    IpGeolocation::Pass pass(client, http.baseUrl(), 1000);
    // Mailing 999 has no detail file, so run reports an error before any request.
    const IpGeolocation::PassResult r = pass.run(detailPath(999));
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(http.requestCount(), 0);
}

} // namespace
