/*
 * Makes the world map picture and paints reader squares on it, each square coloured and labelled
 * according to its count's band. worldMap supplies the base image, drawCells places each cell
 * through the map geometry, and DrawBox fills and labels one square.
 */
#include "main/history/ui/MapPainter.h"

#include "platform/Paths.h"

#include <QFontMetrics>
#include <QPainter>

namespace MapPainter {

QImage worldMap()
{
    QImage map(platform::Paths::programFolder() + QStringLiteral("Images/WorldMap.png"));
    if (map.isNull()) {
        // The program folder lacks the picture: a plain sea with the grid,
        // so the squares still land where they belong.
        map = QImage(2000, 864, QImage::Format_RGB32);
        map.fill(Qt::white);
        QPainter p(&map);
        p.setPen(QColor(214, 220, 230));
        const ReaderMap::Geometry g(map.width(), map.height());
        for (int lon = -180; lon <= 180; lon += 10)
            p.drawLine(g.x(lon), 0, g.x(lon), map.height());
        for (int lat = 90; lat >= -60; lat -= 10)
            p.drawLine(0, g.y(lat), map.width(), g.y(lat));
    }
    // Every result, loaded or fallback, has the same pixel format for painting and saving.
    return map.convertToFormat(QImage::Format_RGB32);
}

namespace {

QColor swatch(ReaderMap::Swatch s)
{
    switch (s) {
    case ReaderMap::Swatch::Green:
        return QColor(0, 176, 0);
    case ReaderMap::Swatch::Yellow:
        return QColor(255, 214, 0);
    case ReaderMap::Swatch::Red:
        return QColor(224, 0, 0);
    case ReaderMap::Swatch::Black:
        return QColor(0, 0, 0);
    }
    // Only reached with a value outside the enumeration.
    return Qt::black;
}

} // namespace

void DrawBox(QPainter& painter, const QRect& box, double count)
{
    const ReaderMap::Band b = ReaderMap::band(count);
    painter.save();
    // The band's opacity runs 0 to 255; it is restored before the text so the label draws fully
    // opaque.
    painter.setOpacity(b.opacity / 255.0);
    painter.fillRect(box, swatch(b.swatch));
    painter.restore();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(b.red, b.green, b.blue));
    const QFontMetrics fm(font);
    const int tw = fm.horizontalAdvance(b.text);
    const int th = fm.height();
    // Starts centred in the square; a wider text is not clipped on the left.
    const QRect textBox(qRound((box.width() - tw) / 2.0) + box.left(), qRound((box.height() - th) / 2.0) + box.top(),
                        std::max(tw, box.width()), std::max(th, box.height()));
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, b.text);
}

void drawCells(QImage& picture, const QList<ReaderMap::Cell>& cells)
{
    const ReaderMap::Geometry g(picture.width(), picture.height());
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const ReaderMap::Cell& c : cells) {
        // Cells with no readers leave the map untouched.
        if (c.count <= 0)
            continue;
        DrawBox(p, g.cellRect(double(c.west), double(c.north)), double(c.count));
    }
}

} // namespace MapPainter
