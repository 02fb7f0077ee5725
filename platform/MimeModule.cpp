/*
 * Provides the mail module's function table. A table handed in by useLinkedMimeModule() takes
 * precedence on every call; otherwise the shared module is loaded from the program folder once,
 * its entry point called and the returned table checked for version and completeness, with the
 * outcome cached, failures included.
 */
#include "platform/MimeModule.h"

#include "platform/Paths.h"

#include <QLibrary>

#include <atomic>

namespace platform {

namespace {

std::atomic<const MimeModuleApi*> g_linked{nullptr};

struct Loaded
{
    const MimeModuleApi* api = nullptr;
    QString error;
};

Loaded load()
{
    Loaded l;
    // Built and shipped beside the programs.
    const QString path = Paths::programFolder() + QLatin1String(MimeModuleFile);
    // Kept loaded for the rest of the process: senders and sessions it made
    // may still be alive at exit.
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        l.error = QStringLiteral("The mail module could not be loaded: ") + library.errorString();
        return l;
    }
    using Entry = const MimeModuleApi* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(MimeModuleEntry));
    const MimeModuleApi* api = entry ? entry() : nullptr;
    if (!api) {
        l.error = QStringLiteral("The mail module %1 has no entry point %2").arg(path, QLatin1String(MimeModuleEntry));
        return l;
    }
    // A table of another version, or with any function missing, is refused as a whole rather than
    // partly used.
    if (api->version != MimeModuleApi::kVersion || !api->newSmtpSender || !api->newSmtpProbe || !api->newPop3Session ||
        !api->readInbound || !api->decodeHeader || !api->readEml) {
        l.error = QStringLiteral("The mail module %1 belongs to another version of the programs").arg(path);
        return l;
    }
    l.api = api;
    return l;
}

} // namespace

const MimeModuleApi* mimeModule(QString* error)
{
    // Checked before the cached load, so a linked table stored later still wins and error is left
    // untouched.
    if (const MimeModuleApi* linked = g_linked.load())
        return linked;
    static const Loaded loaded = load();
    if (!loaded.api && error)
        *error = loaded.error;
    return loaded.api;
}

void useLinkedMimeModule(const MimeModuleApi* api)
{
    g_linked.store(api);
}

} // namespace platform
