#include "common/ui/ApplicationErrorBox.h"

#include "common/ui/WidgetSetup.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace ApplicationErrorBox {

void show(const ApplicationError& error, const QString& appTitle, QWidget* parent)
{
    widgetsetup::restoreCursor();
    QMessageBox box(QMessageBox::Information, ApplicationError::title(), error.text(appTitle), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::function<void(const QString&, int, const QString&)> handler(const QString& appTitle)
{
    return [appTitle](const QString& routine, int line, const QString& description) {
        const ApplicationError error{routine, line, description};
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() == app->thread()) {
            show(error, appTitle);
            return;
        }
        // A worker thread never opens a window: the box is shown by the
        // window thread, and the worker goes on at once.
        QMetaObject::invokeMethod(
            app, [error, appTitle] { show(error, appTitle); }, Qt::QueuedConnection);
    };
}

} // namespace ApplicationErrorBox
