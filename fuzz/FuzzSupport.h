#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every harness shares: a Qt application object, data and settings
// folders of the process's own, scratch files, and the check that no input
// is slow.
namespace fuzzsupport {

// Once, from LLVMFuzzerInitialize.
void init();

// The input as a byte array of its own (with its terminating zero).
QByteArray bytes(const uint8_t* data, size_t size);

// Writes `content` to a file of that name in the process's scratch folder
// and returns its path.
QString writeFile(const QString& name, const QByteArray& content);
// An empty folder of that name in the scratch folder (emptied first), with "/".
QString freshFolder(const QString& name);

// Ends the process as a finding when the input took more processor time than
// 1 s per 100 KB (at least 1 s), or when `what` is reported as wrong.
class SlowInputCheck
{
public:
    explicit SlowInputCheck(size_t size);
    ~SlowInputCheck();

private:
    size_t m_size;
    double m_start;
};
[[noreturn]] void fail(const char* what);

} // namespace fuzzsupport

// Each harness defines these two.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
