#include "common/ui/ShellFunctions.h"

#include "common/bFunctions.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace bFunctions {

void FormOnTop(QWidget* window)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing the flag hides a shown window; it ends up shown either way, and
    // its frame is only known once it is shown.
    window->show();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize frame = window->frameGeometry().size();
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

bool Navigate(QWidget* owner, const QString& address)
{
    Q_UNUSED(owner);
    if (!IsNavigableAddress(address))
        return false;
    return QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::TolerantMode));
}

} // namespace bFunctions
