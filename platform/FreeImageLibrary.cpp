/*
 * Loads the FreeImage shared library on first request, looks up every function the program uses
 * into one table, initialises the library and hands out that table. load() does the work;
 * freeImage() keeps its outcome in a function-local static, so the first call decides success or
 * failure for the whole process and later calls neither retry nor reload.
 */
#include "platform/FreeImageLibrary.h"

#include <QLibrary>

namespace platform {

namespace {

// The outcome of the single load attempt: ok is set only after every lookup succeeded and the
// library was initialised, otherwise error says why and api may be partly filled.
struct Loaded
{
    FreeImageApi api;
    QString error;
    bool ok = false;
};

// Looks up one exported symbol and casts it to target's pointer type; when absent, records the
// symbol's name in missing for the error text.
template <typename F>
bool resolve(QLibrary& library, const char* name, F* target, QString* missing)
{
    *target = reinterpret_cast<F>(library.resolve(name));
    if (!*target)
        *missing = QString::fromLatin1(name);
    return *target != nullptr;
}

Loaded load()
{
    Loaded l;
    // Kept loaded for the rest of the process: the bitmaps it hands out live
    // in its heap.
    QLibrary library(QStringLiteral("freeimage"), 3);
    if (!library.load()) {
        l.error = QStringLiteral("FreeImage could not be loaded: ") + library.errorString();
        return l;
    }
    decltype(&FreeImage_Initialise) initialise = nullptr;
    QString missing;
    FreeImageApi& a = l.api;
    // The && chain stops at the first failed lookup, so missing names that function and the later
    // table entries stay null.
    const bool all = resolve(library, "FreeImage_Initialise", &initialise, &missing) &&
                     resolve(library, "FreeImage_SetOutputMessage", &a.SetOutputMessage, &missing) &&
                     resolve(library, "FreeImage_Load", &a.Load, &missing) &&
                     resolve(library, "FreeImage_Save", &a.Save, &missing) &&
                     resolve(library, "FreeImage_Unload", &a.Unload, &missing) &&
                     resolve(library, "FreeImage_OpenMemory", &a.OpenMemory, &missing) &&
                     resolve(library, "FreeImage_CloseMemory", &a.CloseMemory, &missing) &&
                     resolve(library, "FreeImage_SeekMemory", &a.SeekMemory, &missing) &&
                     resolve(library, "FreeImage_AcquireMemory", &a.AcquireMemory, &missing) &&
                     resolve(library, "FreeImage_LoadFromMemory", &a.LoadFromMemory, &missing) &&
                     resolve(library, "FreeImage_SaveToMemory", &a.SaveToMemory, &missing) &&
                     resolve(library, "FreeImage_GetFileTypeFromMemory", &a.GetFileTypeFromMemory, &missing) &&
                     resolve(library, "FreeImage_HasPixels", &a.HasPixels, &missing) &&
                     resolve(library, "FreeImage_GetWidth", &a.GetWidth, &missing) &&
                     resolve(library, "FreeImage_GetHeight", &a.GetHeight, &missing) &&
                     resolve(library, "FreeImage_IsTransparent", &a.IsTransparent, &missing) &&
                     resolve(library, "FreeImage_ConvertTo24Bits", &a.ConvertTo24Bits, &missing) &&
                     resolve(library, "FreeImage_ConvertTo32Bits", &a.ConvertTo32Bits, &missing) &&
                     resolve(library, "FreeImage_Rescale", &a.Rescale, &missing) &&
                     resolve(library, "FreeImage_Copy", &a.Copy, &missing);
    if (!all) {
        l.error = QStringLiteral("FreeImage has no function ") + missing;
        return l;
    }
    // Called only once all lookups succeeded; its pointer stays out of the table since it is used
    // here once.
    initialise(FALSE);
    l.ok = true;
    return l;
}

} // namespace

const FreeImageApi* freeImage(QString* error)
{
    // A function-local static is initialised once even when threads race on the first call, so
    // load() runs a single time and its failure is cached as well.
    static const Loaded loaded = load();
    if (!loaded.ok) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

} // namespace platform
