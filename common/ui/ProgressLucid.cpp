/*
 * Keeps a double range and value for a glossy progress bar and paints it. The setters keep minimum
 * ≤ value ≤ maximum, emit valueChanged only when the value really moves, and schedule a repaint;
 * paintEvent takes the filled share from fraction.
 */
#include "common/ui/ProgressLucid.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

ProgressLucid::ProgressLucid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressLucid"));
}

bool ProgressLucid::setRange(double min, double max)
{
    if (std::isnan(min) || std::isnan(max) || max < min)
        return false;
    m_min = min;
    m_max = max;
    // The value is pulled to the edge it crossed: value 80 with a new range of 0 to 50 becomes 50.
    if (m_value < m_min || m_value > m_max) {
        m_value = m_value < m_min ? m_min : m_max;
        emit valueChanged(m_value);
    }
    update();
    return true;
}

bool ProgressLucid::setMinimum(double min)
{
    // Raising the minimum past the maximum drags the maximum along: range 0 to 100 with
    // setMinimum(150) becomes 150 to 150.
    return setRange(min, std::max(min, m_max));
}

bool ProgressLucid::setMaximum(double max)
{
    return setRange(std::min(m_min, max), max);
}

bool ProgressLucid::setValue(double value)
{
    if (std::isnan(value) || value < m_min || value > m_max)
        return false;
    // An unchanged value emits nothing and does not repaint.
    if (value != m_value) {
        m_value = value;
        emit valueChanged(m_value);
        update();
    }
    return true;
}

double ProgressLucid::fraction() const
{
    // An empty range would divide by zero, so it shows as an empty bar.
    if (m_max <= m_min)
        return 0.0;
    return (m_value - m_min) / (m_max - m_min);
}

void ProgressLucid::setBarColor(const QColor& color)
{
    m_barColor = color;
    update();
}

void ProgressLucid::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void ProgressLucid::setTubeColor(const QColor& color)
{
    m_tubeColor = color;
    update();
}

QSize ProgressLucid::sizeHint() const
{
    return {200, 16};
}

void ProgressLucid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the one-pixel antialiased border on pixel centres, so it stays
    // sharp.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(4.0, outer.height() / 2.0);

    // The tube, then the filled part with a light upper half for the gloss.
    QLinearGradient tube(outer.topLeft(), outer.bottomLeft());
    tube.setColorAt(0.0, m_tubeColor.lighter(108));
    tube.setColorAt(1.0, m_tubeColor.darker(104));
    painter.setPen(m_borderColor);
    painter.setBrush(tube);
    painter.drawRoundedRect(outer, radius, radius);

    // The bar sits inside a one-pixel margin on each side: a 200-pixel widget gives an outer width
    // of 199, so half progress fills 197 × 0.5 = 98.5 pixels.
    const qreal width = (outer.width() - 2.0) * fraction();
    if (width > 0.0) {
        const QRectF bar(outer.left() + 1.0, outer.top() + 1.0, width, outer.height() - 2.0);
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0.0, m_barColor.lighter(140));
        fill.setColorAt(0.5, m_barColor);
        fill.setColorAt(1.0, m_barColor.darker(115));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(bar, radius, radius);
    }
}
