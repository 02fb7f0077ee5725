#pragma once

#include <QString>

// Rescales a Windows bitmap file in place with FreeImage (bicubic filter):
// the new size is percent of the old one, rounded to whole pixels, ties to
// even (35 % of 2000 x 864 is 700 x 302). False with *error when the file
// cannot be read or written; it then stays as it was.
namespace BitmapScaler {
bool rescale(const QString& path, int percent, QString* error);
}
