#pragma once

#include <QMetaType>
#include <QString>

// How a long run of this library ended, and what it did.
struct RunResult
{
    enum class Status { Completed, Stopped, Failed };

    Status status = Status::Completed;
    qint64 processed = 0; // rows written, or address lines applied
    qint64 changed = 0;   // rows the statements changed (deleted or inserted)
    QString error;        // why it failed (Failed only)

    bool completed() const { return status == Status::Completed; }
    bool stopped() const { return status == Status::Stopped; }
    bool failed() const { return status == Status::Failed; }
};

Q_DECLARE_METATYPE(RunResult)
