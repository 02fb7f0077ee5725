#pragma once

#include "platform/MimeModule.h"

namespace mime {

// The table of the mail code built into this binary: what the mail module
// hands out, and what a binary that links this code passes to
// platform::useLinkedMimeModule.
const platform::MimeModuleApi* api();

} // namespace mime
