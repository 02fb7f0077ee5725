/*
 * Opens the account window at 900 by 650 and goes through each tab in turn, selecting it and
 * letting events run. shownWindowFaults then checks that the header controls, plus the tab's own
 * page and grid (by their object names), show inside the window.
 */
#include "WindowFixture.h"

#include "accounts/ui/AccountTab.h"
#include "tests/support/ShownWindow.h"

namespace {

// The account program's window shows each tab's list and fields inside
// itself.
class LedgeronWindowOnScreenTest : public WindowFixture
{
};

TEST_F(LedgeronWindowOnScreenTest, EveryTabShowsInsideTheWindow)
{
    ledgeron::frmMain& w = open();
    w.resize(900, 650);
    for (int i = 0; i < w.TB->count(); ++i) {
        SCOPED_TRACE(i);
        w.TB->setSelectedIndex(i);
        QApplication::processEvents();
        ledgeron::AccountTab* tab = w.tab(i);
        ASSERT_NE(tab, nullptr);
        const QStringList faults = testsupport::shownWindowFaults(
            &w, {QStringLiteral("rctUP"), QStringLiteral("lblTitle"), QStringLiteral("cmdBackup"),
                 QStringLiteral("cmdRestore"), QStringLiteral("cmdHelp"), QStringLiteral("TBBar"),
                 tab->page()->objectName(), tab->grid()->objectName()});
        EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
    }
}

} // namespace
