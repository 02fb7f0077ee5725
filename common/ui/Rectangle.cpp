/*
 * Paints a panel in layers: the back colour, a vertical gradient from gradientColor1 to
 * gradientColor2, an optional white gloss band, then the border. Every setter stores its value and
 * schedules a repaint.
 */
#include "common/ui/Rectangle.h"

#include <QLinearGradient>
#include <QPainter>

Rectangle::Rectangle(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Rectangle"));
    setAutoFillBackground(false);
}

void Rectangle::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void Rectangle::setGradientColor1(const QColor& color)
{
    m_gradient1 = color;
    update();
}

void Rectangle::setGradientColor2(const QColor& color)
{
    m_gradient2 = color;
    update();
}

void Rectangle::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void Rectangle::setBorderSize(int size)
{
    // Negative sizes become 0. Contents margins equal to the border keep child controls and
    // layouts from covering it.
    m_borderSize = std::max(0, size);
    setContentsMargins(m_borderSize, m_borderSize, m_borderSize, m_borderSize);
    update();
}

void Rectangle::setLucido(bool on)
{
    m_lucido = on;
    update();
}

void Rectangle::Refresh()
{
    updateGeometry();
    update();
}

void Rectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_backColor);
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0.0, m_gradient1);
    gradient.setColorAt(1.0, m_gradient2);
    // The gradient is painted over the back colour, which shows through only where the gradient
    // colours are translucent.
    painter.fillRect(area, gradient);
    if (m_lucido) {
        QColor gloss(255, 255, 255, 70);
        painter.fillRect(QRect(area.left(), area.top(), area.width(), area.height() / 2), gloss);
    }
    if (m_borderSize > 0) {
        QPen pen(m_borderColor);
        pen.setWidth(m_borderSize);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so the rectangle is inset to keep the whole border
        // inside the panel: size 3 gives half 1, an inset of 1 at top and left and 2 at bottom and
        // right.
        const int half = m_borderSize / 2;
        painter.drawRect(area.adjusted(half, half, -(m_borderSize - half), -(m_borderSize - half)));
    }
}
