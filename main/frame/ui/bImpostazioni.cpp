#include "main/frame/ui/bImpostazioni.h"

#include "common/ui/bMessage.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "platform/Paths.h"

#include <QDockWidget>
#include <QMainWindow>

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

int toPixels(double twips)
{
    return static_cast<int>(twips / Placement::TwipsPerPixel);
}

} // namespace

namespace bImpostazioni {

void LeggiIMP(QMainWindow* frmMain)
{
    if (!frmMain)
        return;
    applied() = true;
    Placement& imp = PostmireContext::instance().IMP;
    QString error;
    Placement read;
    if (!read.read(placementFile(), &error)) {
        bMessage::ShowApplicationError(QStringLiteral("bImpostazioni.LeggiIMP()"), 1, error);
        return;
    }
    imp = read;
    if (imp.mnWindowState < 0 || imp.mnWindowState > 2) {
        bMessage::ShowApplicationError(
            QStringLiteral("bImpostazioni.LeggiIMP()"), 4,
            QStringLiteral("Invalid property value (window state %1)").arg(imp.mnWindowState));
        return;
    }
    // Position and size are the bounds of the normal state in every case.
    const QRect frame = frmMain->frameGeometry();
    const QRect inner = frmMain->geometry();
    const int extraW = frame.width() - inner.width();
    const int extraH = frame.height() - inner.height();
    frmMain->move(toPixels(imp.mnLeft), toPixels(imp.mnTop));
    frmMain->resize(qMax(1, toPixels(imp.mnWidth) - extraW), qMax(1, toPixels(imp.mnHeight) - extraH));
    if (imp.mnWindowState == 2)
        frmMain->setWindowState(frmMain->windowState() | Qt::WindowMaximized);
    else if (imp.mnWindowState == 1)
        frmMain->setWindowState(frmMain->windowState() | Qt::WindowMinimized);
    if (imp.dckDstWidth != 0) {
        QList<QDockWidget*> docks;
        QList<int> sizes;
        if (auto* dest = frmMain->findChild<QDockWidget*>(QStringLiteral("dckDest"))) {
            docks << dest;
            sizes << static_cast<int>(imp.dckDstWidth);
        }
        if (auto* groups = frmMain->findChild<QDockWidget*>(QStringLiteral("dckGruppi"))) {
            docks << groups;
            sizes << static_cast<int>(imp.dckGrpWidth);
        }
        if (!docks.isEmpty())
            frmMain->resizeDocks(docks, sizes, Qt::Horizontal);
    }
}

void ScriviIMP(QMainWindow* frmMain)
{
    if (!frmMain)
        return;
    written() = true;
    Placement& imp = PostmireContext::instance().IMP;
    const Qt::WindowStates state = frmMain->windowState();
    const bool minimised = state.testFlag(Qt::WindowMinimized);
    const bool maximised = state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen);
    Placement out = imp;
    if (!minimised && !maximised) {
        const QRect frame = frmMain->frameGeometry();
        out.mnLeft = frame.x() * Placement::TwipsPerPixel;
        out.mnTop = frame.y() * Placement::TwipsPerPixel;
        out.mnWidth = frame.width() * Placement::TwipsPerPixel;
        out.mnHeight = frame.height() * Placement::TwipsPerPixel;
    }
    out.mnWindowState = maximised && !minimised ? 2 : 0;
    if (!minimised) {
        auto* dest = frmMain->findChild<QDockWidget*>(QStringLiteral("dckDest"));
        auto* groups = frmMain->findChild<QDockWidget*>(QStringLiteral("dckGruppi"));
        out.dckDstWidth = dest ? dest->width() : 0;
        out.dckGrpWidth = groups ? groups->width() : 0;
    }
    QString error;
    if (!out.write(placementFile(), &error)) {
        bMessage::ShowApplicationError(QStringLiteral("bImpostazioni.ScriviIMP()"), 3, error);
        return;
    }
    imp = out;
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
