#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;
class Rectangle;

// Pieces the SMS windows share: the heading band with the program's icon
// and a large title, and the seven-segment figures of their counters.
namespace SmsWindowParts {

Rectangle* heading(QWidget* parent, QLabel** title, const QString& text);
// A figure on a dark panel: seven segments where the face is installed.
QLabel* figure(QWidget* parent, const QString& name, const QString& text, const QColor& colour);
// Esc hides the window; the caller's window installs it on itself and its controls.
void hideOnEscape(QWidget* window);

} // namespace SmsWindowParts
