/*
 * Draws the history windows' small pictures with QPainter on a transparent square pixmap; every
 * coordinate and pen width is a fraction of size, so one call serves any size.
 */
#include "main/history/ui/HistoryIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace HistoryIcons {

QPixmap pixmap(Kind kind, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Antialiasing keeps the thin strokes smooth at small sizes; e.g. at 32 pixels the face's pen
    // is 0.07 * 32 = 2.24 pixels wide.
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QColor blue(36, 84, 150);
    switch (kind) {
    case Kind::History: {
        p.setPen(QPen(blue, s * 0.07));
        p.setBrush(QColor(230, 238, 250));
        p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        p.setPen(QPen(blue, s * 0.08, Qt::SolidLine, Qt::RoundCap));
        // One hand from the centre upwards and a shorter one towards the lower right.
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.24));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.68, s * 0.6));
        break;
    }
    case Kind::Details: {
        const QRectF body(s * 0.08, s * 0.22, s * 0.84, s * 0.56);
        p.setPen(QPen(blue, s * 0.06));
        p.setBrush(QColor(230, 238, 250));
        p.drawRect(body);
        QPainterPath flap;
        flap.moveTo(body.topLeft());
        // The flap's tip reaches 55% of the body height below its top edge.
        flap.lineTo(body.center().x(), body.top() + body.height() * 0.55);
        flap.lineTo(body.topRight());
        p.setBrush(Qt::NoBrush);
        p.drawPath(flap);
        break;
    }
    case Kind::Centre: {
        p.setPen(QPen(blue, s * 0.06));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));
        // Four ticks run from near the edges to 0.14 of size from the centre, crossing the ring,
        // around a filled centre dot.
        p.drawLine(QPointF(s * 0.5, s * 0.08), QPointF(s * 0.5, s * 0.36));
        p.drawLine(QPointF(s * 0.5, s * 0.64), QPointF(s * 0.5, s * 0.92));
        p.drawLine(QPointF(s * 0.08, s * 0.5), QPointF(s * 0.36, s * 0.5));
        p.drawLine(QPointF(s * 0.64, s * 0.5), QPointF(s * 0.92, s * 0.5));
        p.setBrush(blue);
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.05, s * 0.05);
        break;
    }
    }
    return pm;
}

} // namespace HistoryIcons
