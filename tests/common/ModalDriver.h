#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Forgets that a window was acted on once it hides, so the same window
// shown again can be driven again.
class DrivenMark : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            watched->setProperty("driven", false);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// Acts on the next modal window of type T that shows (a dialog under test
// running its own modal loop). Each showing is acted on once, so a driver set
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
        window->installEventFilter(new DrivenMark(window));
        timer->stop();
        timer->deleteLater();
        action(*window);
    });
    timer->start();
}

} // namespace testsupport
