#pragma once

#include <QList>
#include <QString>

// A table, query, view or sheet that a source lists in its panel's tree.
struct SourceObject
{
    enum class Kind { Table, Query, View, Sheet };
    Kind kind = Kind::Table;
    QString name;
    // Node key: Access "K" + n + name + "_", Excel and ODBC "K" + n + "_" + name,
    // n counting every row of the listing, skipped ones too.
    QString key;
};

namespace SourceObjects {
inline QString accessKey(qint64 n, const QString& name)
{
    return QStringLiteral("K%1%2_").arg(n).arg(name);
}
inline QString otherKey(qint64 n, const QString& name)
{
    return QStringLiteral("K%1_%2").arg(n).arg(name);
}
// Names of Access system tables ("MSys" in any letter case) stay hidden.
inline bool isSystemName(const QString& name)
{
    return name.left(4).toUpper() == QLatin1String("MSYS");
}
} // namespace SourceObjects
