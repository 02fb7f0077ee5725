/*
 * Tests the four-part text of ApplicationError and the modal box ApplicationErrorBox shows for it,
 * including failures routed from bError's log and from a worker thread. Because the box runs its
 * own modal loop, closeNextBox must be armed before the call that opens the box. Its zero-delay
 * callback then runs inside that loop, records what the box said, and accepts it.
 */
#include "common/ui/ApplicationErrorBox.h"
#include "common/ApplicationError.h"
#include "common/bError.h"

#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SeenBox
{
    QString title;
    QString text;
    bool information = false;
    // True when no override cursor was active while the box was up.
    bool cursorRestored = false;
};

// Closes the next modal box once it is shown and records what it said.
void closeNextBox(SeenBox* seen)
{
    // A zero-delay single shot runs at the next event processing. If no message box is modal yet,
    // it schedules itself again.
    QTimer::singleShot(0, [seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            closeNextBox(seen);
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->information = box->icon() == QMessageBox::Information;
        seen->cursorRestored = QApplication::overrideCursor() == nullptr;
        box->accept();
    });
}

TEST(ApplicationError, TextOfFourParts)
{
    const ApplicationError e{QStringLiteral("bFunctions.FileExist()"), 3, QStringLiteral("Disk not ready")};
    EXPECT_EQ(ApplicationError::title(), QStringLiteral("Attention, application error"));
    // The four parts are joined by a blank line, written as two CRLF pairs.
    EXPECT_EQ(e.text(QStringLiteral("Postmire")),
              QStringLiteral("App: Postmire\r\n\r\nRoutine: bFunctions.FileExist()\r\n\r\nLine: 3\r\n\r\n"
                             "Description: Disk not ready"));
}

TEST(ApplicationErrorBox, ShowsTheMessageWithTheNormalPointer)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SeenBox seen;
    closeNextBox(&seen);
    ApplicationErrorBox::show({QStringLiteral("bError.Log_Init()"), 2, QStringLiteral("Access denied")},
                              QStringLiteral("Postmire"));
    EXPECT_EQ(seen.title, QStringLiteral("Attention, application error"));
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Routine: bError.Log_Init()")));
    EXPECT_TRUE(seen.information);
    EXPECT_TRUE(seen.cursorRestored);
}

TEST(ApplicationErrorBox, LogFailuresReachTheBox)
{
    bError::Log_Reset();
    bError::setFailureHandler(ApplicationErrorBox::handler(QStringLiteral("Postmire")));
    bError::LogSettings settings;
    settings.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/missing/");
    SeenBox seen;
    closeNextBox(&seen);
    // With the folder missing, Log_Init fails at step 2, and the handler turns that failure into a
    // box. Log_Reset afterwards clears the shared log for later tests.
    bError::Log_Init(settings);
    bError::Log_Reset();
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("App: Postmire\r\n\r\nRoutine: bError.Log_Init()\r\n\r\nLine: 2")));
}

} // namespace

namespace {

TEST(ApplicationErrorBox, FailureOnAWorkerThreadIsShownByTheWindowThread)
{
    SeenBox seen;
    auto handler = ApplicationErrorBox::handler(QStringLiteral("Postmire"));
    QThread* worker = QThread::create(
        [&handler] { handler(QStringLiteral("bError.Log_WriteFree()"), 2, QStringLiteral("Disk full")); });
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    closeNextBox(&seen);
    // The queued box opens when the window thread next processes events.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Description: Disk full")));
}

} // namespace
