#pragma once

#include "main/history/HistoryDashboard.h"

#include <QWidget>

class QLabel;
class ProgressLucid;
class Rectangle;

// The dashboard under the history grid ("PicChart"): four bars with their
// shares (sent, failed, left, read), the five counts and the averages.
class HistoryDashboardPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryDashboardPanel(QWidget* parent = nullptr);

    // Bars and captions of one computation.
    void show(const HistoryDashboard::Figures& figures, const QLocale& locale = QLocale());
    // Colours of the bars, the share captions and the counts.
    void applyColours();

    static QColor sentColour() { return QColor(0, 112, 0); }
    static QColor failedColour() { return QColor(128, 0, 0); }
    static QColor leftColour() { return QColor(128, 128, 0); }
    static QColor readColour() { return QColor(0, 0, 128); }

    ProgressLucid *prgInviati, *prgFalliti, *prgRimasti, *prgLetti;
    QLabel *lblPrgInviati, *lblPrgFalliti, *lblPrgRimasti, *lblPrgLetti;
    QLabel *lblTotali, *lblInviati, *lblFalliti, *lblRimasti, *lblLetti;
    QLabel *lblMb, *lblMbPerMess, *lblTempo, *lblTempoPerMess, *lblKbPerSec;
    Rectangle *rctComplessivi, *Rectangle1;
    QLabel *lblComplessivi, *lblMedie;

protected:
    void paintEvent(QPaintEvent* event) override;
};
