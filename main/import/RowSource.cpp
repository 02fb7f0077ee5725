/*
 * Turns a SourceChoice into the matching RowSource, unopened, so the import's thread can build and
 * open its own source from the picked kind, path, separator, table and connection; Kind::None
 * yields nullptr.
 */
#include "main/import/RowSource.h"

#include "main/import/AccessSource.h"
#include "main/import/ExcelSource.h"
#include "main/import/OdbcSource.h"
#include "main/import/TextSource.h"

std::unique_ptr<RowSource> SourceChoice::create() const
{
    switch (kind) {
    case Kind::Text:
        return std::make_unique<TextSource>(path, separator);
    case Kind::Excel:
        return std::make_unique<ExcelSource>(path, table);
    case Kind::Access:
        return std::make_unique<AccessSource>(path, table);
    case Kind::Odbc:
        return std::make_unique<OdbcSource>(connection, table);
    case Kind::None:
        break;
    }
    return nullptr;
}
