/*
 * Draws the social-link icons with QPainter and writes them to a folder. render() splits a design
 * number 1–20 into an outline shape and a colouring, fills the outline with the network's colour
 * in that colouring, and draws the network's mark on top in an ink the colouring chose.
 * provision() walks every network, design and size that SocialLinks lists. For each one it renders
 * and saves only the files not already present: a JPEG on white and a PNG on transparent.
 */
#include "editor/ui/SocialIconArt.h"

#include "editor/SocialLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace SocialIconArt {

namespace {

// The fill colour of a network. Indices outside 0..8 are clamped to the nearest end, so -1 gets
// the first colour and 12 the last.
QColor brand(int network)
{
    static const QColor colours[] = {QColor(0x3B, 0x59, 0x98), QColor(0x1D, 0xA1, 0xF2), QColor(0xDD, 0x4B, 0x39),
                                     QColor(0x00, 0x77, 0xB5), QColor(0xE6, 0x21, 0x17), QColor(0xF4, 0x0A, 0x7E),
                                     QColor(0x35, 0x46, 0x5C), QColor(0x1A, 0xB7, 0xEA), QColor(0x30, 0x30, 0x30)};
    return colours[std::clamp(network, 0, 8)];
}

// The outline of one icon inside r: 0 is an ellipse, 1 a rounded rectangle with 20% corners, 2 a
// plain rectangle, 3 a rounded rectangle with 42% corners, and any other value an octagon. The
// octagon's corners are cut 29% of the width in from each side, so for a 100-wide square its top
// edge runs from 29 to 71.
QPainterPath outline(int shape, const QRectF& r)
{
    QPainterPath p;
    switch (shape) {
    case 0:
        p.addEllipse(r);
        break;
    case 1:
        p.addRoundedRect(r, r.width() * 0.2, r.height() * 0.2);
        break;
    case 2:
        p.addRect(r);
        break;
    case 3:
        p.addRoundedRect(r, r.width() * 0.42, r.height() * 0.42);
        break;
    default: {
        const double c = r.width() * 0.29;
        QPolygonF o;
        o << QPointF(r.left() + c, r.top()) << QPointF(r.right() - c, r.top()) << QPointF(r.right(), r.top() + c)
          << QPointF(r.right(), r.bottom() - c) << QPointF(r.right() - c, r.bottom())
          << QPointF(r.left() + c, r.bottom()) << QPointF(r.left(), r.bottom() - c) << QPointF(r.left(), r.top() + c);
        p.addPolygon(o);
        p.closeSubpath();
        break;
    }
    }
    return p;
}

// Draws the mark in ink inside r, scaled by r's width s. Networks 4 and 5 are drawn as shapes;
// every other index picks a string from letters and draws it bold. Two or more characters get 46%
// of s and one character 62%, never under 6 pixels: at s = 40 a two-letter mark is 18 pixels and a
// one-letter mark 24.
void drawMark(QPainter& g, int network, const QRectF& r, const QColor& ink)
{
    const double s = r.width();
    g.setPen(Qt::NoPen);
    g.setBrush(ink);
    if (network == 4) { // a play button
        QPolygonF t;
        t << QPointF(r.left() + s * 0.36, r.top() + s * 0.28) << QPointF(r.left() + s * 0.36, r.top() + s * 0.72)
          << QPointF(r.left() + s * 0.74, r.top() + s * 0.5);
        g.drawPolygon(t);
        return;
    }
    if (network == 5) { // two dots
        g.setBrush(ink);
        g.drawEllipse(QPointF(r.left() + s * 0.33, r.center().y()), s * 0.15, s * 0.15);
        QColor second = ink;
        // The second dot is the same ink at alpha 150 of 255, so it reads paler than the first.
        second.setAlpha(150);
        g.setBrush(second);
        g.drawEllipse(QPointF(r.left() + s * 0.67, r.center().y()), s * 0.15, s * 0.15);
        return;
    }
    static const char* const letters[] = {"f", "t", "g+", "in", "", "", "t", "v", "my"};
    const QString text = QString::fromLatin1(letters[network]);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(6, int(s * (text.size() > 1 ? 0.46 : 0.62))));
    g.setFont(f);
    g.setPen(ink);
    g.drawText(r, Qt::AlignCenter, text);
}

} // namespace

QImage render(int network, int design, int size, bool transparent)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(transparent ? Qt::transparent : Qt::white);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    // Designs outside 1..20 are clamped. d = 0..19 splits into shape d % 5 and colouring d / 5, so
    // design 13 gives d = 12, shape 2 (rectangle) and colouring 2 (dark fill).
    const int d = std::clamp(design, 1, 20) - 1;
    const int shape = d % 5;
    const int colouring = d / 5;
    // A margin of 3% of the size, at least half a pixel, keeps the antialiased edge inside the
    // image: at size 32 it is 0.96, leaving a 30.08-pixel square.
    const double m = std::max(0.5, size * 0.03);
    const QRectF r(m, m, size - 2 * m, size - 2 * m);
    const QPainterPath path = outline(shape, r);
    const QColor c = brand(network);
    QColor ink = Qt::white;
    switch (colouring) {
    case 0:
        g.fillPath(path, c);
        break;
    case 1:
        g.fillPath(path, Qt::white);
        // The border is drawn on an outline inset by a further 3%, so half of the 6% pen does not
        // cross r; the mark then takes the network colour on white.
        g.setPen(QPen(c, std::max(1.0, size * 0.06)));
        g.drawPath(outline(shape, r.adjusted(size * 0.03, size * 0.03, -size * 0.03, -size * 0.03)));
        ink = c;
        break;
    case 2:
        g.fillPath(path, QColor(0x3A, 0x3A, 0x3A));
        // On the dark grey fill, a network colour with lightness under 60 would vanish, so its
        // mark is drawn light grey instead; lighter colours are brightened by 15%.
        ink = c.lightness() < 60 ? QColor(0xE0, 0xE0, 0xE0) : c.lighter(115);
        break;
    default: {
        // Colouring 3 is a vertical gradient from the colour 150% lighter at the top to 120%
        // darker at the bottom. A translucent white ellipse over the upper part, clipped to the
        // outline, adds a gloss; save/restore keeps that clip from reaching the mark.
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, c.lighter(150));
        grad.setColorAt(1, c.darker(120));
        g.fillPath(path, grad);
        QPainterPath gloss;
        gloss.addEllipse(
            QRectF(r.left() - r.width() * 0.2, r.top() - r.height() * 0.55, r.width() * 1.4, r.height() * 0.95));
        g.save();
        g.setClipPath(path);
        g.fillPath(gloss, QColor(255, 255, 255, 55));
        g.restore();
        break;
    }
    }
    drawMark(g, network, r, ink);
    g.end();
    return img;
}

int provision(const QString& given)
{
    // A trailing slash is added so names can be appended. If the folder cannot be created, nothing
    // is written and 0 is returned.
    const QString folder = given.endsWith(u'/') ? given : given + u'/';
    if (!QDir().mkpath(folder))
        return 0;
    int written = 0;
    for (int n = 0; n < SocialLinks::networks().size(); ++n)
        for (int design = 1; design <= SocialLinks::Designs; ++design)
            for (const QString& size : SocialLinks::sizes()) {
                // The pixel size is the number in the first two characters of the size name: a
                // name starting "48" renders at 48 pixels.
                const int px = size.left(2).toInt();
                const QString jpg = folder + SocialLinks::iconName(design, size, n, QStringLiteral("jpg"));
                const QString png = folder + SocialLinks::iconName(design, size, n, QStringLiteral("png"));
                // Existing files are left untouched, so a second run writes nothing. The JPEG is
                // flattened to RGB32 on white and saved at quality 92, and each file counts only
                // when its save succeeds.
                if (!QFileInfo::exists(jpg) &&
                    render(n, design, px, false).convertToFormat(QImage::Format_RGB32).save(jpg, "JPG", 92))
                    ++written;
                if (!QFileInfo::exists(png) && render(n, design, px, true).save(png, "PNG"))
                    ++written;
            }
    return written;
}

} // namespace SocialIconArt
