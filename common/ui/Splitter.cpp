/*
 * Wraps QSplitter for two panels with a wanted first-panel size in pixels. The setters record the
 * wish in m_wantedFirst or m_lockSize, and applySizes turns it into splitter sizes unless
 * setApplyChanges(false) has deferred it. With a lock, the first panel gets stretch 0 and
 * resizeEvent reapplies its size.
 */
#include "common/ui/Splitter.h"

#include <QResizeEvent>

#include <algorithm>

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setObjectName(QStringLiteral("Splitter"));
    setChildrenCollapsible(false);
}

void Splitter::setPanel(int index, QWidget* widget)
{
    if (!widget)
        return;
    if (index < count()) {
        QWidget* old = QSplitter::widget(index);
        if (old == widget)
            return;
        replaceWidget(index, widget);
        if (old)
            old->hide();
    } else {
        // Missing earlier slots are filled with empty widgets, so setSecondPanel on an empty
        // splitter also adds a blank first panel.
        while (count() < index)
            addWidget(new QWidget(this));
        addWidget(widget);
    }
    // A locked first panel gets no stretch, so resizing the whole changes only the second panel.
    setStretchFactor(0, m_lockSize > 0 ? 0 : 1);
    if (count() > 1)
        setStretchFactor(1, 1);
    applySizes();
}

void Splitter::setFirstPanel(QWidget* w)
{
    setPanel(0, w);
}

void Splitter::setSecondPanel(QWidget* w)
{
    setPanel(1, w);
}

QWidget* Splitter::firstPanel() const
{
    return count() > 0 ? widget(0) : nullptr;
}

QWidget* Splitter::secondPanel() const
{
    return count() > 1 ? widget(1) : nullptr;
}

int Splitter::firstPanelSize() const
{
    // While changes are deferred or the splitter is hidden, the real sizes are not laid out yet,
    // so the wished size is reported.
    if (m_wantedFirst >= 0 && (m_deferred || !isVisible()))
        return m_wantedFirst;
    const QList<int> parts = sizes();
    return parts.isEmpty() ? 0 : std::clamp(parts.first(), 0, 32767);
}

void Splitter::setFirstPanelSize(int pixels)
{
    m_wantedFirst = std::clamp(pixels, 0, 32767);
    if (!m_deferred)
        applySizes();
}

void Splitter::setLockSizeFirstPanel(int pixels)
{
    m_lockSize = std::clamp(pixels, 0, 32767);
    if (count() > 0)
        setStretchFactor(0, m_lockSize > 0 ? 0 : 1);
    // A lock also becomes the wanted size, so the lock is what applySizes sets.
    if (m_lockSize > 0)
        m_wantedFirst = m_lockSize;
    if (!m_deferred)
        applySizes();
}

void Splitter::setMinimumFirstPanel(int pixels)
{
    if (QWidget* first = firstPanel()) {
        if (orientation() == Qt::Vertical)
            first->setMinimumHeight(std::max(0, pixels));
        else
            first->setMinimumWidth(std::max(0, pixels));
    }
}

void Splitter::setApplyChanges(bool apply)
{
    m_deferred = !apply;
    if (apply)
        applySizes();
}

int Splitter::total() const
{
    const int length = orientation() == Qt::Vertical ? height() : width();
    return std::max(0, length - (count() > 1 ? handleWidth() : 0));
}

void Splitter::applySizes()
{
    if (m_deferred || count() < 2 || m_wantedFirst < 0)
        return;
    // A splitter smaller than the wish gives the first panel the full wish: with a wish of 120,
    // total 300 gives {120, 180}, and a hidden splitter with total 0 gives {120, 0}.
    const int all = std::max(total(), m_wantedFirst);
    setSizes({m_wantedFirst, std::max(0, all - m_wantedFirst)});
}

void Splitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    // This runs after the base class has shared out the new size and pulls the first panel back to
    // its lock.
    if (m_lockSize > 0)
        applySizes();
}
