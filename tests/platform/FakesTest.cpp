/*
 * Checks the two fakes that stand in for the HTTP client and the process launcher. FakeHttpClient
 * answers from its queue and then falls back to a failure, while FakeProcessLauncher returns its
 * scripted exit code, output and start result. Both record each call with its arguments for later
 * assertions.
 */
#include "tests/fixtures/FakeHttpClient.h"
#include "tests/fixtures/FakeProcessLauncher.h"

#include <gtest/gtest.h>

using testsupport::FakeHttpClient;
using testsupport::FakeProcessLauncher;

TEST(FakeHttpClient, AnswersFromTheQueueThenTheFallback)
{
    FakeHttpClient http;
    http.queue(FakeHttpClient::answer(200, "first"));
    // Calls go through the interface reference, so the fake's overrides are what run.
    platform::IHttpClient& client = http;
    const auto a = client.get(QUrl(QStringLiteral("http://h/a")), 100);
    const auto b = client.post(QUrl(QStringLiteral("http://h/b")), "x=1", "text/plain", 200);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.body, "first");
    // The queue held one answer, so the second call gets the fallback: not ok, with an error text.
    EXPECT_FALSE(b.ok);
    EXPECT_FALSE(b.error.isEmpty());
    ASSERT_EQ(http.calls().size(), 2);
    EXPECT_EQ(http.calls()[0].method, "GET");
    EXPECT_EQ(http.calls()[1].method, "POST");
    EXPECT_EQ(http.calls()[1].body, "x=1");
    EXPECT_EQ(http.calls()[1].contentType, "text/plain");
    EXPECT_EQ(http.calls()[1].timeoutMs, 200);
}

TEST(FakeProcessLauncher, RecordsAndGivesTheScriptedOutcome)
{
    FakeProcessLauncher launcher;
    launcher.exitCode = 3;
    launcher.output = "out";
    platform::IProcessLauncher& l = launcher;
    QByteArray out;
    QString error;
    EXPECT_EQ(l.runAndWait(QStringLiteral("/bin/x"), {QStringLiteral("a b")}, 50, &out, &error), 3);
    EXPECT_EQ(out, "out");
    launcher.startSucceeds = false;
    // With startSucceeds false, startDetached reports failure and fills in error.
    EXPECT_FALSE(l.startDetached(QStringLiteral("/bin/y"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(launcher.calls().size(), 2);
    EXPECT_FALSE(launcher.calls()[0].detached);
    EXPECT_EQ(launcher.calls()[0].args, QStringList{QStringLiteral("a b")});
    EXPECT_TRUE(launcher.calls()[1].detached);
}
