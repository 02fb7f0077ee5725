/*
 * Keeps one temporary root folder per test in a single static State. beginTest replaces any
 * earlier folder, creates the documents, config and scratch subfolders, and points the environment
 * variables at the first two. endTest deletes the folder and clears those variables. The folder
 * accessors dereference the root, so they may only be called between beginTest and endTest.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

struct TestEnvironment::State
{
    std::unique_ptr<QTemporaryDir> root;
};

TestEnvironment::State& TestEnvironment::state()
{
    static State s;
    return s;
}

void TestEnvironment::beginTest()
{
    auto& s = state();
    // QTemporaryDir fills in the XXXXXX part with unique characters. Assigning the new folder
    // destroys any previous one.
    s.root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/postmire-test-XXXXXX"));
    const QString base = s.root->path();
    QDir(base).mkpath(QStringLiteral("documents"));
    QDir(base).mkpath(QStringLiteral("config"));
    QDir(base).mkpath(QStringLiteral("scratch"));
    qputenv("POSTMIRE_DOCUMENTS", (base + QStringLiteral("/documents")).toUtf8());
    qputenv("POSTMIRE_CONFIG", (base + QStringLiteral("/config")).toUtf8());
}

void TestEnvironment::endTest()
{
    // Destroying the QTemporaryDir removes the folder and everything in it.
    state().root.reset();
    qunsetenv("POSTMIRE_DOCUMENTS");
    qunsetenv("POSTMIRE_CONFIG");
}

QString TestEnvironment::dataRoot()
{
    return state().root->path() + QStringLiteral("/documents");
}

QString TestEnvironment::configFolder()
{
    return state().root->path() + QStringLiteral("/config");
}

QString TestEnvironment::scratchFolder()
{
    return state().root->path() + QStringLiteral("/scratch");
}

QString TestEnvironment::testDataFolder()
{
    return QStringLiteral(POSTMIRE_TESTDATA_DIR);
}

} // namespace testsupport
