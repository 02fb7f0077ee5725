#pragma once

#include "common/ApplicationError.h"

#include <functional>

class QWidget;

// Shows the application-error message: the normal mouse pointer comes back
// first, then a modal information box; returns when the user closes it.
namespace ApplicationErrorBox {

void show(const ApplicationError& error, const QString& appTitle, QWidget* parent = nullptr);

// A failure handler that shows the box, for routines that report a failure
// of their own (routine, failing step, description) and go on, such as the
// log routines: bError::setFailureHandler(ApplicationErrorBox::handler("Postmire")).
std::function<void(const QString& routine, int line, const QString& description)> handler(const QString& appTitle);

} // namespace ApplicationErrorBox
