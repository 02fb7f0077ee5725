/*
 * Builds the sender's window and keeps its counters, progress bar, caption and notification-area
 * icon in step with the send. The constructor lays out four caption/figure rows through addRow,
 * then the bar and the stop button. It creates a tray icon only when the desktop has a
 * notification area; otherwise m_tray stays null and every tray step checks for that. setToSend
 * fixes the bar's maximum, and setCounters then moves the figures and swaps the tray picture only
 * when its index changes. Closing the window hides it to the tray; only closeForGood sets
 * m_closing, which is what lets closeEvent accept.
 */
#include "smssender/ui/fTray.h"

#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "smssender/ui/TrayPictures.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// The seven-segment face for the figures, a fourteen-segment one for the
// captions (seven segments cannot draw every letter); a plain monospace
// face where neither is installed.
QFont segmentFont(const char* family, int points)
{
    // The font is first built from the named family; when the font database does not list that
    // family, it is replaced by the system fixed-width font.
    QFont f(QString::fromLatin1(family), points);
    if (!QFontDatabase::families().contains(QString::fromLatin1(family)))
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size is set again because the fixed-width replacement carries its own point size.
    f.setPointSize(points);
    return f;
}

// Text in the colour's #rrggbb name on a transparent background, so the dark gradient of
// picCrediti shows through every label.
QString colourStyle(const QColor& c)
{
    return QStringLiteral("color: %1; background: transparent;").arg(c.name());
}

} // namespace

fTray::fTray(qint64 campaignId, const TextvaneTexts& texts, QWidget* parent) : QDialog(parent), m_id(campaignId)
{
    setObjectName(QStringLiteral("fTray"));
    // A fixed-size dialog with a title and a close button only; that close button leads to
    // closeEvent, which hides rather than closes.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(317, 188);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    picCrediti = new Rectangle(this);
    picCrediti->setObjectName(QStringLiteral("picCrediti"));
    picCrediti->setGradientColor1(QColor(51, 51, 51));
    picCrediti->setGradientColor2(Qt::black);
    picCrediti->setBorderColor(Qt::black);
    picCrediti->setBorderSize(1);
    layout->addWidget(picCrediti, 1);
    // The grid becomes picCrediti's layout; addRow finds it again through layout(), so it must
    // exist before the four rows are added.
    auto* grid = new QGridLayout(picCrediti);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setVerticalSpacing(0);
    // The index picks both the grid row and the object names in addRow's table; the two reference
    // arguments receive the labels that addRow creates.
    addRow(0, lblDaInviare, txtSmsSelezionati, texts.toSend, QColor(128, 255, 255));
    addRow(1, lblInviati, txtSmsInviati, texts.sent, QColor(0, 192, 0));
    addRow(2, lblRimasti, txtSmsRimasti, texts.remaining, QColor(192, 192, 0));
    addRow(3, lblFalliti, txtSmsFalliti, texts.failed, QColor(192, 64, 0));

    PRG = new ProgressLucid(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setFixedHeight(26);
    // A zero-width range until setToSend supplies the number to send.
    PRG->setRange(0, 0);
    layout->addWidget(PRG);
    cmdEnd = new QPushButton(texts.stop, this);
    cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    cmdEnd->setAutoDefault(false);
    layout->addWidget(cmdEnd);
    // The button does not close anything itself; it only emits stopRequested.
    connect(cmdEnd, &QPushButton::clicked, this, &fTray::stopRequested);

    setWindowTitle(texts.caption(m_id, 0));
    setWindowIcon(TrayPictures::icon(0));
    // Without a notification area m_tray stays null, so GoToTray shows the window instead of
    // hiding it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(this);
        // A single click (Trigger) and a double click both bring the window back; other reasons,
        // such as the context menu, are ignored.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger)
                RestoreFromTray();
        });
    }
    PRG->setValue(0);
}

void fTray::addRow(int index, QLabel*& caption, QLabel*& value, const QString& text, const QColor& colour)
{
    // This is the grid the constructor installed on picCrediti, which makes the cast hold.
    auto* grid = static_cast<QGridLayout*>(picCrediti->layout());
    caption = new QLabel(text, picCrediti);
    caption->setFont(segmentFont("DSEG14 Classic", 9));
    caption->setStyleSheet(colourStyle(colour));
    // The unlit segments behind the figure.
    auto* cell = new QWidget(picCrediti);
    auto* stack = new QStackedLayout(cell);
    // StackAll shows every widget of the stack at once instead of one page, so the ghost and the
    // value overlap in one cell.
    stack->setStackingMode(QStackedLayout::StackAll);
    // Ten 8s light every segment of a ten-digit figure in dark grey. Both labels are
    // right-aligned, so a short value such as 42 sits over the ghost's last two digits.
    auto* ghost = new QLabel(QString(10, u'8'), cell);
    ghost->setFont(segmentFont("DSEG7 Classic", 14));
    ghost->setStyleSheet(colourStyle(QColor(48, 48, 48)));
    ghost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value = new QLabel(QStringLiteral("0"), cell);
    value->setFont(segmentFont("DSEG7 Classic", 14));
    value->setStyleSheet(colourStyle(colour));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stack->addWidget(value);
    stack->addWidget(ghost);
    // raise keeps the lit value drawn above the grey ghost.
    value->raise();
    // Indexed by the row number, so index must be 0 to 3; each pair holds the caption's name and
    // then the figure's name.
    const char* names[][2] = {{"lblDaInviare", "txtSmsSelezionati"},
                              {"lblInviati", "txtSmsInviati"},
                              {"lblRimasti", "txtSmsRimasti"},
                              {"lblFalliti", "txtSmsFalliti"}};
    caption->setObjectName(QString::fromLatin1(names[index][0]));
    value->setObjectName(QString::fromLatin1(names[index][1]));
    grid->addWidget(caption, index, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(cell, index, 1);
    // Column 1 takes all spare width, so the right-aligned figures reach the right edge while the
    // captions keep their natural width.
    grid->setColumnStretch(1, 1);
}

void fTray::setToSend(qint64 n)
{
    // m_toSend feeds currentPicture's percentage. Remaining starts equal to the number to send,
    // and the bar restarts at 0 with that number as its maximum.
    m_toSend = n;
    txtSmsSelezionati->setText(QString::number(n));
    txtSmsRimasti->setText(QString::number(n));
    PRG->setRange(0, static_cast<double>(n));
    PRG->setValue(0);
}

void fTray::setCounters(qint64 sent, qint64 failed, qint64 remaining)
{
    m_sent = sent;
    m_failed = failed;
    txtSmsInviati->setText(QString::number(sent));
    txtSmsFalliti->setText(QString::number(failed));
    txtSmsRimasti->setText(QString::number(remaining));
    // The bar shows sent plus failed, capped at the maximum so counts past the number to send do
    // not overrun it.
    PRG->setValue(std::min(static_cast<double>(sent + failed), PRG->maximum()));
    const int picture = currentPicture();
    // The icon is rebuilt only when the picture index changes. m_trayPicture starts at -1, which
    // no index from 0 to 16 equals.
    if (m_tray && picture != m_trayPicture) {
        m_trayPicture = picture;
        m_tray->setIcon(TrayPictures::icon(picture));
    }
    // The tool tip follows the caption, which setPercent may have changed since the last update.
    if (m_tray)
        m_tray->setToolTip(windowTitle());
}

void fTray::setPercent(double percent, const TextvaneTexts& texts)
{
    // With unknown texts the constructor's caption stays. Otherwise the percent is truncated, so
    // 99.9 shows as 99.
    if (texts.known)
        setWindowTitle(texts.caption(m_id, static_cast<int>(percent)));
}

int fTray::currentPicture() const
{
    // The share done is (sent + failed) over the number to send, and 0 when there is nothing to
    // send. For example, 40 to send with 9 sent and 1 failed gives 25 percent; 16/100 × 25 = 4, so
    // picture 4 has four green columns.
    const double percent =
        m_toSend > 0 ? 100.0 / static_cast<double>(m_toSend) * static_cast<double>(m_sent + m_failed) : 0.0;
    return TrayPictures::indexFor(percent);
}

void fTray::GoToTray()
{
    if (!m_tray) {
        // No notification area: the window is the only sign of the run.
        show();
        return;
    }
    // Picture, tool tip and both icons are refreshed before the tray icon appears, so its first
    // showing reflects the current counters rather than picture 0.
    m_trayPicture = currentPicture();
    m_tray->setToolTip(windowTitle());
    m_tray->setIcon(TrayPictures::icon(m_trayPicture));
    setWindowIcon(TrayPictures::icon(m_trayPicture));
    m_tray->show();
    // hide leaves the dialog alive; RestoreFromTray shows it again.
    hide();
}

void fTray::RestoreFromTray()
{
    show();
    // raise and activateWindow bring the window in front of others and give it focus.
    raise();
    activateWindow();
}

void fTray::closeForGood()
{
    // m_closing must be set before close() so that closeEvent accepts instead of hiding. The tray
    // icon is hidden so it does not outlive the window.
    m_closing = true;
    if (m_tray)
        m_tray->hide();
    close();
    // The signal comes after close(), so its receivers see the window already closed.
    emit closedForGood();
}

void fTray::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Any close that is not closeForGood, such as the title-bar button, is refused and becomes
    // GoToTray.
    event->ignore();
    GoToTray();
}
