/*
 * One context per process, built on first use in a function-local holder. reset replaces that
 * object, so a reference taken from instance() before reset still refers to the old one.
 */
#include "main/frame/PostmireContext.h"

#include <memory>

namespace {

std::unique_ptr<PostmireContext>& holder()
{
    static std::unique_ptr<PostmireContext> context = std::make_unique<PostmireContext>();
    return context;
}

} // namespace

PostmireContext& PostmireContext::instance()
{
    return *holder();
}

void PostmireContext::reset()
{
    holder() = std::make_unique<PostmireContext>();
}

QSqlDatabase PostmireContext::connection(const char* name)
{
    return QSqlDatabase::database(QString::fromLatin1(name), false);
}
