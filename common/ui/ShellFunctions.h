#pragma once

#include <QString>

class QWidget;

// The shared routines that need the desktop.
namespace bFunctions {

// Puts the window above all others without activating it and centres it on
// its screen; a window larger than the screen gets negative edges.
void FormOnTop(QWidget* window);
// Opens a web address or a mail link with the desktop's default program.
// Only http, https and mailto addresses are opened; anything else (files,
// programs, other schemes) is refused. Returns whether it was handed over.
bool Navigate(QWidget* owner, const QString& address);

} // namespace bFunctions
