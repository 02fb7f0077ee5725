/*
 * Reads and writes the main window's placement through a Placement record, whose file lies in
 * PATH_FILEIMP or, when that is empty, in the platform data folder. Values on file are twips,
 * turned into pixels with Placement::TwipsPerPixel and bounded before use. LeggiIMP and ScriviIMP
 * each raise a process-wide flag, which placementApplied and placementWritten report. For a window
 * not shown yet, LeggiIMP leaves an OuterSize event filter on it, which sets the size again once
 * the real frame is known.
 */
#include "main/frame/ui/bImpostazioni.h"

#include "common/ui/bMessage.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "platform/Paths.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <cmath>

namespace {

QString placementFile()
{
    QString folder = PostmireContext::instance().PATH_FILEIMP;
    if (folder.isEmpty())
        folder = platform::Paths::dataFolder();
    return folder + QLatin1String(Placement::FileName);
}

bool& applied()
{
    static bool a = false;
    return a;
}

bool& written()
{
    static bool w = false;
    return w;
}

// Numbers read from the file may be anything: they are kept within what a
// window can take.
int pixels(double value)
{
    // The fraction is dropped before rounding, and the clamp keeps the result within plus or minus
    // QWIDGETSIZE_MAX, the largest size a QWidget takes.
    return qBound(-QWIDGETSIZE_MAX, Placement::roundEven(std::trunc(value)), QWIDGETSIZE_MAX);
}

int toPixels(double twips)
{
    // With n twips per pixel, a stored width of 200·n twips gives 200 pixels.
    return pixels(twips / Placement::TwipsPerPixel);
}

// Gives a window its outer size once the window manager has put its frame
// around it: before the window shows, its frame is not known, and a size
// given then is the inner size. Corrects once, when the frame turns out
// other than the one allowed for; a frame that never comes changes nothing,
// and the user's own resizing is never undone.
class OuterSize : public QObject
{
public:
    // LeggiIMP finds an earlier corrector by this name and deletes it, so a window has at most
    // one.
    static constexpr const char* Name = "placementOuterSize";

    OuterSize(QWidget* window, const QSize& outer, const QSize& frameAllowed)
        : QObject(window), m_window(window), m_outer(outer), m_frame(frameAllowed)
    {
        setObjectName(QString::fromLatin1(Name));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                // Queued: apply runs later from the event loop, after the event has been handled
                // and the geometry reflects it.
                QMetaObject::invokeMethod(this, &OuterSize::apply, Qt::QueuedConnection);
                break;
            default:
                break;
            }
        }
        // Only watches, so the window still gets every event.
        return false;
    }

private:
    void apply()
    {
        // A maximised or minimised window does not show the stored normal size, so nothing is
        // corrected then.
        if (!m_window || !m_window->isVisible() || m_window->windowState() != Qt::WindowNoState)
            return;
        const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
        if (frame == m_frame)
            return;
        // Example: outer 800x600 with a frame of 8x31 gives an inner size of 792x569; qMax keeps
        // each side at least 1.
        m_window->resize(qMax(1, m_outer.width() - frame.width()), qMax(1, m_outer.height() - frame.height()));
        // A null frame means the window is not framed yet, so the filter stays for the real one;
        // after a real frame has been applied, the filter removes itself.
        if (!frame.isNull())
            deleteLater();
        // Remembers the frame, so later events with the same frame never resize again, and the
        // user's resizing stands.
        m_frame = frame;
    }

    QPointer<QWidget> m_window;
    QSize m_outer;
    QSize m_frame;
};

} // namespace

namespace bImpostazioni {

void LeggiIMP(QMainWindow* frmMain)
{
    if (!frmMain)
        return;
    // Raised before reading, so a failed read still counts as applied.
    applied() = true;
    Placement& imp = PostmireContext::instance().IMP;
    QString error;
    Placement read;
    // Read into a temporary, so IMP keeps its old values when the read fails.
    if (!read.read(placementFile(), &error)) {
        bMessage::ShowApplicationError(QStringLiteral("bImpostazioni.LeggiIMP()"), 1, error);
        return;
    }
    imp = read;
    // An out-of-range state stops here: IMP already holds the record read, but no position, size
    // or pane width is applied.
    if (imp.mnWindowState < 0 || imp.mnWindowState > 2) {
        bMessage::ShowApplicationError(
            QStringLiteral("bImpostazioni.LeggiIMP()"), 4,
            QStringLiteral("Invalid property value (window state %1)").arg(imp.mnWindowState));
        return;
    }
    // Position and size are the bounds of the normal state in every case.
    const QRect frame = frmMain->frameGeometry();
    const QRect inner = frmMain->geometry();
    // For a window not shown yet this may not be its real frame; OuterSize corrects the size
    // later.
    const QSize extra(frame.width() - inner.width(), frame.height() - inner.height());
    const QSize outer(toPixels(imp.mnWidth), toPixels(imp.mnHeight));
    frmMain->move(toPixels(imp.mnLeft), toPixels(imp.mnTop));
    frmMain->resize(qMax(1, outer.width() - extra.width()), qMax(1, outer.height() - extra.height()));
    // A shown window already has its frame, so the size set above is final.
    if (!frmMain->isVisible()) {
        delete frmMain->findChild<QObject*>(QString::fromLatin1(OuterSize::Name), Qt::FindDirectChildrenOnly);
        new OuterSize(frmMain, outer, extra);
    }
    // The state is set after the normal bounds, so leaving the maximised state returns to the
    // stored size; state 0 leaves the flags as they are.
    if (imp.mnWindowState == 2)
        frmMain->setWindowState(frmMain->windowState() | Qt::WindowMaximized);
    else if (imp.mnWindowState == 1)
        frmMain->setWindowState(frmMain->windowState() | Qt::WindowMinimized);
    // A zero width for the recipient pane skips both panes, even when the groups pane has a width
    // stored.
    if (imp.dckDstWidth != 0) {
        QList<QDockWidget*> docks;
        QList<int> sizes;
        if (auto* dest = frmMain->findChild<QDockWidget*>(QStringLiteral("dckDest"))) {
            docks << dest;
            sizes << qMax(0, pixels(imp.dckDstWidth));
        }
        if (auto* groups = frmMain->findChild<QDockWidget*>(QStringLiteral("dckGruppi"))) {
            docks << groups;
            sizes << qMax(0, pixels(imp.dckGrpWidth));
        }
        // Parallel lists: only the panes actually found get a size.
        if (!docks.isEmpty())
            frmMain->resizeDocks(docks, sizes, Qt::Horizontal);
    }
}

bool ScriviIMP(QMainWindow* frmMain)
{
    if (!frmMain)
        return false;
    // Raised even when writing fails, so the quit handler in start-up does not try again.
    written() = true;
    Placement& imp = PostmireContext::instance().IMP;
    const Qt::WindowStates state = frmMain->windowState();
    const bool minimised = state.testFlag(Qt::WindowMinimized);
    const bool maximised = state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen);
    // Starts from the start-up record, so every field not set below keeps the value read at
    // start-up.
    Placement out = imp;
    if (!minimised && !maximised) {
        const QRect frame = frmMain->frameGeometry();
        // Pixels times TwipsPerPixel: a frame at x = 100 is stored as 100·TwipsPerPixel twips.
        out.mnLeft = frame.x() * Placement::TwipsPerPixel;
        out.mnTop = frame.y() * Placement::TwipsPerPixel;
        out.mnWidth = frame.width() * Placement::TwipsPerPixel;
        out.mnHeight = frame.height() * Placement::TwipsPerPixel;
    }
    // Full screen is stored as maximised; minimised together with maximised is stored as 0.
    out.mnWindowState = maximised && !minimised ? 2 : 0;
    if (!minimised) {
        auto* dest = frmMain->findChild<QDockWidget*>(QStringLiteral("dckDest"));
        auto* groups = frmMain->findChild<QDockWidget*>(QStringLiteral("dckGruppi"));
        // A missing pane is written as 0; a 0 recipient width makes the next LeggiIMP skip both
        // panes.
        out.dckDstWidth = dest ? dest->width() : 0;
        out.dckGrpWidth = groups ? groups->width() : 0;
    }
    QString error;
    if (!out.write(placementFile(), &error)) {
        bMessage::ShowApplicationError(QStringLiteral("bImpostazioni.ScriviIMP()"), 3, error);
        return false;
    }
    // IMP takes the new values only after a successful write.
    imp = out;
    return true;
}

bool placementApplied()
{
    return applied();
}

bool placementWritten()
{
    return written();
}

} // namespace bImpostazioni
