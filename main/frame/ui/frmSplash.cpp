/*
 * Builds the fixed 600 by 300 borderless splash window by hand. It holds a bordered white frame, a
 * loading caption, a green progress bar running from 0 to 100, the version text, and two
 * underlined labels for the web site and the support mailbox. The labels are plain QLabels, so
 * their clicks come through this window's event filter, which sends a mouse release to Link_Click
 * or MailTo_Click. Closing the window emits unloaded after the base close handling.
 */
#include "main/frame/ui/frmSplash.h"

#include "common/AboutInfo.h"
#include "common/bFunctions.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/ShellFunctions.h"
#include "main/frame/Startup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Makes a named label at an absolute position; the window places its children by fixed geometry,
// not by layouts.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Loader..."));
    setFixedSize(600, 300);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x11, 0x11, 0x11));
    setPalette(pal);
    setCursor(Qt::WaitCursor);

    // The frame covers the whole window and is created first, so the children created after it
    // stack above it.
    shBordo = new QFrame(this);
    shBordo->setObjectName(QStringLiteral("shBordo"));
    shBordo->setGeometry(0, 0, 600, 300);
    shBordo->setStyleSheet(QStringLiteral("QFrame#shBordo { border: 1px solid #E0E0E0; background: white; }"));

    lblLoading = makeLabel(this, "lblLoading", QStringLiteral("Loading..."), QRect(15, 125, 120, 18));
    PRG = new ProgressLucid(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setGeometry(15, 145, 321, 21);
    PRG->setRange(0, 100);
    PRG->setValue(0);
    const QColor green(2, 135, 74);
    PRG->setBarColor(green);
    PRG->setBorderColor(green);
    PRG->setTubeColor(Qt::white);

    lblVersionLabel = makeLabel(this, "lblVersionLabel", QStringLiteral("Version"), QRect(423, 115, 90, 26));
    lblVersion = makeLabel(this, "lblVersion", Startup::versionText(), QRect(425, 140, 120, 39));
    QFont big = lblVersion->font();
    // The version is drawn 8 points larger than the label's own font, so a 9-point default becomes
    // 17.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblVersion->setFont(big);

    QFont linkFont = font();
    linkFont.setPointSize(12);
    linkFont.setUnderline(true);
    Link = makeLabel(this, "Link", AboutInfo::webLinkText(), QRect(45, 242, 400, 22));
    MailTo = makeLabel(this, "MailTo", supportAddress(), QRect(45, 272, 400, 22));
    for (QLabel* l : {Link, MailTo}) {
        l->setFont(linkFont);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        // A label whose text is empty, because no address is known, is hidden so it cannot be
        // clicked.
        l->setVisible(!l->text().isEmpty());
    }
}

QString frmSplash::siteAddress(const QString& languageCode)
{
    return AboutInfo::webAddress(languageCode);
}

QString frmSplash::supportAddress()
{
    return AboutInfo::supportMailbox();
}

void frmSplash::Link_Click()
{
    // Only the codes ITA, ENG and ESP open the site; any other code, or an empty address, does
    // nothing.
    const QString code = bFunctions::SiglaLingua();
    if (code != QLatin1String("ITA") && code != QLatin1String("ENG") && code != QLatin1String("ESP"))
        return;
    const QString address = siteAddress(code);
    if (!address.isEmpty())
        bFunctions::Navigate(this, address);
}

void frmSplash::MailTo_Click()
{
    // The mailbox shown on the label is the one written to, with the mailto scheme put in front.
    if (!MailTo->text().isEmpty())
        bFunctions::Navigate(this, QStringLiteral("mailto:") + MailTo->text());
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // Clicks act on release. The base filter's answer is returned, so the event is not consumed
    // here.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Link)
            Link_Click();
        else if (watched == MailTo)
            MailTo_Click();
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // unloaded is emitted after the base handler has accepted the close.
    emit unloaded();
}
