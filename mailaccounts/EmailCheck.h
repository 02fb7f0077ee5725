#pragma once

#include <QString>

// The e-mail syntax check every address from a message passes before it
// touches the list.
namespace EmailCheck {

bool isValid(const QString& address);

} // namespace EmailCheck
