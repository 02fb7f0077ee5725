#include "mime/MimeApi.h"

// The one symbol the mail module exports; platform::mimeModule() looks it up.
extern "C" __attribute__((visibility("default"))) const platform::MimeModuleApi* postmire_mime_module()
{
    return mime::api();
}
