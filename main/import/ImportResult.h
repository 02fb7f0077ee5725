#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// How an import ended and what it did.
struct ImportResult
{
    enum class Status { Completed, Stopped, Failed };
    Status status = Status::Completed;

    qint64 groupId = -1;       // the target group (-1 when none was reached)
    bool groupCreated = false; // the target is a group made by this import
    qint64 read = 0;           // source rows (or contacts) read
    qint64 inserted = 0;       // recipient rows written
    qint64 existing = 0;       // left out because the address is already in the list
    qint64 failed = 0;         // rows that could not be read or written
    QList<qint64> failedRows;  // their numbers, the first MaxFailedRows of them
    QString error;             // why the import failed (Failed)

    static constexpr int MaxFailedRows = 20;

    void addFailed(qint64 row)
    {
        ++failed;
        if (failedRows.size() < MaxFailedRows)
            failedRows.append(row);
    }
    bool completed() const { return status == Status::Completed; }
    bool stopped() const { return status == Status::Stopped; }
    bool failedRun() const { return status == Status::Failed; }
};

Q_DECLARE_METATYPE(ImportResult)
