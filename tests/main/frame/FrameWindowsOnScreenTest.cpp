/*
 * Shows the update window and asks shownWindowFaults whether its five named controls sit inside
 * it; any problems come back as text, and describeFaults joins them into the failure message.
 */
#include "main/frame/ui/frmUpdate.h"
#include "tests/support/ShownWindow.h"

#include <gtest/gtest.h>

namespace {

// The start-up's windows show their controls inside themselves.
TEST(FrameWindowsOnScreenTest, UpdateWindowShowsItsControlsInsideItself)
{
    frmUpdate w;
    w.show();
    const QStringList faults = testsupport::shownWindowFaults(
        &w, {QStringLiteral("rctUP"), QStringLiteral("lblTitle"), QStringLiteral("lblDescription"),
             QStringLiteral("rctDW"), QStringLiteral("cmdChiudi")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

} // namespace
