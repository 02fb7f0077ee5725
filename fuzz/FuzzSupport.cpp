/*
 * Helps fuzz targets run Qt code headlessly. init makes a temporary scratch folder, points the
 * document and config variables into it unless they are already set, silences Qt messages and
 * creates one QCoreApplication; writeFile and freshFolder build their paths on that folder, so
 * init has to run first. run feeds one input to a test, timing it in processor time of the calling
 * thread, and aborts on an input that stays too slow; fail aborts on a wrong result.
 */
#include "fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fuzzsupport {

namespace {

// Empty until init sets it to the temporary folder's path with a trailing slash.
QString& scratch()
{
    static QString folder;
    return folder;
}

// Processor time of this thread only, so waiting and other threads do not count against the limit.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Drops every message except a fatal one, which is printed and ends the process.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void init()
{
    // Static, because QCoreApplication keeps using argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Warnings of Qt about odd input are expected by the thousand.
    qInstallMessageHandler(quiet);
    // Static, so the folder lasts until the process ends and is removed then.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/postmire-fuzz-XXXXXX"));
    if (!dir.isValid())
        fail("no temporary folder");
    scratch() = dir.path() + u'/';
    for (const char* variable : {"POSTMIRE_DOCUMENTS", "POSTMIRE_CONFIG"}) {
        const QString path = scratch() + QString::fromLatin1(variable).toLower();
        QDir().mkpath(path);
        // A value already in the environment is kept; only an empty one is pointed at the scratch
        // folder.
        if (qEnvironmentVariableIsEmpty(variable))
            qputenv(variable, QFile::encodeName(path));
    }
    // Set before the application object exists, so Qt uses the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication app(argc, argv);
}

QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = scratch() + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        fail("cannot write a scratch file");
    return path;
}

QString freshFolder(const QString& name)
{
    QDir dir(scratch() + name);
    dir.removeRecursively();
    if (!QDir().mkpath(dir.path()))
        fail("cannot make a scratch folder");
    return dir.path() + u'/';
}

void run(const uint8_t* data, size_t size, void (*test)(const QByteArray& input), void (*tidy)())
{
    // A byte array of its own, with its terminating zero.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // At least one second, and one second per 100 KiB beyond that: 204800 bytes are allowed 2
    // seconds.
    const double limit = std::max(1.0, static_cast<double>(size) / 102400.0);
    // POSTMIRE_FUZZ_TIMES=n: replaying a file, run it n times and tell each time.
    static const int times = qEnvironmentVariableIntValue("POSTMIRE_FUZZ_TIMES");
    // With the variable unset the count is 0 and this replay loop is skipped.
    for (int i = 0; i < times; ++i) {
        const double start = threadSeconds();
        test(input);
        std::fprintf(stderr, "%zu bytes: %.3f s of processor time (limit %.2f s)\n", size, threadSeconds() - start,
                     limit);
        if (tidy)
            tidy();
    }
    double fastest = 0;
    // Up to three timed runs; the first run within the limit ends the check, and only when all
    // three are slow is the fastest reported before aborting.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const double start = threadSeconds();
        test(input);
        const double took = threadSeconds() - start;
        if (tidy)
            tidy();
        fastest = attempt == 0 ? took : std::min(fastest, took);
        if (fastest <= limit)
            return;
    }
    std::fprintf(stderr, "==SLOW INPUT== %zu bytes took %.2f s of processor time (limit %.2f s)\n", size, fastest,
                 limit);
    std::abort();
}

void fail(const char* what)
{
    std::fprintf(stderr, "==WRONG RESULT== %s\n", what);
    std::abort();
}

} // namespace fuzzsupport
