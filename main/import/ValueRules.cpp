#include "main/import/ValueRules.h"

namespace ValueRules {

QString textValue(const QString& value, int width)
{
    QString v = value.trimmed();
    if (v.contains(QLatin1Char('"'))) {
        v.remove(QLatin1Char('"'));
        v = v.trimmed();
    }
    return v.left(width);
}

QString databaseValue(const QString& value, int width)
{
    return value.trimmed().left(width);
}

QString firstAddress(const QString& value)
{
    const qsizetype semi = value.indexOf(QLatin1Char(';'));
    return (semi >= 0 ? value.left(semi) : value).trimmed();
}

QString prepare(const QString& value, const QString& column, int width, bool textRule)
{
    const bool email = column == QLatin1String("email");
    QString v = value;
    if (textRule) {
        v = v.trimmed();
        if (v.contains(QLatin1Char('"')))
            v.remove(QLatin1Char('"'));
        v = v.trimmed();
    }
    if (email)
        v = firstAddress(v);
    return v.trimmed().left(width).trimmed();
}

QString contactValue(const QString& value, int width)
{
    return value.trimmed().left(width).trimmed();
}

} // namespace ValueRules
