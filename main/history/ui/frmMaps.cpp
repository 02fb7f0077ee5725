/*
 * Shows one mailing's readers on a world picture, with six totals in a panel at the lower left.
 * The constructor builds the picture label, the centre icon and a six-by-two grid of labels named
 * from Rows. Form_Load fills the captions, then SetMapPoints opens the mailing's detail database,
 * paints its reader cells onto m_picture and writes the counts, after which the painted picture is
 * put back on the label. layoutMap centres the picture and pins the icon and panel to the corners
 * on every resize and showing. The event filter pans the picture by the drag between press and
 * release, and keepCovered stops the pan from uncovering the dialog.
 */
#include "main/history/ui/frmMaps.h"

#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"
#include "main/frame/ConfirmedActions.h"
#include "main/frame/PostmireContext.h"
#include "main/history/ReaderMap.h"
#include "main/history/ui/HistoryIcons.h"
#include "main/history/ui/MapPainter.h"
#include "main/language/bVAR.h"
#include "platform/Database.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUuid>

namespace {

// Object-name stems of the six panel rows, in display order. Each row has a caption label
// "<stem>(0)" and a value label "<stem>(1)", which Form_Load, SetMapPoints and valueText find
// again by name.
const char* const Rows[] = {"lblDestTot", "lblDestInv", "lblDestFal", "lblDestSos", "lblDestLet", "lblDestGeo"};

} // namespace

frmMaps::frmMaps(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMaps"));
    setWindowTitle(QStringLiteral("Maps"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // The picture is kept as an image so SetMapPoints can paint on it. The label only shows a
    // pixmap made from it, so after painting the pixmap must be set again, as Form_Load does.
    m_picture = MapPainter::worldMap();

    picMaps = new QLabel(this);
    picMaps->setObjectName(QStringLiteral("picMaps"));
    picMaps->setPixmap(QPixmap::fromImage(m_picture));
    picMaps->resize(m_picture.size());
    picMaps->setCursor(Qt::OpenHandCursor);
    // Both labels send their mouse events through eventFilter: the picture for dragging, the icon
    // for re-centring.
    picMaps->installEventFilter(this);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFixedSize(56, 56);
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(HistoryIcons::pixmap(HistoryIcons::Kind::Centre, 44));
    picIcon->setStyleSheet(QStringLiteral("QLabel { background: rgba(255,255,255,200); border: 1px solid #a0a0a0; }"));
    picIcon->setCursor(Qt::PointingHandCursor);
    picIcon->setToolTip(QStringLiteral("Center"));
    picIcon->installEventFilter(this);

    rctDest = new Rectangle(this);
    rctDest->setObjectName(QStringLiteral("rctDest"));
    rctDest->setBorderColor(QColor::fromRgb(0xAF, 0xD3, 0xF3));
    rctDest->setBorderSize(1);
    rctDest->setBackColor(QColor(0xE0, 0xE0, 0xE0));
    rctDest->setGradientColor1(QColor(0xE0, 0xE0, 0xE0));
    rctDest->setGradientColor2(QColor(0xFF, 0xFF, 0xFF));
    auto* grid = new QGridLayout(rctDest);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(16);
    // Column 0 holds the caption; column 1 holds the number, right-aligned and bold.
    for (int r = 0; r < 6; ++r) {
        for (int i = 0; i < 2; ++i) {
            auto* l = new QLabel(rctDest);
            // Example: row 2, column 1 is named "lblDestFal(1)".
            l->setObjectName(QString::fromLatin1(Rows[r]) + QStringLiteral("(%1)").arg(i));
            if (i == 1) {
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                QFont b = l->font();
                b.setBold(true);
                l->setFont(b);
            }
            grid->addWidget(l, r, i);
        }
    }
    rctDest->adjustSize();

    setMinimumSize(1200, 600);
    // Capped at the picture's size, so the dialog cannot grow larger than the map it pans over.
    setMaximumSize(m_picture.size());
    resize(1200, 600);
}

QString frmMaps::valueText(const char* name) const
{
    // Returns an empty string when no label has that object name.
    auto* l = findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

void frmMaps::Form_Load()
{
    // Captions in the order of Rows; the two arrays must keep the same order.
    const QString* captions[] = {&bVAR::hysMessTotali,  &bVAR::hysMessInviati, &bVAR::hysMessFalliti,
                                 &bVAR::hysMessRimasti, &bVAR::hysMessLetti,   &bVAR::hysMessGeo};
    for (int r = 0; r < 6; ++r)
        findChild<QLabel*>(QString::fromLatin1(Rows[r]) + QStringLiteral("(0)"))->setText(*captions[r]);
    // Laid out both before and after drawing, because adjustSize may change the panel's height
    // once the values are written, and layoutMap pins the panel by its height.
    layoutMap();
    SetMapPoints(m_picture, -1);
    picMaps->setPixmap(QPixmap::fromImage(m_picture));
    rctDest->adjustSize();
    layoutMap();
}

void frmMaps::SetMapPoints(QImage& picture, double yIdHistory)
{
    // -1 selects the mailing the opener set in IdHistory; any other value names a mailing
    // directly.
    const qint64 id = qint64(yIdHistory == -1 ? IdHistory : yIdHistory);
    const QString path = ConfirmedActions::detailDatabasePath(PostmireContext::instance().PATH_HISTORY, id);
    if (!QFileInfo(path).isFile())
        return;
    // Each call uses a fresh connection name, so it cannot reuse or collide with another
    // connection open on the same file.
    const QString conn = QStringLiteral("map-") + QUuid::createUuid().toString(QUuid::Id128);
    QList<ReaderMap::Cell> cells;
    QString error;
    try {
        const QSqlDatabase db = platform::Database::openExisting(path, conn);
        cells = ReaderMap::cells(db);
    } catch (const platform::DatabaseError& e) {
        error = e.text();
    }
    // Closed after the try block whether reading succeeded or threw, once the QSqlDatabase handle
    // inside it has gone out of scope.
    platform::Database::close(conn);
    if (!error.isEmpty()) {
        bMessage::ShowError(QStringLiteral("frmMaps"), QStringLiteral("SetMapPoints()"), 0, 0, error);
        return;
    }
    // The located count comes from the cells; the other five counts are the values the opener set.
    nDestGeoLocalizzati = double(ReaderMap::located(cells));
    MapPainter::drawCells(picture, cells);
    const QLocale locale;
    const double values[] = {nDestTotali, nDestInviati, nDestFalliti, nDestRimasti, nDestLetti, nDestGeoLocalizzati};
    // Counts are held as doubles; each is rounded and shown with the locale's digit grouping, e.g.
    // 12345.0 shows as "12,345" in an English locale.
    for (int r = 0; r < 6; ++r)
        findChild<QLabel*>(QString::fromLatin1(Rows[r]) + QStringLiteral("(1)"))
            ->setText(locale.toString(qint64(std::llround(values[r]))));
}

void frmMaps::layoutMap()
{
    // Centred: equal parts cut off on both sides when the picture is larger.
    picMaps->resize(picMaps->pixmap().size());
    // Example: a picture 2000 pixels wide in a dialog 1200 wide is placed at x = -400.
    picMaps->move((width() - picMaps->width()) / 2, (height() - picMaps->height()) / 2);
    picIcon->move(width() - picIcon->width() - 5, height() - picIcon->height() - 5);
    rctDest->move(5, height() - rctDest->height() - 5);
    // Raised so the icon and panel stay above the picture after it moves.
    picIcon->raise();
    rctDest->raise();
}

void frmMaps::keepCovered()
{
    // Clamps the pan. The left and top edges may not move past 0, and the right and bottom edges
    // may not come inside the dialog. Example: width 1200, picture 2000 wide, dragged to x = -900:
    // 1200 > -900 + 2000 = 1100, so x becomes -800.
    QPoint p = picMaps->pos();
    if (p.x() > 0)
        p.setX(0);
    if (width() > p.x() + picMaps->width())
        p.setX(width() - picMaps->width());
    if (p.y() > 0)
        p.setY(0);
    if (height() > p.y() + picMaps->height())
        p.setY(height() - picMaps->height());
    picMaps->move(p);
}

void frmMaps::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutMap();
}

void frmMaps::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    layoutMap();
}

bool frmMaps::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picMaps) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Only the press position is stored; the picture moves once, on release, by the whole
            // drag.
            m_down = static_cast<QMouseEvent*>(event)->position().toPoint();
            picMaps->setCursor(Qt::ClosedHandCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint up = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Example: press at (100,100) and release at (160,90) move the picture by (+60,-10).
            picMaps->move(picMaps->pos() - (m_down - up));
            keepCovered();
            picMaps->setCursor(Qt::OpenHandCursor);
        }
    } else if (watched == picIcon && event->type() == QEvent::MouseButtonRelease) {
        // Clicking the icon re-centres the map, undoing any pan.
        layoutMap();
    }
    // The events are passed on to the base filter, so the labels still receive them.
    return QDialog::eventFilter(watched, event);
}
