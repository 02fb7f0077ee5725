/*
 * Builds the colour popup as a grid of swatch buttons plus a "..." button that opens a chooser for
 * any other colour. Colours travel as numbers with red in bits 0–7, green in 8–15 and blue in
 * 16–23. A swatch click or an accepted chooser goes through pick, which stores the colour with
 * setColour and then emits color_Change. setColour checks each swatch whose tooltip code equals
 * the current colour's code, so the tooltips also serve as the swatches' identity.
 */
#include "editor/ui/frmColor.h"

#include "editor/ColourCodes.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Unpacks a colour number; bits above 23 are ignored, so 0x0000FF gives red 255, green 0, blue 0.
QColor toQColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Inverse of toQColor: QColor(255, 128, 0) packs to 255 | 128<<8 = 0x80FF.
int fromQColor(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

frmColor::frmColor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmColor"));
    setWindowTitle(QStringLiteral("Color"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* color = new QWidget(this);
    color->setObjectName(QStringLiteral("color"));
    auto* grid = new QGridLayout(color);
    grid->setSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    // Hues across, light to dark down, and a row of greys.
    const int hues[] = {0, 30, 60, 120, 180, 210, 240, 280, 320};
    const int cols = int(std::size(hues));
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < cols; ++col) {
            // Row 0 is pale (saturation 90, value 255); rows 1 to 4 are full saturation with value
            // 255, 200, 145 and 90 (255 minus 0, 55, 110, 165).
            const QColor c = QColor::fromHsv(hues[col], row == 0 ? 90 : 255, 255 - std::max(0, row - 1) * 55);
            auto* b = new QToolButton(color);
            b->setFixedSize(20, 20);
            b->setAutoRaise(true);
            QPixmap pm(16, 16);
            pm.fill(c);
            b->setIcon(QIcon(pm));
            b->setToolTip(ColourCodes::RGBtoHTML(fromQColor(c)));
            grid->addWidget(b, row, col);
            const int value = fromQColor(c);
            connect(b, &QToolButton::clicked, this, [this, value] { pick(value); });
            m_swatches << b;
        }
    }
    for (int col = 0; col < cols; ++col) {
        // Greys run from white to black across the nine columns: column 0 gives 255, column 4
        // gives 255 - 1020/8 = 128 by integer division, and column 8 gives 0.
        const int g = 255 - col * 255 / (cols - 1);
        const QColor c(g, g, g);
        auto* b = new QToolButton(color);
        b->setFixedSize(20, 20);
        b->setAutoRaise(true);
        QPixmap pm(16, 16);
        pm.fill(c);
        b->setIcon(QIcon(pm));
        b->setToolTip(ColourCodes::RGBtoHTML(fromQColor(c)));
        grid->addWidget(b, 5, col);
        const int value = fromQColor(c);
        connect(b, &QToolButton::clicked, this, [this, value] { pick(value); });
        m_swatches << b;
    }
    outer->addWidget(color);
    auto* other = new QPushButton(QStringLiteral("..."), this);
    other->setObjectName(QStringLiteral("cmdAltri"));
    outer->addWidget(other);
    // On cancel QColorDialog returns an invalid colour, so ok is false and the current colour
    // comes back unchanged.
    otherChooser = [](QWidget* owner, int current, bool* ok) {
        const QColor c = QColorDialog::getColor(toQColor(current), owner);
        *ok = c.isValid();
        return c.isValid() ? fromQColor(c) : current;
    };
    connect(other, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // Without a chooser, ok stays false and nothing is picked.
        const int c = otherChooser ? otherChooser(this, m_colour, &ok) : 0;
        if (ok)
            pick(c);
    });
}

void frmColor::setColour(int c)
{
    // Masked to 24 bits, so the stored value and its HTML code match the packing used by the
    // swatches.
    m_colour = c & 0xFFFFFF;
    const QString code = ColourCodes::RGBtoHTML(m_colour);
    for (QToolButton* b : std::as_const(m_swatches)) {
        b->setCheckable(true);
        // A colour that is not on the palette leaves every swatch unchecked.
        b->setChecked(b->toolTip() == code);
    }
}

void frmColor::pick(int c)
{
    // The colour is stored and masked before the signal, so receivers get the same value that
    // colour() returns.
    setColour(c);
    emit color_Change(m_colour);
}
