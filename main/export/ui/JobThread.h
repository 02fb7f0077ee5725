#pragma once

#include <QObject>
#include <QThread>

// Runs job->run() on a thread of its own. The job object stays owned by the
// caller's thread, so its signals reach the window queued; the job is deleted
// once the thread has ended.
class JobThread
{
public:
    template <class Job>
    static QThread* start(Job* job)
    {
        QThread* thread = QThread::create([job] { job->run(); });
        QObject::connect(thread, &QThread::finished, job, &QObject::deleteLater);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
        return thread;
    }
};
