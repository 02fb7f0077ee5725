/*
 * Creates the named widgets the account tabs are built from. Each builder creates its widget under
 * the given parent, so Qt's parent ownership frees it, and sets its object name. panel and grid
 * give the framed boxes and their compact layouts. title and password build on label and edit, and
 * fillSecurity fills the security choice list.
 */
#include "accounts/ui/Controls.h"

#include "common/ui/Rectangle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ledgeron::Controls {

Rectangle* panel(QWidget* parent, const QString& name)
{
    auto* p = new Rectangle(parent);
    p->setObjectName(name);
    p->setGradientColor1(QColor(252, 252, 253));
    p->setGradientColor2(QColor(234, 238, 244));
    p->setBorderColor(QColor(196, 204, 216));
    p->setBorderSize(1);
    return p;
}

QGridLayout* grid(Rectangle* panel)
{
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(5, 2, 5, 2);
    g->setHorizontalSpacing(5);
    g->setVerticalSpacing(2);
    return g;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* title(QWidget* parent, const QString& name, const QString& text)
{
    // font() hands back a copy, so the bold flag takes effect only once the copy is set back on
    // the label.
    QLabel* l = label(parent, name, text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit* edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLineEdit* password(QWidget* parent, const QString& name)
{
    QLineEdit* e = edit(parent, name);
    e->setEchoMode(QLineEdit::Password);
    // The clear text never leaves the field by copy or drag.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    return e;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QComboBox* combo(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

void fillSecurity(QComboBox* combo)
{
    // Clearing first makes a repeat call leave four items, not eight, and puts the choice back on
    // the first.
    combo->clear();
    for (const char* item : {"NO", "SSL", "TLS", "AUTO"})
        combo->addItem(QString::fromLatin1(item), combo->count());
    combo->setCurrentIndex(0);
}

} // namespace ledgeron::Controls
