#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Acts on the next modal window of type T that shows (a dialog under test
// running its own modal loop). Each window is acted on once, so a driver set
// for a nested dialog never takes the dialog behind it. The check runs from
// the event loop; no sleeping.
template <class T>
void onNextModal(std::function<void(T&)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || window->property("driven").toBool())
            return;
        window->setProperty("driven", true);
        timer->stop();
        timer->deleteLater();
        action(*window);
    });
    timer->start();
}

} // namespace testsupport
