/*
 * Builds the white dashboard strip under the history grid and fills it from one set of figures.
 * The constructor lays out a bars column and two caption columns in a grid, sized in twips
 * converted to pixels, then calls applyColours() so each bar and its captions share one colour.
 * show() takes its captions from HistoryDashboard::texts() and scales every bar to the total;
 * paintEvent() draws separators from the column headings' positions.
 */
#include "main/history/ui/HistoryDashboardPanel.h"

#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/WidgetSetup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using widgetsetup::named;

// Sizes below are in twips; 15 twips make one pixel, so the 2250-twip strip is 150 pixels high.
constexpr int TwipsPerPixel = 15;

} // namespace

HistoryDashboardPanel::HistoryDashboardPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicChart"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedHeight(2250 / TwipsPerPixel);

    auto label = [this](const char* name, const char* text) {
        return named(new QLabel(QString::fromUtf8(text), this), name);
    };
    auto bar = [this](const char* name) {
        auto* p = named(new ProgressLucid(this), name);
        // Each bar is 270 / 15 = 18 pixels high with a grey border and light tube; its fill colour
        // comes from applyColours().
        p->setFixedHeight(270 / TwipsPerPixel);
        p->setBorderColor(QColor(0xC0, 0xC0, 0xC0));
        p->setTubeColor(QColor(0xF0, 0xF0, 0xF0));
        return p;
    };
    lblPrgInviati = label("lblPrgInviati", "Messaggi inviati:");
    prgInviati = bar("prgInviati");
    lblPrgFalliti = label("lblPrgFalliti", "Messaggi falliti:");
    prgFalliti = bar("prgFalliti");
    lblPrgRimasti = label("lblPrgRimasti", "Messaggi rimasti:");
    prgRimasti = bar("prgRimasti");
    lblPrgLetti = label("lblPrgLetti", "Messaggi letti:");
    prgLetti = bar("prgLetti");

    // Creates a 25-pixel grey band holding a bold label, returns the band and stores the label
    // through out, so one call yields both widgets.
    auto heading = [this](const char* rect, const char* name, const char* text, QLabel** out) {
        auto* r = named(new Rectangle(this), rect);
        r->setBackColor(QColor(0xF4, 0xF4, 0xF4));
        r->setFixedHeight(375 / TwipsPerPixel);
        *out = named(new QLabel(QString::fromUtf8(text), r), name);
        QFont f = (*out)->font();
        f.setBold(true);
        (*out)->setFont(f);
        auto* l = new QHBoxLayout(r);
        l->setContentsMargins(6, 0, 6, 0);
        l->addWidget(*out);
        return r;
    };
    rctComplessivi = heading("rctComplessivi", "lblComplessivi", "complessivi", &lblComplessivi);
    Rectangle1 = heading("Rectangle1", "lblMedie", "medie", &lblMedie);
    // Placeholder captions until show() replaces them.
    lblTotali = label("lblTotali", "Messaggi totali: 0");
    lblInviati = label("lblInviati", "Messaggi inviati: 0");
    lblFalliti = label("lblFalliti", "Messaggi falliti: 0");
    lblRimasti = label("lblRimasti", "Messaggi rimasti: 0");
    lblLetti = label("lblLetti", "Messaggi letti: 0");
    lblMb = label("lblMb", "Totale Mb spediti: 0");
    lblMbPerMess = label("lblMbPerMess", "Media Mb per messaggio: 0");
    lblTempo = label("lblTempo", "Totale tempo impiegato: 0");
    lblTempoPerMess = label("lblTempoPerMess", "Media tempo per messaggio: 0");
    lblKbPerSec = label("lblKbPerSec", "Rapporto Kb/Sec.: 0");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 0, 5, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    auto* left = new QVBoxLayout;
    left->setSpacing(1);
    // Each share caption sits directly above its bar, in the order sent, failed, left, read.
    for (auto [l, p] : {std::pair{lblPrgInviati, prgInviati}, std::pair{lblPrgFalliti, prgFalliti},
                        std::pair{lblPrgRimasti, prgRimasti}, std::pair{lblPrgLetti, prgLetti}}) {
        left->addWidget(l);
        left->addWidget(p);
    }
    // A caption column: heading band, a 6-pixel gap, its labels, then a stretch that keeps them at
    // the top.
    auto column = [](Rectangle* head, std::initializer_list<QLabel*> labels) {
        auto* v = new QVBoxLayout;
        v->setSpacing(4);
        v->addWidget(head);
        v->addSpacing(6);
        for (QLabel* l : labels)
            v->addWidget(l);
        v->addStretch();
        return v;
    };
    grid->addLayout(left, 0, 0);
    grid->addLayout(column(rctComplessivi, {lblTotali, lblInviati, lblFalliti, lblRimasti, lblLetti}), 0, 1);
    grid->addLayout(column(Rectangle1, {lblMb, lblMbPerMess, lblTempo, lblTempoPerMess, lblKbPerSec}), 0, 2);
    // The three columns share spare width in the ratio 2565 : 3735 : 3735, the bars column taking
    // the narrowest part.
    grid->setColumnStretch(0, 2565);
    grid->setColumnStretch(1, 3735);
    grid->setColumnStretch(2, 3735);
    applyColours();
}

void HistoryDashboardPanel::applyColours()
{
    auto colour = [](QLabel* l, const QColor& c) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    };
    const std::pair<ProgressLucid*, QLabel*> bars[] = {
        {prgInviati, lblPrgInviati}, {prgFalliti, lblPrgFalliti}, {prgRimasti, lblPrgRimasti}, {prgLetti, lblPrgLetti}};
    // colours[i] belongs to bars[i], so both arrays must keep the sent, failed, left, read order.
    const QColor colours[] = {sentColour(), failedColour(), leftColour(), readColour()};
    for (int i = 0; i < 4; ++i) {
        bars[i].first->setBarColor(colours[i]);
        colour(bars[i].second, colours[i]);
    }
    // The total has no category colour of its own.
    colour(lblTotali, Qt::black);
    colour(lblInviati, sentColour());
    colour(lblFalliti, failedColour());
    colour(lblRimasti, leftColour());
    colour(lblLetti, readColour());
}

void HistoryDashboardPanel::show(const HistoryDashboard::Figures& f, const QLocale& locale)
{
    const HistoryDashboard::Texts t = HistoryDashboard::texts(f, locale);
    // With a zero total the range falls back to 0..100 so no bar gets an empty range; every value
    // is clamped into the range, e.g. total 200 and read 250 draws the read bar full.
    const double max = f.total > 0 ? double(f.total) : 100.0;
    const std::pair<ProgressLucid*, qint64> values[] = {
        {prgInviati, f.sent}, {prgFalliti, f.failed}, {prgRimasti, f.remaining}, {prgLetti, f.read}};
    for (const auto& [bar, v] : values) {
        bar->setRange(0, max);
        bar->setValue(std::clamp(double(v), 0.0, max));
    }
    lblPrgInviati->setText(t.prgInviati);
    lblPrgFalliti->setText(t.prgFalliti);
    lblPrgRimasti->setText(t.prgRimasti);
    lblPrgLetti->setText(t.prgLetti);
    lblTotali->setText(t.totali);
    lblInviati->setText(t.inviati);
    lblFalliti->setText(t.falliti);
    lblRimasti->setText(t.rimasti);
    lblLetti->setText(t.letti);
    lblMb->setText(t.mb);
    lblMbPerMess->setText(t.mbPerMess);
    lblTempo->setText(t.tempo);
    lblTempoPerMess->setText(t.tempoPerMess);
    lblKbPerSec->setText(t.kbPerSec);
}

void HistoryDashboardPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The thin lines between the three columns.
    QPainter p(this);
    // Each separator lies 6 pixels left of a heading, half the 12-pixel column spacing, so it
    // falls midway between columns; the last, lighter line marks the right edge. Geometry is read
    // at paint time, after the layout has placed the headings.
    const int xs[] = {rctComplessivi->geometry().left() - 6, Rectangle1->geometry().left() - 6, width() - 2};
    const QColor colours[] = {QColor(0xA0, 0xA0, 0xA0), QColor(0xA0, 0xA0, 0xA0), QColor(0xD8, 0xD8, 0xD8)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(colours[i]);
        p.drawLine(xs[i], 0, xs[i], height());
    }
}
