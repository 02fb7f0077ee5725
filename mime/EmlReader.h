#pragma once

#include "mime/EmlParts.h"

namespace EmlReader {

// Parses a stored message with VMime; never throws.
void read(const QByteArray& raw, EmlParts& parts);

} // namespace EmlReader
