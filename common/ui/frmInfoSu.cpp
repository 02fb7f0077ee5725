/*
 * Builds the frameless, fixed-size about window from labels placed at fixed positions over a
 * painted background, and handles clicks on those labels with an event filter. The link labels
 * open their addresses through bFunctions::Navigate and leave the window shown. A click on the
 * window itself or on lblVersion hides it, which ends the exec() started by showModal. Close
 * events and Escape are refused, so the one instance kept by showAbout stays alive and is reused.
 */
#include "common/ui/frmInfoSu.h"

#include "common/AboutInfo.h"
#include "common/bFunctions.h"
#include "common/ui/ShellFunctions.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

QLabel* linkLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The labels are plain text, so an address is never read as rich text. Their background is
    // translucent so the painted artwork shows through. adjustSize is needed because the labels
    // are placed with move() and no layout sizes them.
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Open Sans"));
    font.setPointSize(12);
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(17, 17, 17));
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
    return label;
}

} // namespace

frmInfoSu::frmInfoSu(const Options& options, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_options(options)
{
    setObjectName(QStringLiteral("frmInfoSu"));
    setFixedSize(600, 300);
    setModal(true);
    // The window must survive being hidden, because showAbout keeps it and shows it again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    lblVersionLabel = new QLabel(QStringLiteral("Version"), this);
    lblVersionLabel->setObjectName(QStringLiteral("lblVersionLabel"));
    lblVersionLabel->move(423, 115);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QFont big = lblVersion->font();
    big.setPointSize(16);
    big.setBold(true);
    lblVersion->setFont(big);
    lblVersion->setText(AboutInfo::versionText(options.versionMajor, options.versionMinor));
    lblVersion->adjustSize();
    lblVersion->move(425, 140);

    Link = linkLabel(QStringLiteral("Link"), AboutInfo::webLinkText(), this);
    Link->move(45, 242);
    MailTo = linkLabel(QStringLiteral("MailTo"), AboutInfo::supportMailbox(), this);
    MailTo->move(45, 272);

    // QLabel has no click signal, so the dialog watches the labels' mouse releases itself.
    for (QLabel* label : {lblVersionLabel, lblVersion, Link, MailTo})
        label->installEventFilter(this);
}

void frmInfoSu::showModal()
{
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    exec();
}

void frmInfoSu::Link_Click()
{
    const QString address = AboutInfo::webAddress(bFunctions::SiglaLingua());
    // An empty address for the current language opens nothing.
    if (!address.isEmpty())
        bFunctions::Navigate(this, address);
}

void frmInfoSu::MailTo_Click()
{
    bFunctions::Navigate(this, QStringLiteral("mailto:") + MailTo->text());
}

bool frmInfoSu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Link) {
            Link_Click();
            // The release is consumed so it never reaches the dialog's mouseReleaseEvent, which
            // would hide the window.
            return true;
        }
        if (watched == MailTo) {
            MailTo_Click();
            return true;
        }
        if (watched == lblVersion || watched == lblVersionLabel) {
            // The editor's "Version" caption takes the click and does nothing.
            if (watched == lblVersion || m_options.versionCaptionHides)
                hide();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmInfoSu::mouseReleaseEvent(QMouseEvent* event)
{
    QDialog::mouseReleaseEvent(event);
    // Any release that reaches the dialog itself hides it, and hiding ends exec().
    hide();
}

void frmInfoSu::closeEvent(QCloseEvent* event)
{
    // The window stays loaded for the whole run; only a click hides it.
    event->ignore();
}

void frmInfoSu::reject()
{
    // Escape asks to close: refused like every other close request.
}

void frmInfoSu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // When artwork is set, it is stretched over the whole window. Otherwise the window gets a
    // white field with a gradient band 96 pixels high that holds the title text.
    if (!m_options.artwork.isNull()) {
        painter.drawPixmap(rect(), m_options.artwork);
    } else {
        painter.fillRect(rect(), Qt::white);
        QLinearGradient band(0, 0, width(), 0);
        band.setColorAt(0.0, QColor(36, 84, 150));
        band.setColorAt(1.0, QColor(86, 150, 214));
        painter.fillRect(QRect(0, 0, width(), 96), band);
        QFont title(QStringLiteral("Open Sans"));
        title.setPixelSize(44);
        title.setBold(true);
        painter.setFont(title);
        painter.setPen(Qt::white);
        painter.drawText(QRect(45, 0, width() - 90, 96), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Postmire"));
    }
    painter.setPen(QColor(224, 224, 224));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel, so the 1-pixel border falls inside the widget instead
    // of past its right and bottom edges.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmInfoSu::showAbout(QWidget* owner, const Options& options)
{
    static QPointer<frmInfoSu> theWindow;
    // The options and owner matter only when the window is created; later calls reuse it as it is.
    // If the QPointer was cleared because the owner's deletion destroyed the window, a new window
    // is made.
    if (!theWindow)
        theWindow = new frmInfoSu(options, owner);
    theWindow->showModal();
}
