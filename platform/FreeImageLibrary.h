#pragma once

#include <FreeImage.h>

#include <QString>

// FreeImage and the codecs it pulls in (OpenEXR, LibRaw, JPEG XR, TIFF, ...)
// are loaded the first time a picture needs them, not with the program: most
// sessions never scale or slice a picture, and the libraries take several
// megabytes of every process that maps them.
namespace platform {

struct FreeImageApi
{
    decltype(&FreeImage_SetOutputMessage) SetOutputMessage = nullptr;
    decltype(&FreeImage_Load) Load = nullptr;
    decltype(&FreeImage_Save) Save = nullptr;
    decltype(&FreeImage_Unload) Unload = nullptr;
    decltype(&FreeImage_OpenMemory) OpenMemory = nullptr;
    decltype(&FreeImage_CloseMemory) CloseMemory = nullptr;
    decltype(&FreeImage_SeekMemory) SeekMemory = nullptr;
    decltype(&FreeImage_AcquireMemory) AcquireMemory = nullptr;
    decltype(&FreeImage_LoadFromMemory) LoadFromMemory = nullptr;
    decltype(&FreeImage_SaveToMemory) SaveToMemory = nullptr;
    decltype(&FreeImage_GetFileTypeFromMemory) GetFileTypeFromMemory = nullptr;
    decltype(&FreeImage_HasPixels) HasPixels = nullptr;
    decltype(&FreeImage_GetWidth) GetWidth = nullptr;
    decltype(&FreeImage_GetHeight) GetHeight = nullptr;
    decltype(&FreeImage_IsTransparent) IsTransparent = nullptr;
    decltype(&FreeImage_ConvertTo24Bits) ConvertTo24Bits = nullptr;
    decltype(&FreeImage_ConvertTo32Bits) ConvertTo32Bits = nullptr;
    decltype(&FreeImage_Rescale) Rescale = nullptr;
    decltype(&FreeImage_Copy) Copy = nullptr;
};

// The library's functions, loaded and initialised on the first call (from any
// thread); nullptr with *error set when the library or one of its functions
// cannot be found.
const FreeImageApi* freeImage(QString* error = nullptr);

} // namespace platform
