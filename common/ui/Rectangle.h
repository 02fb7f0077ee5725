#pragma once

#include <QColor>
#include <QFrame>

// Decorative panel with a vertical gradient fill and a border, used as header
// and footer band and as frame; it may hold child controls like any panel.
class Rectangle : public QFrame
{
    Q_OBJECT
public:
    explicit Rectangle(QWidget* parent = nullptr);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QColor gradientColor1() const { return m_gradient1; }
    void setGradientColor1(const QColor& color);
    QColor gradientColor2() const { return m_gradient2; }
    void setGradientColor2(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    int borderSize() const { return m_borderSize; }
    void setBorderSize(int size);
    // A glossy light band over the upper half.
    bool lucido() const { return m_lucido; }
    void setLucido(bool on);

    // Redraws the panel at its current size (after callers moved or resized it).
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backColor{Qt::white};
    QColor m_gradient1{250, 250, 250};
    QColor m_gradient2{228, 232, 238};
    QColor m_borderColor{210, 210, 210};
    int m_borderSize = 0;
    bool m_lucido = false;
};
