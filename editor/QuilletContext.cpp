/*
 * Keeps the single QuilletContext of the process, created on first use and replaced by reset, and
 * fills its folders from platform::Paths.
 */
#include "editor/QuilletContext.h"

#include "platform/Paths.h"

#include <memory>

namespace {

std::unique_ptr<QuilletContext>& holder()
{
    static std::unique_ptr<QuilletContext> context = std::make_unique<QuilletContext>();
    return context;
}

} // namespace

QuilletContext& QuilletContext::instance()
{
    return *holder();
}

void QuilletContext::reset()
{
    // Any reference taken from instance() before this call refers to the destroyed object, so
    // callers fetch it again.
    holder() = std::make_unique<QuilletContext>();
}

QSqlDatabase QuilletContext::accountConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(CONN_ACCOUNT), false);
}

void QuilletContext::setFolders()
{
    APP_PATH = platform::Paths::programFolder();
    APP_DATA_ALLUSER = platform::Paths::dataRoot();
    PATH_FILEIMP = platform::Paths::dataFolder();
    // PATH_FILEIMP is set first because the three subfolders and the account path are built on it.
    APP_MEMORY = PATH_FILEIMP + QStringLiteral("Memory/");
    APP_TEMPLATE = PATH_FILEIMP + QStringLiteral("Template/");
    APP_SOCIAL = PATH_FILEIMP + QStringLiteral("Icone Social/");
    PATH_ACCOUNT = PATH_FILEIMP + QStringLiteral("pmr_account.mdb");
}
