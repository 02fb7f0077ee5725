// Shared main of every test binary: a headless Qt application and a fresh
// data root and settings folder for each test.
#include "platform/SoftwareDrawing.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class PerTestFolders : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { testsupport::TestEnvironment::beginTest(); }
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::TestEnvironment::endTest(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    platform::drawWithoutOpenGL();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    platform::restoreDrawingVariables();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestFolders);
    return RUN_ALL_TESTS();
}
