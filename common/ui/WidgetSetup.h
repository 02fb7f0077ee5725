#pragma once

#include <QApplication>
#include <QString>

// Small pieces the windows share while building their widgets.
namespace widgetsetup {

// Gives a widget the object name its layout and text keys find it by.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Takes back every wait cursor still set, however many were pushed.
inline void restoreCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace widgetsetup
