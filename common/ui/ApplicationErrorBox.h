#pragma once

#include "common/ApplicationError.h"

class QWidget;

// Shows the application-error message: the normal mouse pointer comes back
// first, then a modal information box; returns when the user closes it.
namespace ApplicationErrorBox {

void show(const ApplicationError& error, const QString& appTitle, QWidget* parent = nullptr);

} // namespace ApplicationErrorBox
