/*
 * Builds each list-cleaning window, shows it, and hands testsupport::shownWindowFaults the window
 * plus the space-separated names of the controls it must show. Any faults that come back are
 * printed through describeFaults. Each WindowCase holds a case name for testsupport::CaseName, a
 * factory that returns the new window as a QWidget, and that list of control names.
 */
#include "main/export/ui/frmBlockFromTxt.h"
#include "main/export/ui/frmDelDoppi.h"
#include "main/export/ui/frmDelFromTxt.h"
#include "main/export/ui/frmExpDati.h"
#include "tests/main/export/ListFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ShownWindow.h"

#include <functional>
#include <memory>

namespace {

// Each window of the list cleaning shows its controls inside itself.
struct WindowCase
{
    const char* name;
    std::function<QWidget*()> make;
    const char* mustShow;
};

class ExportWindowsOnScreenTest : public ListFixture, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(ExportWindowsOnScreenTest, ShowsItsControlsInsideItself)
{
    const WindowCase& c = GetParam();
    // The factory returns a raw pointer, and unique_ptr takes ownership of it. The window is then
    // deleted when each case ends, even after a failed expectation.
    std::unique_ptr<QWidget> window(c.make());
    window->show();
    // SkipEmptyParts drops empty pieces, so a doubled or trailing space in a name list never asks
    // for a control with an empty name.
    const QStringList faults = testsupport::shownWindowFaults(
        window.get(), QString::fromLatin1(c.mustShow).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

// DeleteFromFile and BlockFromFile list the same control names, so both windows must name their
// controls alike.
INSTANTIATE_TEST_SUITE_P(
    Windows, ExportWindowsOnScreenTest,
    ::testing::Values(WindowCase{"Export", [] { return static_cast<QWidget*>(new frmExpDati); },
                                 "rctUP lblTitle lblDescription Opt(0) Opt(5) cmdEsporta"},
                      WindowCase{"DeleteFromFile", [] { return static_cast<QWidget*>(new frmDelFromTxt); },
                                 "rctUP lbltitle lblDescr lblFile txtFile picApriFile cmdDel"},
                      WindowCase{"BlockFromFile", [] { return static_cast<QWidget*>(new frmBlockFromTxt); },
                                 "rctUP lbltitle lblDescr lblFile txtFile picApriFile cmdDel"},
                      WindowCase{"DuplicatePicker", [] { return static_cast<QWidget*>(new frmDelDoppi); },
                                 "Rectangle2 lblDoppi Opt(1) Opt(2) Opt(20) Opt(21)"}),
    testsupport::CaseName());

} // namespace
