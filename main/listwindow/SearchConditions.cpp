/*
 * Turns the search panel's condition rows into a WHERE fragment with bound values. Each row's
 * caption maps to a column, and only columns that ListColumns knows are accepted. Each non-empty
 * value cell is bound according to the field's kind and joined to the others with OR. Each row's
 * group is then appended as " AND (...)". normaliseValue reworks a value typed into a cell, and
 * build later reads that value with the same day-first parsing.
 */
#include "main/listwindow/SearchConditions.h"

#include "common/TypedText.h"
#include "main/listwindow/DateTimeInput.h"
#include "main/listwindow/FilterBar.h"
#include "main/listwindow/ListColumns.h"
#include "platform/CaseFold.h"

namespace {

// Indexed by the Operator enum. The Contains slot is never used to build SQL, because Contains
// goes through FilterBar::contains instead.
const char* const SqlOperators[] = {"=", "LIKE", "<>", ">", "<", ">=", "<="};

QDate dayFirstDate(const QString& value)
{
    // The condition grid holds dates day first whatever the locale.
    return DateTimeInput::parseDate(value, QLocale(QLocale::Italian, QLocale::Italy));
}

} // namespace

SearchConditions::SearchConditions(QList<QPair<QString, QString>> captions, QStringList operatorNames)
    : m_captions(std::move(captions)), m_operators(std::move(operatorNames))
{
}

QString SearchConditions::GetCampoCondizione(const QString& caption) const
{
    // A linear scan where the first matching caption wins, so a duplicate caption can never reach
    // its later column.
    for (const auto& p : m_captions) {
        if (p.first == caption)
            return p.second;
    }
    return {};
}

int SearchConditions::operatorOf(const QString& name) const
{
    // The loop is capped at seven names so that a returned index always stays within SqlOperators.
    // Names past the seventh give -1.
    for (int i = 0; i < qMin<qsizetype>(7, m_operators.size()); ++i) {
        if (m_operators.at(i) == name)
            return i;
    }
    return -1;
}

SearchConditions::FieldKind SearchConditions::kindOf(const QString& caption) const
{
    const QString column = GetCampoCondizione(caption);
    // A column that is not Date, Time or YesNo, including an empty column, counts as Text.
    switch (ListColumns::kind(column)) {
    case ListColumns::Kind::Date:
        return FieldKind::Date;
    case ListColumns::Kind::Time:
        return FieldKind::Time;
    case ListColumns::Kind::YesNo:
        return FieldKind::YesNo;
    default:
        return FieldKind::Text;
    }
}

bool SearchConditions::build(const QList<Row>& rows, SqlFilter* filter, QString* error, const QLocale& locale) const
{
    Q_UNUSED(locale);
    *filter = SqlFilter();
    for (const Row& row : rows) {
        // A row with no field chosen is skipped without any error.
        if (row.caption.isEmpty())
            continue;
        const QString column = GetCampoCondizione(row.caption);
        if (column.isEmpty() || !ListColumns::isKnown(column)) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a field").arg(row.caption);
            return false;
        }
        const FieldKind kind = kindOf(row.caption);
        QStringList parts;
        QVariantList values;
        // Each row holds three (operator, value) pairs. An empty value skips its pair before its
        // operator is checked, so a blank cell with an unknown operator does no harm.
        for (int i = 0; i < 3; ++i) {
            // A pasted line break or NUL must not split or cut the value.
            const QString value = TypedText::withoutControls(row.values[i]).trimmed();
            if (value.isEmpty())
                continue;
            const int op = operatorOf(row.ops[i]);
            if (op < 0) {
                if (error)
                    *error = QStringLiteral("\"%1\" is not an operator").arg(row.ops[i]);
                return false;
            }
            // The bound value stays as the typed text when a date or time cannot be read, and the
            // database then compares that text as it is.
            QVariant bound = value;
            switch (kind) {
            case FieldKind::Date: {
                const QDate d = dayFirstDate(value);
                if (d.isValid())
                    bound = DateTimeInput::isoDate(d);
                break;
            }
            case FieldKind::Time: {
                const QTime t = DateTimeInput::parseTime(value);
                if (t.isValid())
                    bound = DateTimeInput::isoTime(t);
                break;
            }
            case FieldKind::YesNo: {
                const QString u = value.toUpper();
                // Any uppercased value starting with S binds 1, for example "si", alongside YES, 1
                // and TRUE. A value matching neither list stays as text.
                if (u == QLatin1String("YES") || u == QLatin1String("1") || u.startsWith(QLatin1Char('S')) ||
                    u == QLatin1String("TRUE"))
                    bound = 1;
                else if (u == QLatin1String("NO") || u == QLatin1String("0") || u == QLatin1String("FALSE"))
                    bound = 0;
                break;
            }
            case FieldKind::Text:
                break;
            }
            // Contains takes the bound value as a string, so a date or yes/no value is matched in
            // its converted form, such as the ISO date or "1".
            if (op == Contains) {
                const SqlFilter c = FilterBar::contains(column, bound.toString());
                parts << c.sql;
                values << c.values;
            } else if (kind == FieldKind::Text && !platform::CaseFold::isAscii(value)) {
                // NOCASE folds A-Z only: beyond ASCII both sides are folded;
                // equality still goes through the column's index.
                if (op == Equal) {
                    const platform::CaseFold::Condition c = platform::CaseFold::equals(column, value);
                    parts << c.sql;
                    values << c.values;
                } else {
                    // For operators other than equality, both the column and the value are folded,
                    // so the comparison is made between the folded forms.
                    parts << QStringLiteral("pm_fold(%1) %2 pm_fold(?)")
                                 .arg(column, QString::fromLatin1(SqlOperators[op]));
                    values << bound;
                }
            } else {
                parts << QStringLiteral("%1 %2 ?").arg(column, QString::fromLatin1(SqlOperators[op]));
                values << bound;
            }
        }
        // A row whose three values are all empty adds nothing to the filter.
        if (parts.isEmpty())
            continue;
        // For example, a row with values under "=" and ">" on a text column in ASCII adds " AND
        // (col = ? OR col > ?)" together with both of its values.
        filter->append(QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")"), values);
    }
    return true;
}

bool SearchConditions::normaliseValue(FieldKind kind, QString* value, const QLocale& locale)
{
    Q_UNUSED(locale);
    QString& v = *value;
    // An empty cell is accepted as it is.
    if (v.isEmpty())
        return true;
    // Only dates and times are converted to ASCII digits, so that the slash and colon insertion
    // below counts plain digits.
    if (kind == FieldKind::Date || kind == FieldKind::Time)
        v = TypedText::asciiDigits(v);
    switch (kind) {
    case FieldKind::Date:
        if (!v.contains(QLatin1Char('/')))
            v = v.mid(0, 2) + QLatin1Char('/') + v.mid(2, 2) + QLatin1Char('/') + v.mid(4);
        return dayFirstDate(v).isValid();
    case FieldKind::Time:
        v.replace(QLatin1Char('.'), QLatin1Char(':'));
        if (!v.contains(QLatin1Char(':')))
            v = v.mid(0, 2) + QLatin1Char(':') + v.mid(2, 2) + QLatin1Char(':') + v.mid(4);
        return DateTimeInput::parseTime(v).isValid();
    case FieldKind::YesNo: {
        const QString first = v.left(1).toUpper();
        if (first == QLatin1String("S") || first == QLatin1String("Y") || first == QLatin1String("1"))
            v = QStringLiteral("Yes");
        // The first letter is read again after the first check. A value just turned into "Yes"
        // starts with Y, so it is never turned into "No". Only an exact "0" counts as no, and any
        // other value is left unchanged and accepted.
        const QString again = v.left(1).toUpper();
        if (again == QLatin1String("N") || v == QLatin1String("0"))
            v = QStringLiteral("No");
        return true;
    }
    case FieldKind::Text:
        return true;
    }
    return true;
}
