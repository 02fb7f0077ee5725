#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

class QLabel;
class Rectangle;

// The map of one mailing's readers: the world picture with a square per
// 10-degree cell that holds reads and the mailing's totals. Loaded for each
// opening (the opener sets IdHistory and the five counts, then calls
// Form_Load); the map pans with the mouse, the icon re-centres it, Esc closes.
class frmMaps : public QDialog
{
    Q_OBJECT
public:
    explicit frmMaps(QWidget* parent = nullptr);

    double IdHistory = 0;
    double nDestTotali = 0;
    double nDestInviati = 0;
    double nDestFalliti = 0;
    double nDestRimasti = 0;
    double nDestLetti = 0;
    double nDestGeoLocalizzati = 0;

    void Form_Load();
    // Draws the cells of a mailing (-1: IdHistory) onto a picture, sets the
    // located reads and the value labels. A missing detail database draws
    // nothing and leaves the labels as they are.
    void SetMapPoints(QImage& picture, double yIdHistory = -1);

    QImage picture() const { return m_picture; }
    QLabel* mapLabel() const { return picMaps; }
    QString valueText(const char* name) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutMap();
    void keepCovered();

    QImage m_picture;
    QPoint m_down;
    QLabel* picMaps;
    QLabel* picIcon;
    Rectangle* rctDest;
};
