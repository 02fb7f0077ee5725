/*
 * A parameterized check on shared dialogs once they are on screen. Each case builds one dialog,
 * and the test owns it through a unique_ptr. The test shows the dialog and passes
 * testsupport::shownWindowFaults the object names from the case's space-separated list. Any faults
 * returned fail the case, with their description as the message.
 */
#include "common/MessageCodes.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/frmInfoSu.h"
#include "tests/support/CaseName.h"
#include "tests/support/ShownWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The shared dialogs show their parts inside themselves.
struct WindowCase
{
    const char* name;
    // Returns a new top-level widget; the test deletes it when the case ends.
    std::function<QWidget*()> make;
    // Object names separated by spaces.
    const char* mustShow;
};

class CommonWindowsOnScreenTest : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(CommonWindowsOnScreenTest, ShowsItsPartsInsideItself)
{
    const WindowCase& c = GetParam();
    std::unique_ptr<QWidget> window(c.make());
    window->show();
    const QStringList faults = testsupport::shownWindowFaults(
        window.get(), QString::fromLatin1(c.mustShow).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, CommonWindowsOnScreenTest,
                         ::testing::Values(WindowCase{"Question",
                                                      [] {
                                                          auto* d = new TaskDialog;
                                                          d->setWindowTitle(QStringLiteral("Domanda"));
                                                          d->setMainInstruction(QStringLiteral("Attenzione"));
                                                          d->setContent(QStringLiteral("Eliminare la cartella?"));
                                                          d->setFooter(QStringLiteral("Postmire"));
                                                          d->setMainIcon(MessageCodes::IconError);
                                                          d->setCommonButtons(TaskDialog::YesButton |
                                                                              TaskDialog::NoButton);
                                                          // The cast makes the lambda's deduced return type
                                                          // QWidget*, matching `make`.
                                                          return static_cast<QWidget*>(d);
                                                      },
                                                      "lblMainInstruction lblContent lblFooter cmdButton2 cmdButton4"},
                                           WindowCase{"About",
                                                      [] {
                                                          frmInfoSu::Options o;
                                                          o.versionMajor = 4;
                                                          o.versionMinor = 8;
                                                          return static_cast<QWidget*>(new frmInfoSu(o));
                                                      },
                                                      "lblVersionLabel lblVersion Link MailTo"}),
                         testsupport::CaseName());

} // namespace
