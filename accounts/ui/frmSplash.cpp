/*
 * Builds the splash window: a frameless, always-on-top widget that appears without taking focus
 * and holds one ProgressLucid bar covering its whole fixed 191 x 21 area, starting at 0 of 0–100.
 */
#include "accounts/ui/frmSplash.h"

#include "common/ui/ProgressLucid.h"

namespace ledgeron {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Loader..."));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(191, 21);
    setCursor(Qt::WaitCursor);
    PRG = new ProgressLucid(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setGeometry(0, 0, 191, 21);
    PRG->setBorderColor(QColor(124, 167, 210));
    PRG->setBarColor(QColor(19, 86, 159));
    PRG->setTubeColor(QColor(224, 224, 224));
    PRG->setRange(0, 100);
    PRG->setValue(0);
}

} // namespace ledgeron
