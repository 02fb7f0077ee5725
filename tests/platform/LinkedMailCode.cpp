// These tests reach into the mail code's classes (the VMime sender, the HELO
// name), so the binary links that code; the rest of the process uses the same
// copy instead of loading the mail module beside it.
#include "mime/MimeApi.h"

namespace {

const bool linked = (platform::useLinkedMimeModule(mime::api()), true);

} // namespace
