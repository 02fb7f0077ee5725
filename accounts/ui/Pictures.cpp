/*
 * Draws every icon of the account program with QPainter on transparent square pixmaps, so no image
 * files are read. canvas, letter, badge, envelope and folder are private building blocks that the
 * public functions combine. tab adds a plus badge or a curved arrow on top of an envelope. Colours
 * and coordinates are fixed in code, and several shapes scale with the size passed.
 */
#include "accounts/ui/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ledgeron::Pictures {

namespace {

QPixmap canvas(int size)
{
    // A new QPixmap's contents are undefined, so filling it with transparency keeps the area
    // outside each shape see-through.
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

void letter(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, const QColor& colour)
{
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

QPixmap badge(int size, const QColor& colour, const QString& text)
{
    QPixmap p = canvas(size);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The rectangle is inset half a pixel and its corners round by size / 5. For 16 that gives a
    // 3.2-pixel radius and, by integer division, a 10-pixel letter.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    letter(painter, QRectF(0, 0, size, size), text, size * 2 / 3, Qt::white);
    return p;
}

QPixmap envelope(int size, const QColor& colour)
{
    QPixmap p = canvas(size);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body runs from 22% to 78% of the height, 5.28 to 18.72 for 24, and the two flap lines
    // meet one pixel below its centre.
    const QRectF body(1.5, size * 0.22, size - 3, size * 0.56);
    painter.setPen(QPen(colour.darker(140), 1.2));
    painter.setBrush(colour.lighter(170));
    painter.drawRect(body);
    painter.drawLine(body.topLeft(), QPointF(body.center().x(), body.center().y() + 1));
    painter.drawLine(body.topRight(), QPointF(body.center().x(), body.center().y() + 1));
    return p;
}

QPixmap folder(int size, const QColor& colour)
{
    QPixmap p = canvas(size);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour);
    QPainterPath path;
    // The tab's corner points are fixed whatever the size; only the right and bottom edges follow
    // it.
    path.moveTo(1, 4);
    path.lineTo(6, 4);
    path.lineTo(7.5, 5.5);
    path.lineTo(size - 1, 5.5);
    path.lineTo(size - 1, size - 2);
    path.lineTo(1, size - 2);
    path.closeSubpath();
    painter.drawPath(path);
    return p;
}

} // namespace

QPixmap testState(int state)
{
    QPixmap p = canvas(24);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case 0:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(33, 110, 205));
        painter.drawEllipse(QRectF(2, 2, 20, 20));
        letter(painter, QRectF(2, 2, 20, 20), QStringLiteral("?"), 15, Qt::white);
        break;
    case 1: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(46, 160, 67));
        painter.drawEllipse(QRectF(2, 2, 20, 20));
        QPen pen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
        break;
    }
    case 2: {
        painter.setPen(QPen(QColor(190, 100, 0), 1.2));
        painter.setBrush(QColor(245, 150, 30));
        painter.drawPolygon(QPolygonF({QPointF(12, 2.5), QPointF(22, 21), QPointF(2, 21)}));
        letter(painter, QRectF(2, 7, 20, 14), QStringLiteral("!"), 13, Qt::white);
        break;
    }
    default:
        return {};
    }
    return p;
}

QIcon tab(int index)
{
    switch (index) {
    case 0:
        return QIcon(envelope(24, QColor(36, 84, 150)));
    // Index 1 adds a filled circle with a plus at the bottom-right corner, 14 to 24 across and 13
    // to 23 down.
    case 1: {
        QPixmap p = envelope(24, QColor(46, 140, 70));
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(46, 140, 70));
        painter.drawEllipse(QRectF(14, 13, 10, 10));
        letter(painter, QRectF(14, 13, 10, 10), QStringLiteral("+"), 10, Qt::white);
        return QIcon(p);
    }
    // Every index other than 0 and 1 gets the curved arrow. drawArc counts angles in sixteenths of
    // a degree, so this is a 270-degree arc from the top, with a short stroke from 17, 12 as its
    // head.
    default: {
        QPixmap p = envelope(24, QColor(200, 90, 30));
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 90, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(12, 12, 10, 10), 90 * 16, 270 * 16);
        painter.drawLine(QPointF(17, 12), QPointF(14.5, 10));
        return QIcon(p);
    }
    }
}

QIcon provider(const QString& name)
{
    static const struct
    {
        const char* name;
        QRgb colour;
    } colours[] = {{"Sendora", 0xff2d6cb5}, {"Gmail", 0xffd93025},  {"Hotmail", 0xff0a64c8}, {"Yahoo", 0xff6001d2},
                   {"Alice", 0xff0050a0},   {"Libero", 0xff1a8f3c}, {"FastWeb", 0xffd7a100}};
    QColor colour(Qt::darkGray);
    // The match is exact and case-sensitive. A name not in the table keeps dark grey, and the
    // badge shows the name's first character, or nothing for an empty name.
    for (const auto& c : colours) {
        if (name == QLatin1String(c.name))
            colour = QColor::fromRgb(c.colour);
    }
    return QIcon(badge(16, colour, name.left(1)));
}

QIcon groupImage(int id)
{
    // Id 1 gets a lettered badge, 4 a green folder, and every other id the yellow folder.
    switch (id) {
    case 1:
        return QIcon(badge(16, QColor(36, 84, 150), QStringLiteral("D")));
    case 4:
        return QIcon(folder(16, QColor(120, 200, 120)));
    default:
        return QIcon(folder(16, QColor(240, 200, 90)));
    }
}

QIcon program(int size)
{
    QPixmap p = canvas(size);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(36, 84, 150));
    // The square is inset by 4% on each side with corners of size / 6. At the default 48 that is a
    // 1.92-pixel margin, an 8-pixel radius and a 32-pixel letter.
    painter.drawRoundedRect(QRectF(size * 0.04, size * 0.04, size * 0.92, size * 0.92), size / 6.0, size / 6.0);
    letter(painter, QRectF(0, 0, size, size), QStringLiteral("L"), size * 2 / 3, Qt::white);
    return QIcon(p);
}

QIcon backup()
{
    QPixmap p = canvas(32);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(36, 84, 150), 1.5));
    painter.setBrush(QColor(220, 232, 248));
    painter.drawRoundedRect(QRectF(5, 3, 22, 26), 3, 3);
    // backup and restore share the document shape and differ only in arrow colour and direction:
    // here the head points down to y 22.
    painter.setPen(QPen(QColor(46, 140, 70), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(16, 9), QPointF(16, 22));
    painter.drawPolyline(QPolygonF({QPointF(11, 17), QPointF(16, 22), QPointF(21, 17)}));
    return QIcon(p);
}

QIcon restore()
{
    QPixmap p = canvas(32);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(36, 84, 150), 1.5));
    painter.setBrush(QColor(220, 232, 248));
    painter.drawRoundedRect(QRectF(5, 3, 22, 26), 3, 3);
    painter.setPen(QPen(QColor(200, 90, 30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The line runs up to y 9 and the head sits there, the reverse of backup.
    painter.drawLine(QPointF(16, 22), QPointF(16, 9));
    painter.drawPolyline(QPolygonF({QPointF(11, 14), QPointF(16, 9), QPointF(21, 14)}));
    return QIcon(p);
}

QIcon closeMark()
{
    QPixmap p = canvas(12);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
    painter.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
    return QIcon(p);
}

} // namespace ledgeron::Pictures
