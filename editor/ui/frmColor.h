#pragma once

#include <QWidget>
#include <functional>

class QGridLayout;
class QToolButton;

// The text-colour popup of the text bar: a palette of colours and a button
// for any other colour. A pick hands the colour number (red in the low
// byte) to the window, which colours the selection and closes the popup.
class frmColor : public QWidget
{
    Q_OBJECT
public:
    explicit frmColor(QWidget* parent = nullptr);

    // The colour shown as current (the selection's text colour).
    void setColour(int colour);
    int colour() const { return m_colour; }

    // Picks a colour as a click on the palette does.
    void pick(int colour);

    // The chooser of "other colours" (tests hand their own).
    std::function<int(QWidget*, int current, bool* ok)> otherChooser;

signals:
    void color_Change(int colour);

private:
    int m_colour = 0;
    QList<QToolButton*> m_swatches;
};
