#pragma once

#include <QString>

// Copies what a list's write-ahead log holds into the list file on a thread
// and connection of its own, without waiting for anyone: readers and writers
// of the list go on meanwhile. Statements that write a large share of a list
// turn the automatic checkpoint off while they run and hand it over here, so
// the command returns once its transaction is committed.
namespace ListCheckpoint {

// Starts a passive checkpoint of the list file (one at a time, in order).
void inBackground(const QString& file);
// Waits until the checkpoints started so far are done.
void waitForAll();

} // namespace ListCheckpoint
