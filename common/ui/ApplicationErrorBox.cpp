#include "common/ui/ApplicationErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace ApplicationErrorBox {

void show(const ApplicationError& error, const QString& appTitle, QWidget* parent)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QMessageBox box(QMessageBox::Information, ApplicationError::title(), error.text(appTitle), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::function<void(const QString&, int, const QString&)> handler(const QString& appTitle)
{
    return [appTitle](const QString& routine, int line, const QString& description) {
        show(ApplicationError{routine, line, description}, appTitle);
    };
}

} // namespace ApplicationErrorBox
