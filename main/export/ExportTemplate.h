#pragma once

#include <QString>

// The template of the database export, "pmr_export.mdb" in the data folder: a
// SQLite file with the table CONTACTS, one column per recipient field. The
// export writes a byte copy of it under the chosen name and fills that.
class ExportTemplate
{
public:
    static inline const QString FileName = QStringLiteral("pmr_export.mdb");

    // Creates the template at path when no file is there. Throws
    // platform::DatabaseError.
    static void ensure(const QString& path);
    // Writes a new template at path (an existing file is replaced).
    static void create(const QString& path);
};
