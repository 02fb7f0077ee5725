#include "smssender/ui/TrayPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TrayPictures {

QPixmap picture(int n)
{
    n = std::clamp(n, 0, Size);
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The envelope above the strip.
    const QRect body(0, 2, Size - 1, 9);
    p.setPen(QColor(60, 72, 96));
    p.setBrush(QColor(250, 246, 232));
    p.drawRect(body);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawLine(body.topLeft(), QPoint(body.center().x(), body.center().y() + 1));
    p.drawLine(body.topRight(), QPoint(body.center().x() + 1, body.center().y() + 1));
    p.end();
    // The strip: the bottom three rows, one column per sixteenth done.
    for (int x = 0; x < Size; ++x) {
        const QRgb colour = x < n ? qRgb(0, 176, 0) : qRgb(48, 48, 48);
        for (int y = Size - 3; y < Size; ++y)
            image.setPixel(x, y, colour);
    }
    return QPixmap::fromImage(image);
}

QIcon icon(int n)
{
    return QIcon(picture(n));
}

int indexFor(double percent)
{
    // nearbyint rounds halves to the even neighbour (the default rounding).
    const double index = std::nearbyint(16.0 / 100.0 * percent);
    return std::clamp(static_cast<int>(index), 0, Size);
}

} // namespace TrayPictures
