#include "main/export/ExportTemplate.h"

#include "main/export/ExportSql.h"
#include "main/export/JobConnection.h"
#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>

void ExportTemplate::ensure(const QString& path)
{
    if (!QFileInfo::exists(path))
        create(path);
}

void ExportTemplate::create(const QString& path)
{
    // Built beside the target and renamed, so a failure never leaves half a template.
    const QString tmp = path + QStringLiteral(".new");
    QFile::remove(tmp);
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly))
            throw platform::DatabaseError(path, {}, f.errorString());
    }
    {
        JobConnection conn(tmp);
        platform::Database::exec(conn.db(), ExportSql::CreateContacts);
        // A self-contained file: copies of it carry no write-ahead log.
        platform::Database::exec(conn.db(), ExportSql::JournalDelete);
    }
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw platform::DatabaseError(path, {}, QStringLiteral("the template cannot be written"));
    }
}
