/*
 * Runs passive checkpoints of list files on one shared background thread, each through a raw
 * SQLite handle of its own; waitForAll blocks until the checkpoints queued so far have finished.
 */
#include "main/export/ListCheckpoint.h"

#include <QByteArray>
#include <QThreadPool>

#include <sqlite3.h>

namespace ListCheckpoint {

namespace {

QThreadPool& pool()
{
    static QThreadPool threads;
    // With one thread, checkpoints run one at a time, in the order they were started.
    threads.setMaxThreadCount(1);
    return threads;
}

} // namespace

void inBackground(const QString& file)
{
    if (file.isEmpty())
        return;
    pool().start([file] {
        sqlite3* h = nullptr;
        const QByteArray path = file.toUtf8();
        // The first read opens the file and finds its write-ahead log.
        if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Runs whether or not the open succeeded, releasing any handle it produced.
        sqlite3_close(h);
    });
}

void waitForAll()
{
    pool().waitForDone();
}

} // namespace ListCheckpoint
