/*
 * A tab widget made from a QTabBar laid over a styled frame, with each page as a full-size child
 * widget. addPage appends a page and its tab together, so page index and tab index stay aligned.
 * showSelected makes only the current page visible and runs on every tab change before
 * selectedChanged is emitted. resizeEvent lays out the bar, frame and pages and keeps the bar on
 * top.
 */
#include "accounts/ui/TabControl.h"

#include <QFrame>
#include <QTabBar>

namespace ledgeron {

TabControl::TabControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TB"));
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setAutoFillBackground(true);
    m_bar = new QTabBar(this);
    m_bar->setObjectName(QStringLiteral("TBBar"));
    m_bar->setIconSize(QSize(24, 24));
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    // Pages are switched before selectedChanged is emitted, so receivers already see the new page.
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        showSelected();
        emit selectedChanged(index);
    });
}

QWidget* TabControl::addPage(const QIcon& icon, const QString& caption)
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TBPage%1").arg(m_pages.size()));
    // A first size only; resizeEvent later gives every page the full widget size.
    page->setGeometry(rect());
    m_pages << page;
    m_bar->addTab(icon, caption);
    m_bar->raise();
    showSelected();
    return page;
}

QWidget* TabControl::page(int index) const
{
    // QList::value yields nullptr for an index out of range.
    return m_pages.value(index);
}

int TabControl::count() const
{
    return int(m_pages.size());
}

int TabControl::selectedIndex() const
{
    return m_bar->currentIndex();
}

void TabControl::setSelectedIndex(int index)
{
    // Out-of-range indices are ignored instead of being passed to the bar.
    if (index >= 0 && index < count())
        m_bar->setCurrentIndex(index);
}

void TabControl::setCaption(int index, const QString& caption)
{
    m_bar->setTabText(index, caption);
    m_bar->adjustSize();
    // Called directly with nullptr, which the handler never reads, to refit the bar to its new
    // width.
    resizeEvent(nullptr);
}

QString TabControl::caption(int index) const
{
    return m_bar->tabText(index);
}

void TabControl::setTabEnabled(int index, bool enabled)
{
    m_bar->setTabEnabled(index, enabled);
}

bool TabControl::isTabEnabled(int index) const
{
    // False whenever the whole strip is disabled, even if the tab itself is enabled.
    return m_bar->isEnabled() && m_bar->isTabEnabled(index);
}

void TabControl::setTabsEnabled(bool enabled)
{
    // The strip as a whole: disabling the selected tab itself would select
    // another one.
    m_bar->setEnabled(enabled);
}

void TabControl::resizeEvent(QResizeEvent*)
{
    const int barHeight = m_bar->sizeHint().height();
    // At x = 2 the bar is capped at width() - 4. For example, a 300-wide widget with a 500-wide
    // hint gets a 296-wide bar.
    m_bar->setGeometry(2, 0, qMin(width() - 4, m_bar->sizeHint().width()), barHeight);
    // The frame's top edge sits one pixel under the bar's last row; the height is clamped, so a
    // 20-high widget with a 30-high bar gets height 0.
    m_frame->setGeometry(0, barHeight - 1, width(), qMax(0, height() - barHeight + 1));
    for (QWidget* page : m_pages)
        page->setGeometry(0, 0, width(), height());
    // Pages cover the whole widget, so the bar must be raised again after they are resized.
    m_bar->raise();
}

void TabControl::showSelected()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == m_bar->currentIndex());
    m_bar->raise();
}

} // namespace ledgeron
