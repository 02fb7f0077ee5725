/*
 * Builds the parts the SMS windows share: a heading band with the program icon and an enlarged
 * title, a right-aligned counter label, and Esc handling. The counter label uses the seven-segment
 * face when the font database lists it and the fixed-pitch system font otherwise. hideOnEscape
 * installs one EscapeFilter on the window and on each child widget that exists at the time of the
 * call, so controls created afterwards are not covered.
 */
#include "main/sms/ui/SmsWindowParts.h"

#include "common/ui/MessageHost.h"
#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace SmsWindowParts {

namespace {

// Hides its window on Esc pressed anywhere in it.
class EscapeFilter : public QObject
{
public:
    // The filter is parented to the window, so it is deleted together with the window.
    explicit EscapeFilter(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true consumes the key press, so Esc reaches neither the focused control nor
        // the dialog's own Esc handling.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_window->hide();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
};

} // namespace

Rectangle* heading(QWidget* parent, QLabel** title, const QString& text)
{
    auto* band = new Rectangle(parent);
    band->setObjectName(QStringLiteral("rctUP"));
    band->setGradientColor1(QColor(250, 250, 250));
    band->setGradientColor2(QColor(224, 224, 224));
    band->setBorderColor(QColor(133, 173, 214));
    band->setBorderSize(1);
    band->setFixedHeight(61);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(8, 4, 8, 4);
    auto* icon = new QLabel(band);
    icon->setObjectName(QStringLiteral("IcoMain"));
    if (MessageHost* h = bMessage::host())
        icon->setPixmap(h->programIcon().pixmap(48, 48));
    row->addWidget(icon);
    *title = new QLabel(text, band);
    (*title)->setObjectName(QStringLiteral("lblTitle"));
    QFont f = (*title)->font();
    f.setPointSizeF(20.25);
    (*title)->setFont(f);
    (*title)->setStyleSheet(QStringLiteral("color: rgb(64, 64, 64); background: transparent;"));
    // The stretch gives the title all the spare width, so widgets the caller adds to this layout
    // later sit at the right edge.
    row->addWidget(*title, 1);
    return band;
}

QLabel* figure(QWidget* parent, const QString& name, const QString& text, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("DSEG7 Classic"));
    // When the family is missing, the fixed-pitch system font is used instead, still at 16 points.
    if (!QFontDatabase::families().contains(QStringLiteral("DSEG7 Classic")))
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(16);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

void hideOnEscape(QWidget* window)
{
    auto* filter = new EscapeFilter(window);
    window->installEventFilter(filter);
    // Both SMS windows call this only after building all their controls, because children added
    // later get no filter.
    for (QWidget* w : window->findChildren<QWidget*>())
        w->installEventFilter(filter);
}

} // namespace SmsWindowParts
