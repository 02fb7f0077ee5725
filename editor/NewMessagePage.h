#pragma once

#include <QString>

// The page of a new, empty message: 42 lines, each followed by CR LF, with a
// small style sheet (body font and six text classes) and an empty body.
namespace NewMessagePage {

QString text();

} // namespace NewMessagePage
