#pragma once

#include <QWidget>

class QFrame;
class QTabBar;

namespace ledgeron {

// The main window's tab control: the tab strip on top and one page per tab
// covering the whole control, so the pages' controls are placed in the
// control's own coordinates; only the selected page shows.
class TabControl : public QWidget
{
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);

    QWidget* addPage(const QIcon& icon, const QString& caption);
    QWidget* page(int index) const;
    int count() const;
    int selectedIndex() const;
    // An index the control has not leaves the selection as it is.
    void setSelectedIndex(int index);
    void setCaption(int index, const QString& caption);
    QString caption(int index) const;
    void setTabEnabled(int index, bool enabled);
    bool isTabEnabled(int index) const;
    // All tab headers at once; the selection stays.
    void setTabsEnabled(bool enabled);
    QTabBar* bar() const { return m_bar; }

signals:
    void selectedChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSelected();
    QTabBar* m_bar = nullptr;
    QFrame* m_frame = nullptr;
    QList<QWidget*> m_pages;
};

} // namespace ledgeron
