/*
 * Turns typed cell text into the value stored for a recipient column, and writes it by row id.
 * valueFor picks the form by the column's kind, and write binds the value into UpdateCell with the
 * column name put into the SQL text.
 */
#include "main/listwindow/CellEdit.h"

#include "main/listwindow/DateTimeInput.h"
#include "main/listwindow/ListColumns.h"
#include "main/listwindow/ListWindowSql.h"
#include "platform/Database.h"

CellEdit::Value CellEdit::valueFor(const QString& column, const QString& text, const QLocale& locale)
{
    Value v;
    if (!ListColumns::isKnown(column))
        return v;
    // A null of string type, so an emptied date or time binds as SQL NULL.
    const QVariant null(QMetaType::fromType<QString>());
    switch (ListColumns::kind(column)) {
    // Ids, folders and whole-number columns keep the default NotEditable outcome.
    case ListColumns::Kind::Id:
    case ListColumns::Kind::Folder:
    case ListColumns::Kind::Integer:
        return v;
    case ListColumns::Kind::YesNo: {
        const QString t = text.trimmed();
        // For example, " False " and "0" give 0, while "no" or "2" give 1, as any other text does.
        const bool no =
            t.isEmpty() || t == QLatin1String("0") || t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0;
        v.outcome = Outcome::Written;
        v.value = no ? 0 : 1;
        v.display = no ? QStringLiteral("0") : QStringLiteral("1");
        return v;
    }
    case ListColumns::Kind::Date: {
        if (text.trimmed().isEmpty()) {
            v.outcome = Outcome::Written;
            v.value = null;
            return v;
        }
        const QDate d = DateTimeInput::parseDate(text, locale);
        if (!d.isValid()) {
            v.outcome = Outcome::Invalid;
            return v;
        }
        v.outcome = Outcome::Written;
        v.value = DateTimeInput::isoDate(d);
        v.display = DateTimeInput::showDate(v.value.toString(), locale);
        return v;
    }
    case ListColumns::Kind::Time: {
        if (text.trimmed().isEmpty()) {
            v.outcome = Outcome::Written;
            v.value = null;
            return v;
        }
        const QTime t = DateTimeInput::parseTime(text);
        if (!t.isValid()) {
            v.outcome = Outcome::Invalid;
            return v;
        }
        v.outcome = Outcome::Written;
        v.value = DateTimeInput::isoTime(t);
        // The display is rebuilt from the typed text, so "9.5" shows as "9:05:00".
        v.display = DateTimeInput::FormatTime(text, false);
        return v;
    }
    case ListColumns::Kind::Text: {
        const QString t = text.trimmed();
        const int w = ListColumns::width(column);
        // A width of 0 or below means no limit; the trimmed text is measured, so trailing blanks
        // never make it too long.
        if (w > 0 && t.size() > w) {
            v.outcome = Outcome::TooLong;
            return v;
        }
        v.outcome = Outcome::Written;
        v.value = t;
        v.display = t;
        return v;
    }
    }
    return v;
}

void CellEdit::write(const QSqlDatabase& db, qint64 id, const QString& column, const QVariant& value)
{
    // The column name is put into the SQL text, so only known columns other than id and id_grp
    // reach it.
    if (!ListColumns::isKnown(column) || column == QLatin1String("id") || column == QLatin1String("id_grp"))
        return;
    platform::Database::exec(db, ListWindowSql::UpdateCell.arg(column), {value, id});
}
