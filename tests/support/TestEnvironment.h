#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace testsupport {

// Gives every test its own data root (POSTMIRE_DOCUMENTS) and settings folder
// (POSTMIRE_CONFIG), both fresh temporary folders that are removed after the
// test. Installed once by the shared test main; tests only read the paths.
class TestEnvironment
{
public:
    static QString dataRoot();
    static QString configFolder();
    // A scratch folder of the running test, removed with it.
    static QString scratchFolder();
    // Where the source tree's test data lives (tests/data).
    static QString testDataFolder();

    static void beginTest();
    static void endTest();

private:
    struct State;
    static State& state();
};

} // namespace testsupport
