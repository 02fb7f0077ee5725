#include "main/import/ValueRules.h"

namespace ValueRules {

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
        // The reader has undone the file's quoting; a value still wrapped in
        // quotes had blanks before its opening quote: its quotes go, and a
        // doubled quote inside is one quote. Other quotes are text.
        v = v.trimmed();
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) {
            v = v.mid(1, v.size() - 2);
            v.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        }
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
