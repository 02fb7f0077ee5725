#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class Rectangle;

// Small builders for the controls of the account program's tabs: every
// control gets its name, the panels their look and a tight grid inside.
namespace ledgeron::Controls {

Rectangle* panel(QWidget* parent, const QString& name);
// The panel's grid: small margins and gaps, so the fields fit the panel's height.
QGridLayout* grid(Rectangle* panel);
QLabel* label(QWidget* parent, const QString& name, const QString& text);
QLabel* title(QWidget* parent, const QString& name, const QString& text);
QLineEdit* edit(QWidget* parent, const QString& name);
QLineEdit* password(QWidget* parent, const QString& name);
QCheckBox* check(QWidget* parent, const QString& name, const QString& text);
QComboBox* combo(QWidget* parent, const QString& name);
QPushButton* button(QWidget* parent, const QString& name, const QString& text);
// The security list: "NO", "SSL", "TLS", "AUTO" at positions 0 to 3, the first selected.
void fillSecurity(QComboBox* combo);

} // namespace ledgeron::Controls
