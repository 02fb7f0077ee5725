/*
 * Builds the frameless splash window: a bordered gradient band holding the program name, its
 * version, a loading caption and two progress bars at the bottom.
 */
#include "editor/ui/frmSplash.h"

#include "common/AboutInfo.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"

#include <QLabel>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Quillet"));
    // The band fills this fixed area, since the outer layout has no margins.
    setFixedSize(420, 190);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* band = new Rectangle(this);
    band->setGradientColor1(QColor(250, 250, 252));
    band->setGradientColor2(QColor(214, 226, 240));
    band->setBorderColor(QColor(150, 170, 200));
    band->setBorderSize(1);
    outer->addWidget(band);
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(24, 18, 24, 18);
    auto* title = new QLabel(QStringLiteral("Quillet"), band);
    QFont f = title->font();
    f.setPointSize(22);
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: rgb(40, 70, 120);"));
    lblVersion = new QLabel(QStringLiteral("Version %1").arg(AboutInfo::versionText(4, 8)), band);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblLoading = new QLabel(QStringLiteral("Loading language..."), band);
    lblLoading->setObjectName(QStringLiteral("lblLoading"));
    PRG = new ProgressLucid(band);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setFixedHeight(14);
    // A range of 0 to 1 until whoever drives the bar sets its own, as InitializeForm does with 0
    // to 120.
    PRG->setRange(0, 1);
    PRG_SOCIAL = new ProgressLucid(band);
    PRG_SOCIAL->setObjectName(QStringLiteral("PRG_SOCIAL"));
    PRG_SOCIAL->setFixedHeight(8);
    PRG_SOCIAL->setRange(0, 1);
    layout->addWidget(title);
    layout->addWidget(lblVersion);
    // The stretch pushes the caption and both bars to the bottom of the band.
    layout->addStretch(1);
    layout->addWidget(lblLoading);
    layout->addWidget(PRG);
    layout->addWidget(PRG_SOCIAL);
}
