/*
 * Exercises HttpClient and HttpSession against HttpFixture, a loopback server scripted per path.
 * The tests cover GET and POST, error statuses that still count as answers, large bodies and
 * time-outs, and dropped or refused connections. They also cover non-HTTP addresses, use from a
 * thread without an event loop, a redirect, and one session reused for many exchanges. Failure
 * texts are expected to name the host and the kind of failure.
 */
#include "platform/Http.h"
#include "tests/fixtures/FreePort.h"
#include "tests/fixtures/HttpFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using platform::HttpClient;
using platform::HttpResponse;
using testsupport::HttpAnswer;
using testsupport::HttpFixture;

TEST(HttpClient, GetReturnsStatusAndBody)
{
    HttpFixture http;
    http.answer(QStringLiteral("/version"), HttpAnswer::ok("4.8.1"));
    // The fixture's script matches the path alone, and the query string reaches the server as its
    // own field.
    const HttpResponse r = HttpClient().get(http.url(QStringLiteral("/version?lang=it")), 5000);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "4.8.1");
    EXPECT_TRUE(r.error.isEmpty());
    ASSERT_EQ(http.requestCount(), 1);
    EXPECT_EQ(http.requests()[0].method, "GET");
    EXPECT_EQ(http.requests()[0].query, QStringLiteral("lang=it"));
}

TEST(HttpClient, ErrorStatusIsStillAnAnswer)
{
    HttpFixture http;
    http.answer(QStringLiteral("/fail"), HttpAnswer::withStatus(500, "broken"));
    const HttpResponse r = HttpClient().get(http.url(QStringLiteral("/fail")), 5000);
    // ok means an HTTP answer came back, whatever its status; only transport failures clear it.
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "broken");

    // A path with no script gets the fixture's default 404, which is still an answer.
    const HttpResponse missing = HttpClient().get(http.url(QStringLiteral("/nothing")), 5000);
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.status, 404);
}

TEST(HttpClient, PostSendsBodyAndContentType)
{
    HttpFixture http;
    http.answer(QStringLiteral("/sms"), HttpAnswer::withStatus(201, "queued"));
    const QByteArray body = "to=%2B39333&text=Ciao%20%C3%A8";
    const HttpResponse r =
        HttpClient().post(http.url(QStringLiteral("/sms")), body, "application/x-www-form-urlencoded", 5000);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "queued");
    ASSERT_EQ(http.requestCount(), 1);
    const auto req = http.requests()[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, QStringLiteral("/sms"));
    EXPECT_EQ(req.body, body);
    EXPECT_EQ(req.header("content-type"), "application/x-www-form-urlencoded");
}

TEST(HttpClient, LargeBodiesArriveWhole)
{
    HttpFixture http;
    // 3 MiB each way, far more than one read or write moves.
    const QByteArray big(3 * 1024 * 1024, 'x');
    http.answer(QStringLiteral("/big"), HttpAnswer::ok(big));
    const HttpResponse r = HttpClient().post(http.url(QStringLiteral("/big")), big, "text/plain", 10000);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.body.size(), big.size());
    EXPECT_EQ(http.requests()[0].body.size(), big.size());
}

TEST(HttpClient, SlowServerRunsIntoTheTimeOut)
{
    HttpFixture http;
    http.answer(QStringLiteral("/slow"), HttpAnswer::delayed(3000, "late"));
    QElapsedTimer clock;
    clock.start();
    const HttpResponse r = HttpClient().get(http.url(QStringLiteral("/slow")), 300);
    // The server waits 3000 ms and the time-out is 300 ms; the window from 250 to 2500 ms shows
    // the client waited about the time-out and did not wait for the answer.
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_TRUE(r.error.contains(QStringLiteral("127.0.0.1"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("time-out"))) << r.error.toStdString();
}

TEST(HttpClient, AnswerWithinTheTimeOutArrives)
{
    HttpFixture http;
    http.answer(QStringLiteral("/slowish"), HttpAnswer::delayed(100, "fine"));
    const HttpResponse r = HttpClient().get(http.url(QStringLiteral("/slowish")), 5000);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.body, "fine");
}

TEST(HttpClient, DroppedConnectionIsAnError)
{
    HttpFixture http;
    http.answer(QStringLiteral("/drop"), HttpAnswer::dropped());
    const HttpResponse r = HttpClient().get(http.url(QStringLiteral("/drop")), 5000);
    EXPECT_FALSE(r.ok);
    // Status 0 means no HTTP answer arrived at all.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.error.contains(QStringLiteral("127.0.0.1"))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("time-out"))) << r.error.toStdString();
    // The request reached the server before the connection was dropped, so at least one is
    // recorded.
    EXPECT_GE(http.requestCount(), 1);
}

TEST(HttpClient, RefusedPortIsAnError)
{
    // A port is taken with nothing listening on it, so the connection is refused.
    const quint16 port = testsupport::FreePort::take();
    ASSERT_NE(port, 0);
    const HttpResponse r = HttpClient().get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), 5000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("127.0.0.1"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("refused"))) << r.error.toStdString();
}

TEST(HttpClient, AddressesOtherThanHttpAreRefused)
{
    // The list includes an empty URL and an http URL with no host, besides other schemes.
    for (const QString& url : {QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("file:///etc/passwd"),
                               QStringLiteral("http://"), QString()}) {
        const HttpResponse r = HttpClient().get(QUrl(url), 1000);
        EXPECT_FALSE(r.ok) << url.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << url.toStdString();
    }
}

TEST(HttpClient, WorksFromAWorkerThreadWithoutItsOwnEventLoop)
{
    HttpFixture http;
    http.answer(QStringLiteral("/t"), HttpAnswer::ok("from worker"));
    http.answer(QStringLiteral("/slow"), HttpAnswer::delayed(3000));
    HttpResponse first;
    HttpResponse late;
    // QThread::create runs the lambda without exec(), so the client must wait for replies and
    // time-outs on its own.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        first = HttpClient().get(http.url(QStringLiteral("/t")), 5000);
        late = HttpClient().get(http.url(QStringLiteral("/slow")), 200);
    }));
    worker->start();
    // A bound on the whole thread, well above the 5000 ms and 200 ms time-outs inside it.
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.body, "from worker");
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.error.contains(QStringLiteral("time-out"))) << late.error.toStdString();
}

TEST(HttpClient, FollowsARedirectOnTheSameServer)
{
    HttpFixture http;
    HttpAnswer moved = HttpAnswer::withStatus(302);
    moved.headers.append({QByteArrayLiteral("Location"), QByteArrayLiteral("/new")});
    http.answer(QStringLiteral("/old"), moved);
    http.answer(QStringLiteral("/new"), HttpAnswer::ok("here"));
    const HttpResponse r = HttpClient().get(http.url(QStringLiteral("/old")), 5000);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "here");
    // Two requests: the first for /old, answered 302, and the second for the Location it names.
    EXPECT_EQ(http.requestCount(), 2);
}

TEST(HttpSession, ManyExchangesOverOneClientEachGetItsOwnAnswer)
{
    HttpFixture http;
    http.answer(QStringLiteral("/a"), HttpAnswer::ok("A"));
    http.answer(QStringLiteral("/b"), HttpAnswer::withStatus(500, "B"));
    http.answer(QStringLiteral("/slow"), HttpAnswer::delayed(3000, "late"));
    platform::HttpSession client;
    for (int i = 0; i < 3; ++i) {
        const HttpResponse a = client.get(http.url(QStringLiteral("/a")), 5000);
        ASSERT_TRUE(a.ok) << a.error.toStdString();
        EXPECT_EQ(a.body, "A");
        const HttpResponse b = client.post(http.url(QStringLiteral("/b")), "x=1", "text/plain", 5000);
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        EXPECT_EQ(b.status, 500);
        EXPECT_EQ(b.body, "B");
    }
    // A time-out ends that exchange only; the next one works.
    const HttpResponse slow = client.get(http.url(QStringLiteral("/slow")), 300);
    EXPECT_FALSE(slow.ok);
    EXPECT_TRUE(slow.error.contains(QStringLiteral("time-out"))) << slow.error.toStdString();
    EXPECT_EQ(client.get(http.url(QStringLiteral("/a")), 5000).body, "A");
    // Three rounds of two requests make 6, plus the slow one and the last /a, for 8.
    EXPECT_EQ(http.requestCount(), 8);
}
