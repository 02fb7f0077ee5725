/*
 * Checks a window the way a person looking at the screen would, and returns one readable line for
 * each thing that would be missed. shownWindowFaults first lets pending events run, then checks
 * the window itself. It then looks for child widgets that became windows of their own, skipping
 * the parts of dialogs and menus through insideSeparateWindow and separateByDesign. Next it checks
 * each widget named in mustShow for visibility, size and place, and finally looks for other
 * visible top-level windows. nameOf builds the ancestry text used in every line, and
 * describeFaults joins the lines for a failure message.
 */
#include "tests/support/ShownWindow.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QWidget>

namespace testsupport {

namespace {

// "QTableView Grd in DksGrid in PicHead ..." up to the window.
QString nameOf(const QWidget* w)
{
    QStringList path;
    // The walk stops at the first widget with no parent. For example, a view "Grd" inside an
    // unparented window "Main" gives "QTableView Grd in QMainWindow Main".
    for (const QObject* o = w; o; o = o->parent()) {
        const QString name = o->objectName().isEmpty() ? QStringLiteral("(unnamed)") : o->objectName();
        path << QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + name;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->parent() == nullptr)
            break;
    }
    return path.join(QStringLiteral(" in "));
}

// Windows that are separate on purpose: shown on request above the window.
bool separateByDesign(const QWidget* w)
{
    // The casts also catch QDialog and QMenu subclasses whose window type is a plain Qt::Window.
    if (qobject_cast<const QDialog*>(w) || qobject_cast<const QMenu*>(w))
        return true;
    switch (w->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

// Inside a window that is separate on purpose (a dialog's or menu's own parts).
bool insideSeparateWindow(const QWidget* w, const QWidget* window)
{
    // The walk stops before the checked window, so that window never excuses its own children,
    // even when it is itself a dialog.
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (p->isWindow() && separateByDesign(p))
            return true;
    }
    return false;
}

} // namespace

QStringList shownWindowFaults(QWidget* window, const QStringList& mustShow, const QList<const QWidget*>& alsoShown)
{
    QStringList faults;
    if (!window)
        return {QStringLiteral("no window")};
    // Pending show and layout events must be applied before visibility and geometry are read, or
    // fresh widgets would look hidden or sizeless.
    QApplication::processEvents();
    if (!window->isWindow())
        faults << nameOf(window) + QStringLiteral(" is not a window");
    if (!window->isVisible())
        faults << nameOf(window) + QStringLiteral(" is not visible");

    // findChildren searches all descendants, so nested stray windows are found too.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (insideSeparateWindow(w, window))
            continue;
        if (w->isWindow())
            faults << nameOf(w) + QStringLiteral(" is a window of its own: nothing in it shows in ") +
                          window->objectName();
    }

    const QRect inside = window->rect();
    for (const QString& name : mustShow) {
        // The window's own name may appear in mustShow.
        const QWidget* w = window->objectName() == name ? window : window->findChild<QWidget*>(name);
        if (!w) {
            faults << name + QStringLiteral(" is missing");
            continue;
        }
        if (w->window() != window) {
            faults << nameOf(w) + QStringLiteral(" belongs to another window");
            continue;
        }
        if (!w->isVisible()) {
            faults << nameOf(w) + QStringLiteral(" is not visible");
            continue;
        }
        if (w->width() <= 0 || w->height() <= 0) {
            faults << nameOf(w) + QStringLiteral(" has no size");
            continue;
        }
        // Both rects are in window coordinates, so they can be compared directly.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.intersects(r)) {
            faults << nameOf(w) + QStringLiteral(" lies outside the window");
            continue;
        }
        // What is left of it inside every parent's edges.
        QRect shown = r;
        // Each parent's edges clip the rect. For example, a widget at x 90, width 20, in a parent
        // at x 0, width 100, keeps 10 pixels; at x 120 it keeps none.
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (shown.isEmpty())
            faults << nameOf(w) + QStringLiteral(" is cut off by its parents' edges");
    }

    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || alsoShown.contains(top))
            continue;
        // Tool tips can linger after hovering, so they are never counted as another window.
        if (top->windowType() == Qt::ToolTip)
            continue;
        faults << nameOf(top) + QStringLiteral(" is another visible window");
    }
    return faults;
}

QString describeFaults(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n'));
}

} // namespace testsupport
