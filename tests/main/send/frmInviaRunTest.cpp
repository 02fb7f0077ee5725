/*
 * Drives the send window's blocking run() with a timer-based Script and checks what happens when
 * an idle window is minimised, closed or deleted while run() waits, and when the program ends
 * meanwhile. Each Script step polls a condition from the event loop that run() spins, and acts
 * once the condition holds. Afterwards the test body checks flags that the steps collected. Most
 * windows get a shown QMainWindow as owner, because the tests expect minimising an idle window to
 * hide it and minimise the owner, and restoring the owner to bring it back. The program-ending
 * case runs in a child process that the last test starts.
 */
#include "main/send/ui/frmInvia.h"
#include "tests/main/send/SendWindowFixture.h"

#include "mailaccounts/AccountSchema.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/send/HistorySchema.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <iostream>
#include <vector>

#include <gtest/gtest.h>

using platform::Database;

namespace {

// Steps run from the event loop of a blocking call (run()): each step waits
// until its condition holds, then acts. A step that never becomes ready is
// reported and the script gives up instead of hanging the test.
class Script
{
public:
    // One scripted step: name is printed when the script gives up on it, ready is polled on each
    // tick, and act runs once, right after ready first returns true.
    struct Step
    {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // The deadline covers the whole script from construction, not each step. The timer only fires
    // once an event loop runs, which is normally the one inside run().
    explicit Script(std::vector<Step> steps, std::function<void()> giveUp) : m_steps(std::move(steps))
    {
        // Generous: a loaded build machine can stall the event loop for seconds.
        m_deadline = QDeadlineTimer(60000);
        // Polling every 5 ms keeps the steps close behind the window's state changes without a
        // busy loop.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, giveUp] {
            // Once every step has acted, the timer stops so later ticks do nothing.
            if (m_next >= m_steps.size()) {
                m_timer.stop();
                return;
            }
            // The reference stays valid because m_steps is never changed after construction.
            const Step& s = m_steps[m_next];
            if (s.ready()) {
                // m_next advances before act runs, so done() already holds if act ends run(), for
                // example by closing the window.
                ++m_next;
                s.act();
            } else if (m_deadline.hasExpired()) {
                m_timer.stop();
                giveUp();
            }
        });
        m_timer.start();
    }
    // True only when every step has acted; a script that gave up stays short of this.
    bool done() const { return m_next == m_steps.size(); }
    // The step not reached yet, for the failure message.
    std::string waitingFor() const { return m_next < m_steps.size() ? m_steps[m_next].name : "nothing"; }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
};

class SendWindowRun : public SendWindowFixture
{
protected:
    // Looks up a named child widget and records a non-fatal failure when it is missing, so the
    // test goes on and reports every absent name; the caller then gets nullptr.
    template <class T>
    static T* child(const QWidget& w, const char* name)
    {
        T* t = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
};

// One owner state to restore to; name labels the generated test case.
struct RestoreCase
{
    const char* name;
    Qt::WindowState ownerState;
};

class SendWindowRunRestore : public SendWindowRun, public ::testing::WithParamInterface<RestoreCase>
{
};

} // namespace

// Minimises the idle window twice in one opening. Each time it must vanish with its owner
// minimised, then return non-minimised and modal once the owner is restored to the parameter's
// state, with the values set in the first step still in place.
TEST_P(SendWindowRunRestore, MinimisedIdleWindowComesBackWithItsOwnerAndKeepsTheUsersChoices)
{
    QMainWindow owner;
    owner.show();
    frmInvia w(c, &owner);
    w.prepareOpening();
    QSignalSpy closed(&w, &frmInvia::closed);
    auto* pause = child<QComboBox>(w, "cmbPausa");
    auto* turbo = child<QComboBox>(w, "cmbTurbo");
    auto* reply = child<QCheckBox>(w, "chkReplyTo");
    auto* address = child<QLineEdit>(w, "txtReply");
    auto* counter = child<QCheckBox>(w, "chkContatore");

    // The flags start true and every round and-s into them, so one bad round leaves a flag false;
    // rounds proves that both returns were seen.
    int rounds = 0;
    bool hiddenWhileAway = true;
    bool ownerWentDown = true;
    bool cameBackNormal = true;
    bool cameBackModal = true;
    bool choicesKept = true;
    auto minimise = [&] { w.setWindowState(Qt::WindowMinimized); };
    auto away = [&] { return !w.isVisible(); };
    auto checkAway = [&] {
        hiddenWhileAway = hiddenWhileAway && !w.isVisible();
        ownerWentDown = ownerWentDown && owner.isMinimized();
        // Restoring the owner is what the test expects to bring the hidden window back.
        owner.setWindowState(GetParam().ownerState); // the user restores the main window
    };
    auto back = [&] { return w.isVisible(); };
    auto checkBack = [&] {
        ++rounds;
        cameBackNormal = cameBackNormal && !w.isMinimized();
        cameBackModal = cameBackModal && w.isModal();
        // These are the values the "shown" step sets below.
        choicesKept = choicesKept && pause->currentIndex() == 4 && turbo->currentIndex() == 2 && reply->isChecked() &&
                      address->text() == QStringLiteral("r@example.org") && counter->isChecked();
    };
    Script script(
        {
            {"shown", [&] { return w.isVisible(); },
             [&] {
                 pause->setCurrentIndex(4);
                 turbo->setCurrentIndex(2);
                 reply->setChecked(true);
                 address->setText(QStringLiteral("r@example.org"));
                 counter->setChecked(true);
                 minimise();
             }},
            {"hidden", away, checkAway},
            {"back", back,
             [&] {
                 checkBack();
                 minimise(); // a second time in the same opening
             }},
            {"hidden again", away, checkAway},
            {"back again", back,
             [&] {
                 checkBack();
                 w.close();
             }},
        },
        [&] {
            owner.setWindowState(Qt::WindowNoState);
            QTimer::singleShot(50, &w, [&] { w.close(); });
        });

    // run() blocks in its own event loop, and every scripted step happens inside this call.
    w.run();
    EXPECT_TRUE(script.done()) << "waiting for " << script.waitingFor();
    EXPECT_EQ(rounds, 2);
    EXPECT_TRUE(hiddenWhileAway);
    EXPECT_TRUE(ownerWentDown);
    EXPECT_TRUE(cameBackNormal);
    EXPECT_TRUE(cameBackModal);
    EXPECT_TRUE(choicesKept);
    EXPECT_FALSE(w.isVisible());
    // Only the real close counts as closing (the owner reloads its grid then).
    EXPECT_EQ(closed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(OwnerStates, SendWindowRunRestore,
                         ::testing::Values(RestoreCase{"Normal", Qt::WindowNoState},
                                           RestoreCase{"Maximised", Qt::WindowMaximized}),
                         testsupport::CaseName());

// Closing the window from inside run() must make run() return Rejected at once, emit closed
// exactly once and leave the owner's state untouched.
TEST_F(SendWindowRun, ClosingEndsRunAtOnce)
{
    QMainWindow owner;
    owner.show();
    frmInvia w(c, &owner);
    w.prepareOpening();
    QSignalSpy closed(&w, &frmInvia::closed);
    Script script({{"shown", [&] { return w.isVisible(); }, [&] { w.close(); }}}, [&] {});
    EXPECT_EQ(w.run(), int(QDialog::Rejected));
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(owner.isMinimized());
}

// Deletes the window while it is hidden and run() waits for the owner; run() is expected to return
// Rejected instead of waiting on.
TEST_F(SendWindowRun, RunEndsWhenTheWindowGoesAwayWhileItWaitsForTheOwner)
{
    QMainWindow owner;
    owner.show();
    // The window lives on the heap behind a QPointer, which turns null when the window is deleted,
    // so the step conditions and the final check can tell it is gone.
    QPointer<frmInvia> w = new frmInvia(c, &owner);
    w->prepareOpening();
    Script script({{"shown", [&] { return w && w->isVisible(); }, [&] { w->setWindowState(Qt::WindowMinimized); }},
                   {"hidden", [&] { return w && !w->isVisible(); }, [&] { delete w.data(); }}},
                  [&] {
                      // The fallback deletes the window too, so that run() ends even when the
                      // script stalls.
                      if (w)
                          delete w.data();
                  });
    EXPECT_EQ(w->run(), int(QDialog::Rejected));
    EXPECT_TRUE(script.done()) << "waiting for " << script.waitingFor();
    // Proves that the second step's delete took place.
    EXPECT_TRUE(w.isNull());
}

// While a mailing runs, minimising keeps the window visible and minimised along with its owner
// instead of hiding it, and restoring the owner restores it too. Every check here is an immediate
// state change, so no run() is needed.
TEST_F(SendWindowRun, ASendingWindowStaysShownAndIsRestoredWithItsOwner)
{
    QMainWindow owner;
    owner.show();
    frmInvia w(c, &owner);
    w.prepareOpening();
    w.show();
    w.EnaDisButton(false); // a mailing runs
    w.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(owner.isMinimized());
    owner.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    // The buttons are re-enabled first, since the window refuses close() while a mailing runs.
    w.EnaDisButton(true);
    w.close();
}

// An idle window with no owner only minimises: it stays visible, and close() still hides it.
TEST_F(SendWindowRun, AnIdleWindowWithoutOwnerIsNotHiddenByMinimising)
{
    // Nothing would bring it back.
    frmInvia w(c);
    w.prepareOpening();
    w.show();
    w.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// Run by the test below in a process of its own: ending the application's
// event loops cannot be undone inside one test process.
TEST_F(SendWindowRun, DISABLED_ProgramEndsWhileTheWindowIsHidden)
{
    // The test does its work only when the parent test starts it with this variable set; a normal
    // run skips it.
    if (qEnvironmentVariable("POSTMIRE_SEND_RUN_CHILD") != QStringLiteral("1"))
        GTEST_SKIP() << "run by SendWindowRun tests as a child process";
    QMainWindow owner;
    owner.show();
    frmInvia w(c, &owner);
    w.prepareOpening();
    // The second step calls QCoreApplication::exit(0) while the window is hidden, and giveUp does
    // the same, so the child process always finishes.
    Script script({{"shown", [&] { return w.isVisible(); }, [&] { w.setWindowState(Qt::WindowMinimized); }},
                   // What the main window's shut-down does.
                   {"hidden", [&] { return !w.isVisible(); }, [] { QCoreApplication::exit(0); }}},
                  [] { QCoreApplication::exit(0); });
    const int result = w.run();
    // The parent test matches this line exactly: it expects run() to return 0, both steps done and
    // the window hidden.
    std::cout << "RUN_RESULT " << result << " steps=" << (script.done() ? 1 : 0)
              << " visible=" << (w.isVisible() ? 1 : 0) << std::endl;
}

// Runs the disabled test above in a child copy of this test binary and reads its report from
// standard output.
TEST_F(SendWindowRun, TheProgramEndingWhileTheWindowIsHiddenEndsRun)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("POSTMIRE_SEND_RUN_CHILD"), QStringLiteral("1"));
    // The offscreen platform lets the child create windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // gtest runs the disabled test only when told to include disabled tests, and the filter limits
    // the child to that single test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SendWindowRun.DISABLED_ProgramEndsWhileTheWindowIsHidden")});
    // The wait matches the Script deadline, so a hung child fails here rather than blocking the
    // suite.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // run() must return the exit code 0 passed to QCoreApplication::exit, with the script finished
    // and the window no longer visible.
    EXPECT_TRUE(out.contains("RUN_RESULT 0 steps=1 visible=0")) << out.toStdString();
}
