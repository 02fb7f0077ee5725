#pragma once

#include <QEventLoop>
#include <QThread>

#include <functional>
#include <memory>

// Runs long work (HTTP requests, big files) on a worker thread and returns
// when it has ended, while the calling window keeps painting and taking the
// signals the work posts back. The work opens its own database connections.
inline void runOnWorker(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
}
