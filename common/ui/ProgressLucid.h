#pragma once

#include <QColor>
#include <QWidget>

// Progress bar with a glossy tube look. Minimum, maximum and value are
// doubles; callers set the range, then the value as the work goes on, and may
// read the value back to add to it.
class ProgressLucid : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressLucid(QWidget* parent = nullptr);

    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    double value() const { return m_value; }
    // A range with max < min is refused (false). The value is pulled into a
    // new range.
    bool setRange(double min, double max);
    bool setMinimum(double min);
    bool setMaximum(double max);
    // A value outside [minimum, maximum] or not a number is refused (false)
    // and the bar keeps its value.
    bool setValue(double value);
    // Share of the bar filled, 0..1.
    double fraction() const;

    QColor barColor() const { return m_barColor; }
    void setBarColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor tubeColor() const { return m_tubeColor; }
    void setTubeColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    QColor m_barColor{79, 129, 189};
    QColor m_borderColor{160, 160, 160};
    QColor m_tubeColor{240, 240, 240};
};
