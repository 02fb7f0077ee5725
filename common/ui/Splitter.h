#pragma once

#include <QSplitter>

// A panel divided between two controls, top over bottom or side by side. The
// first panel's size can be set in pixels and locked so that resizing the
// whole gives every change to the second panel. Size settings made between
// setApplyChanges(false) and setApplyChanges(true) take effect together.
class Splitter : public QSplitter
{
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    void setFirstPanel(QWidget* widget);
    void setSecondPanel(QWidget* widget);
    QWidget* firstPanel() const;
    QWidget* secondPanel() const;

    // Size of the first panel (height when top over bottom, else width), in
    // pixels, 0 to 32767.
    int firstPanelSize() const;
    void setFirstPanelSize(int pixels);
    // Locks the first panel at this size (0 unlocks).
    void setLockSizeFirstPanel(int pixels);
    int lockSizeFirstPanel() const { return m_lockSize; }
    void setMinimumFirstPanel(int pixels);

    void setApplyChanges(bool apply);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySizes();
    void setPanel(int index, QWidget* widget);
    int total() const;

    int m_wantedFirst = -1;
    int m_lockSize = 0;
    bool m_deferred = false;
};
