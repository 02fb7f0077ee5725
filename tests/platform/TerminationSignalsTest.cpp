/*
 * Checks that TerminationSignals catches the signals in Watched and re-emits each one as the Qt
 * signal received(int) from the event loop. The tests raise signals with ::raise, then let
 * QSignalSpy::wait run the event loop until delivery. Other tests check that only one watcher is
 * active at a time, that the previous handlers return when it ends, and that a receiver may delete
 * it.
 */
#include "platform/TerminationSignals.h"
#include "tests/support/CaseName.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using platform::TerminationSignals;

namespace {

struct SignalCase
{
    const char* name;
    int signalNumber;
};

class TerminationSignalsDelivery : public ::testing::TestWithParam<SignalCase>
{
};

// A null new action only reads the current disposition; the returned sa_handler lets the tests
// compare handlers before and after.
void (*currentHandler(int signalNumber))(int)
{
    struct sigaction now;
    sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

} // namespace

TEST_P(TerminationSignalsDelivery, ARaisedSignalArrivesInTheEventLoopAndTheProcessLives)
{
    TerminationSignals watcher;
    ASSERT_TRUE(watcher.isActive()) << watcher.error().toStdString();
    QSignalSpy received(&watcher, &TerminationSignals::received);
    // raise() does not return until the handler has run, so the count of 0 on the next line shows
    // that the handler itself emits nothing.
    ASSERT_EQ(::raise(GetParam().signalNumber), 0);
    // Nothing reaches Qt from inside the handler itself.
    EXPECT_EQ(received.count(), 0);
    ASSERT_TRUE(received.wait(5000));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toInt(), GetParam().signalNumber);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsDelivery,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Int", SIGINT},
                                           SignalCase{"Hup", SIGHUP}),
                         testsupport::CaseName());

TEST(TerminationSignals, SignalsRaisedTogetherAllArriveInOrder)
{
    TerminationSignals watcher;
    ASSERT_TRUE(watcher.isActive());
    QSignalSpy received(&watcher, &TerminationSignals::received);
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    // Delivery may take more than one event-loop pass, so this waits until all three have arrived,
    // and each wait must succeed. Two equal signals in a row must not merge.
    while (received.count() < 3)
        ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGHUP);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGTERM);
    EXPECT_EQ(received.at(2).at(0).toInt(), SIGTERM);
}

TEST(TerminationSignals, OnlyOneWatcherAtATimeAndThePreviousHandlersComeBack)
{
    // Handlers are recorded in Watched order. before[0] is compared with the SIGTERM handler
    // below.
    std::vector<void (*)(int)> before;
    for (int s : TerminationSignals::Watched)
        before.push_back(currentHandler(s));
    {
        TerminationSignals first;
        ASSERT_TRUE(first.isActive());
        EXPECT_NE(currentHandler(SIGTERM), before[0]);
        TerminationSignals second;
        // The second watcher is refused with a non-empty error and leaves the first one installed.
        EXPECT_FALSE(second.isActive());
        EXPECT_FALSE(second.error().isEmpty());
        // The refused one leaves the first at work.
        QSignalSpy received(&first, &TerminationSignals::received);
        ::raise(SIGINT);
        ASSERT_TRUE(received.wait(5000));
    }
    // After the first watcher is destroyed, every watched signal must have its earlier handler
    // again.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(currentHandler(TerminationSignals::Watched[i]), before[i]) << i;

    // Free again for a new watcher.
    TerminationSignals again;
    EXPECT_TRUE(again.isActive()) << again.error().toStdString();
}

TEST(TerminationSignals, AReceiverMayEndTheWatcher)
{
    // Allocated on the heap so the receiver can delete it. The second SIGHUP must not call the
    // receiver again once the watcher is gone, hence calls == 1.
    auto* watcher = new TerminationSignals;
    ASSERT_TRUE(watcher->isActive());
    int calls = 0;
    QObject::connect(watcher, &TerminationSignals::received, [&] {
        ++calls;
        delete watcher;
        watcher = nullptr;
    });
    QSignalSpy destroyed(watcher, &QObject::destroyed);
    ::raise(SIGHUP);
    ::raise(SIGHUP);
    ASSERT_TRUE(destroyed.wait(5000));
    EXPECT_EQ(calls, 1);
}
