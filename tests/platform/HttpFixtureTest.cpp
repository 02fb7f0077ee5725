/*
 * Tests HttpFixture on its own through raw TCP sockets, so its parsing and replies are checked
 * without HttpClient. exchange writes a request and reads until the server closes the connection.
 * The tests cover how requests are recorded, waiting for a body split across writes, and scripted,
 * default and one-shot answers. They also cover waitForRequests with clearRequests, and a second
 * client served while one answer is delayed.
 */
#include "tests/fixtures/HttpFixture.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

using testsupport::HttpAnswer;
using testsupport::HttpFixture;

namespace {

// Sends raw bytes and reads until the server closes the connection.
QByteArray exchange(const HttpFixture& http, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), http.port());
    // A marker text is returned instead of failing here, so the caller's check fails and shows it.
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    // Reads until the server closes or stays silent for 5 s; the readAll after the loop takes
    // bytes that arrived with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer;
}

} // namespace

TEST(HttpFixture, ListensOnALoopbackPort)
{
    HttpFixture http;
    EXPECT_NE(http.port(), 0);
    EXPECT_EQ(http.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(http.port()));
    EXPECT_EQ(http.url(QStringLiteral("/a?b=1")).path(), QStringLiteral("/a"));
}

TEST(HttpFixture, RecordsEveryPartOfARequest)
{
    HttpFixture http;
    const QByteArray answer = exchange(http, "POST /api/send?id=7&x=%20y HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                             "X-Token: abc\r\nContent-Length: 5\r\n\r\nhello");
    // No script exists for /api/send, so the fixture answers 404, and the request is still
    // recorded.
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << answer.toStdString();
    ASSERT_EQ(http.requestCount(), 1);
    const auto r = http.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QStringLiteral("/api/send"));
    EXPECT_EQ(r.query, QStringLiteral("id=7&x=%20y"));
    // Header lookup ignores case, and a header that is absent gives an empty value.
    EXPECT_EQ(r.header("x-token"), "abc");
    EXPECT_EQ(r.header("X-TOKEN"), "abc");
    EXPECT_TRUE(r.header("missing").isEmpty());
    EXPECT_EQ(r.body, "hello");
}

TEST(HttpFixture, BodyArrivingInPiecesIsWaitedFor)
{
    HttpFixture http;
    http.answer(QStringLiteral("/p"), HttpAnswer::ok("done"));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), http.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("POST /p HTTP/1.1\r\nContent-Length: 6\r\n\r\nabc");
    socket.waitForBytesWritten(5000);
    // Content-Length says 6 but only 3 bytes were sent, so no request is counted within 200 ms.
    ASSERT_FALSE(http.waitForRequests(1, 200)) << "half a body is not a request yet";
    socket.write("def");
    socket.waitForBytesWritten(5000);
    ASSERT_TRUE(http.waitForRequests(1, 5000));
    EXPECT_EQ(http.requests()[0].body, "abcdef");
}

TEST(HttpFixture, AnswersFromTheScript)
{
    HttpFixture http;
    HttpAnswer a = HttpAnswer::withStatus(302);
    a.headers.append({QByteArrayLiteral("Location"), QByteArrayLiteral("/elsewhere")});
    http.answer(QStringLiteral("/moved"), a);
    // The default answer replaces the 404 for paths with no script.
    http.setDefaultAnswer(HttpAnswer::withStatus(503, "busy"));

    const QByteArray moved = exchange(http, "GET /moved HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(moved.startsWith("HTTP/1.1 302 Found\r\n")) << moved.toStdString();
    EXPECT_TRUE(moved.contains("\r\nLocation: /elsewhere\r\n")) << moved.toStdString();
    // A reply with no body still sends Content-Length 0.
    EXPECT_TRUE(moved.contains("\r\nContent-Length: 0\r\n")) << moved.toStdString();

    const QByteArray other = exchange(http, "GET /other HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(other.startsWith("HTTP/1.1 503")) << other.toStdString();
    EXPECT_TRUE(other.endsWith("\r\n\r\nbusy")) << other.toStdString();
}

TEST(HttpFixture, OneShotAnswersComeFirstInOrder)
{
    HttpFixture http;
    http.answer(QStringLiteral("/x"), HttpAnswer::ok("steady"));
    // One-shot answers for a path are used in the order they were added and come before the steady
    // one.
    http.answerOnce(QStringLiteral("/x"), HttpAnswer::ok("first"));
    http.answerOnce(QStringLiteral("/x"), HttpAnswer::dropped());
    EXPECT_TRUE(exchange(http, "GET /x HTTP/1.1\r\n\r\n").endsWith("first"));
    // The dropped answer closes the connection without sending anything, so the reply is empty.
    EXPECT_TRUE(exchange(http, "GET /x HTTP/1.1\r\n\r\n").isEmpty());
    EXPECT_TRUE(exchange(http, "GET /x HTTP/1.1\r\n\r\n").endsWith("steady"));
    EXPECT_EQ(http.requestCount(), 3) << "a dropped request is still recorded";
}

TEST(HttpFixture, WaitForRequestsTimesOut)
{
    HttpFixture http;
    EXPECT_FALSE(http.waitForRequests(1, 50));
    exchange(http, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(http.waitForRequests(1, 50));
    // clearRequests resets the record, so requestCount starts again from 0.
    http.clearRequests();
    EXPECT_EQ(http.requestCount(), 0);
}

TEST(HttpFixture, ServesSeveralClientsAtOnce)
{
    HttpFixture http;
    http.answer(QStringLiteral("/slow"), HttpAnswer::delayed(300, "slow"));
    http.answer(QStringLiteral("/fast"), HttpAnswer::ok("fast"));
    QTcpSocket slow;
    slow.connectToHost(QStringLiteral("127.0.0.1"), http.port());
    ASSERT_TRUE(slow.waitForConnected(5000));
    slow.write("GET /slow HTTP/1.1\r\n\r\n");
    slow.waitForBytesWritten(5000);
    // The slow request is recorded before the fast one is sent, so the fast answer arrives while
    // the slow one is still delayed by 300 ms.
    ASSERT_TRUE(http.waitForRequests(1, 5000));
    EXPECT_TRUE(exchange(http, "GET /fast HTTP/1.1\r\n\r\n").endsWith("fast"));
    QByteArray answer;
    while (slow.state() == QAbstractSocket::ConnectedState && slow.waitForReadyRead(5000))
        answer += slow.readAll();
    answer += slow.readAll();
    EXPECT_TRUE(answer.endsWith("slow")) << answer.toStdString();
}
