/*
 * Converts loosely typed values into text and literals for SQL statements. StrForSQL doubles
 * single quotes and trims blanks. ValoreDB turns a value into the stored form for a column kind
 * (text, integer, decimal, date, yes/no or time), substituting a fixed default or a null for empty
 * input. FormatoDB runs ValoreDB and renders the result as a literal. Conversion failures are
 * reported through the optional failed flag.
 */
#include "common/SqlValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace bFunctions {

namespace {

QString trimSpaces(const QString& s)
{
    // Only the space character is trimmed; tabs and line breaks stay, unlike with
    // QString::trimmed().
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool isEmptyValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // An empty text counts as empty only when the variant really holds a string; an empty byte
    // array, for example, does not.
    return v.toString().isEmpty() && v.typeId() == QMetaType::QString;
}

QDate readDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // Formats are tried in order, so "03/04/2024" reads day first, as 3 April; ISO date-time text
    // is the last resort.
    for (const char* f : {"yyyy-MM-dd", "d/M/yyyy", "d.M.yyyy", "d-M-yyyy", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

QTime readTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString t = v.toString().trimmed();
    for (const char* f : {"H:m:s", "H:m", "H.m.s", "H.m"}) {
        const QTime tm = QTime::fromString(t, QString::fromLatin1(f));
        if (tm.isValid())
            return tm;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? dt.time() : QTime();
}

bool isTrue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // A numeric text is true only at -1, so "1" gives false; non-numeric text is true only when it
    // reads "True" in any case.
    if (ok)
        return d == -1.0;
    return v.toString().trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

QString quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

QString StrForSQL(const QVariant& value, bool* failed)
{
    if (failed)
        *failed = false;
    if (!value.isValid())
        return {};
    // A null non-string variant is a failure, while a null string falls through and yields an
    // empty text.
    if (value.isNull() && value.typeId() != QMetaType::QString) {
        if (failed)
            *failed = true;
        return {};
    }
    QString t = value.toString();
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return trimSpaces(t);
}

QString StrForSQL(QString& value)
{
    value = StrForSQL(QVariant(value));
    return value;
}

QVariant ValoreDB(const QVariant& value, int type, bool nullable, bool* failed)
{
    if (failed)
        *failed = false;
    if (isEmptyValue(value)) {
        // Nullable columns take an empty input as a null string variant, which FormatoDB writes as
        // NULL.
        if (nullable)
            return QVariant(QMetaType::fromType<QString>());
        switch (type) {
        case TipoTesto:
            return QString();
        case TipoIntero:
        case TipoDecimale:
            return 0;
        case TipoData:
            return QStringLiteral("1900-01-01");
        case TipoSiNo:
            return 0;
        case TipoOra:
            return QStringLiteral("00:00:00");
        default:
            return {};
        }
    }
    switch (type) {
    case TipoTesto:
        return value.toString();
    case TipoIntero: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        // Past the 64-bit range (and NaN) the conversion would be undefined.
        if (!ok || !(std::floor(d) >= -9223372036854775808.0 && std::floor(d) < 9223372036854775808.0)) {
            if (failed)
                *failed = true;
            return {};
        }
        return static_cast<qint64>(std::floor(d));
    }
    case TipoDecimale: {
        QString t = value.toString();
        // Reads the Italian form, with dots as thousands separators and the comma as the decimal
        // point, so "1.234,5" becomes 1234.5.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = t.trimmed().toDouble(&ok);
        if (!ok) {
            if (failed)
                *failed = true;
            return {};
        }
        return d;
    }
    case TipoData: {
        const QDate d = readDate(value);
        // An unreadable date falls back to 1900-01-01, the same value an empty non-nullable date
        // gets, so this case never fails.
        return (d.isValid() ? d : QDate(1900, 1, 1)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    case TipoSiNo:
        return isTrue(value) ? 1 : 0;
    case TipoOra: {
        const QTime t = readTime(value);
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("00:00:00");
    }
    default:
        return {};
    }
}

QVariant FormatoDB(const QVariant& value, int type, bool nullable, bool* failed)
{
    const QVariant v = ValoreDB(value, type, nullable, failed);
    if (failed && *failed)
        return {};
    if (!v.isValid())
        return {};
    // The only null that ValoreDB returns is the one for a nullable empty input.
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (type) {
    case TipoTesto:
    case TipoData:
    case TipoOra:
        return quoted(v.toString());
    case TipoIntero:
    case TipoSiNo:
        return QString::number(v.toLongLong());
    case TipoDecimale:
        // Seventeen significant digits write any double so it reads back unchanged; 0.1, for
        // example, gives "0.10000000000000001".
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return {};
    }
}

QVariant NVL(const QVariant& value, const QVariant& defaultValue)
{
    if (!value.isValid() || value.isNull())
        return defaultValue;
    // Strings are space-trimmed; other non-null values pass through unchanged.
    if (value.typeId() == QMetaType::QString)
        return trimSpaces(value.toString());
    return value;
}

} // namespace bFunctions
