#pragma once

#include "common/ui/TaskDialog.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

namespace testsupport {

// Closes every message dialog as soon as it shows and keeps its texts, so a
// window under test that reports something does not wait for a click.
class MessageCloser
{
public:
    MessageCloser()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<TaskDialog*>(QApplication::activeModalWidget())) {
                contents << d->content();
                d->reject();
            }
        });
        m_timer.start();
    }
    QStringList contents;

private:
    QTimer m_timer;
};

} // namespace testsupport
