#pragma once

#include "main/export/RunResult.h"

#include <QObject>
#include <QString>

#include <atomic>

// Works through a text file of addresses: every line holding an at-sign gives
// one address (AddressExtractor), which is deleted from every folder of the
// list or added to the block list. Runs where run() is called (the window runs
// it on a worker thread) on a connection of its own, commits in batches so
// that a stop or a failure keeps the lines already applied, and reports
// progress in bytes of the file.
class AddressFileJob : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Delete, Block };

    AddressFileJob(Mode mode, QString listDatabase, QString addressFile, QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    // Lines applied per transaction at most (a batch also ends after a second).
    void setBatchSize(int lines) { m_batchSize = lines > 0 ? lines : 1; }

    // Runs to the end, a stop or a failure; also emits finished().
    RunResult run();
    // Thread-safe, also before run() has begun (a job runs once): the run
    // stops after the line it is applying; the next line read is not applied.
    void stop() { m_stop.store(true, std::memory_order_relaxed); }

signals:
    // done and total in bytes of the file.
    void progress(qint64 done, qint64 total);
    void finished(const RunResult& result);

private:
    void runImpl(RunResult& result);

    Mode m_mode;
    QString m_listDatabase;
    QString m_addressFile;
    int m_batchSize = 50000;
    std::atomic<bool> m_stop{false};
};
