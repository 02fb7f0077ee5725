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

// Writes `content` to a file of that name in the process's scratch folder
// and returns its path.
QString writeFile(const QString& name, const QByteArray& content);
// An empty folder of that name in the scratch folder (emptied first), with "/".
QString freshFolder(const QString& name);

// Runs one input through `test`. The input is a finding when it takes more
// processor time than 1 s per 100 KB (at least 1 s): a slow run is repeated
// twice and only the fastest counts, since a shared machine's load shows in
// processor time too.
// `tidy`, when given, runs after each timed run, untimed (removing what the
// run wrote is not part of reading the input).
void run(const uint8_t* data, size_t size, void (*test)(const QByteArray& input), void (*tidy)() = nullptr);
// Ends the process as a finding: a result the harness's own check calls wrong.
[[noreturn]] void fail(const char* what);

} // namespace fuzzsupport

// Each harness defines these two.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
