/*
 * Turns one recipient row into editor values and turns edited values back into stored and shown
 * forms. load reads the group id, the 28 fields in fields() order and the send flag, converting
 * each field by its kind. It then looks up the group's name. storedValue prepares values for
 * binding, and saveFields binds them in the same field order. shownValue gives what the grid
 * displays after a save. Each save runs in its own transaction. checkCaption stands apart and
 * validates a free field's new caption.
 */
#include "main/groups/RecipientEditing.h"

#include "common/RecipientFieldNames.h"
#include "main/groups/GroupsSql.h"
#include "main/listwindow/DateTimeInput.h"
#include "main/listwindow/ListColumns.h"
#include "platform/Database.h"

#include <QSqlQuery>

using platform::Database;

namespace RecipientEditing {

const QStringList& fields()
{
    return RecipientFieldNames::all();
}

Kind kind(const QString& field)
{
    // The kind comes only from the name prefix: "data1" is a date, "ora2" is a time, and every
    // other name is text.
    if (field.startsWith(QLatin1String("data")))
        return Kind::Date;
    if (field.startsWith(QLatin1String("ora")))
        return Kind::Time;
    return Kind::Text;
}

namespace {

// Null or invalid values give an invalid date. QDate and QDateTime values are taken directly. Text
// is read as ISO from its first ten characters, so a time after it is ignored; otherwise
// DateTimeInput::parseDate is tried.
QDate dateOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    // Stored text is ISO, possibly with a time after it.
    const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
    return iso.isValid() ? iso : DateTimeInput::parseDate(text);
}

QString shownTime(const QString& text)
{
    const QTime t = DateTimeInput::parseTime(text.trimmed());
    // The hour is unpadded, while minutes and seconds take two digits: hour 9, minute 5 gives
    // "9:05:00". Text that is not a time gives empty text.
    return t.isValid() ? QStringLiteral("%1:%2:%3")
                             .arg(t.hour())
                             .arg(t.minute(), 2, 10, QLatin1Char('0'))
                             .arg(t.second(), 2, 10, QLatin1Char('0'))
                       : QString();
}

} // namespace

bool load(const QSqlDatabase& db, qint64 id, Recipient* out, QString* error)
{
    try {
        QSqlQuery q = Database::exec(db, GroupsSql::RecipientRow, {id});
        if (!q.next()) {
            if (error)
                *error = QStringLiteral("No recipient has the id %1.").arg(id);
            return false;
        }
        Recipient r;
        r.id = id;
        r.folder = q.value(0).toLongLong();
        const QStringList& names = fields();
        // Column 0 is the group id, so field i is read from column i + 1.
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = q.value(i + 1);
            switch (kind(names.at(i))) {
            case Kind::Text:
                r.values.insert(names.at(i), v.isNull() ? QString() : v.toString().trimmed());
                break;
            case Kind::Date: {
                const QDate d = dateOf(v);
                // An empty date is kept as NoDate so the date item shows its no-date value.
                r.values.insert(names.at(i), d.isValid() ? d : NoDate);
                break;
            }
            case Kind::Time:
                r.values.insert(names.at(i), v.isNull() ? QString() : shownTime(v.toString()));
                break;
            }
        }
        // The send flag is the column after the last field.
        r.sel = q.value(static_cast<int>(names.size()) + 1).toLongLong() != 0;
        q.finish();
        // Folder 0 and the negative fixed folders keep the root's name. A group without a row also
        // keeps it, and a null name gives empty text.
        r.groupName = MailingRoot;
        if (r.folder > 0) {
            QSqlQuery g = Database::exec(db, GroupsSql::FolderName, {r.folder});
            if (g.next())
                r.groupName = g.value(0).isNull() ? QString() : g.value(0).toString().trimmed();
        }
        *out = r;
        return true;
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

QVariant storedValue(const QString& field, const QVariant& edited)
{
    // This is a null value typed as a string, used for every NULL the function returns.
    const QVariant null(QMetaType::fromType<QString>());
    switch (kind(field)) {
    case Kind::Text: {
        // Cut to the column's width first: the value is bound, never escaped.
        const QString text = edited.isNull() ? QString() : edited.toString().trimmed();
        if (text.isEmpty())
            return null;
        const int width = ListColumns::width(field);
        // Trimming again removes blanks the cut can leave: width 5 turns "abcd efg" into "abcd". A
        // width of 0 or less means no cut.
        return width > 0 ? text.left(width).trimmed() : text;
    }
    case Kind::Date: {
        const QDate d = dateOf(edited);
        // NoDate maps back to NULL, so loading and saving an empty date keeps it NULL.
        return d.isValid() && d != NoDate ? QVariant(DateTimeInput::isoDate(d)) : null;
    }
    case Kind::Time: {
        const QString text = edited.isNull() ? QString() : edited.toString().trimmed();
        if (!DateTimeInput::IsTime(text))
            return null;
        return DateTimeInput::isoTime(DateTimeInput::parseTime(text));
    }
    }
    return null;
}

QVariant shownValue(const QString& field, const QVariant& edited)
{
    switch (kind(field)) {
    case Kind::Text: {
        // Unlike storedValue, the text is not trimmed, so the grid shows what was typed, cut only
        // to the width.
        const QString text = edited.isNull() ? QString() : edited.toString();
        const int width = ListColumns::width(field);
        return width > 0 ? text.left(width) : text;
    }
    case Kind::Date: {
        const QDate d = dateOf(edited);
        return d.isValid() && d != NoDate ? QVariant(d) : QVariant(QString());
    }
    case Kind::Time: {
        const QString text = edited.isNull() ? QString() : edited.toString();
        return DateTimeInput::IsTime(text.trimmed()) ? shownTime(text) : QString();
    }
    }
    return {};
}

bool saveSel(const QSqlDatabase& db, qint64 id, bool sel)
{
    platform::Transaction transaction(db);
    // The flag is stored as 1 or 0. If no row matches, it returns false, and the transaction is
    // committed either way.
    const bool found = Database::exec(db, GroupsSql::SaveSel, {sel ? 1 : 0, id}).numRowsAffected() > 0;
    transaction.commit();
    return found;
}

bool saveFields(const QSqlDatabase& db, qint64 id, const QHash<QString, QVariant>& values)
{
    QVariantList bound;
    // The bound values follow fields(), which matches the order of SaveFields' placeholders, with
    // the id last.
    for (const QString& f : fields())
        bound.append(storedValue(f, values.value(f)));
    bound.append(id);
    platform::Transaction transaction(db);
    const bool found = Database::exec(db, GroupsSql::SaveFields, bound).numRowsAffected() > 0;
    transaction.commit();
    return found;
}

CaptionCheck checkCaption(const QString& current, const QString& proposed, const QStringList& inUse)
{
    // The exact comparison comes first, so an unchanged caption is accepted even if it is in
    // inUse. A changed one is then trimmed and compared without case: " city " against "City"
    // gives InUse.
    if (proposed == current)
        return CaptionCheck::Unchanged;
    if (proposed.trimmed().isEmpty())
        return CaptionCheck::Empty;
    for (const QString& c : inUse)
        if (c.compare(proposed.trimmed(), Qt::CaseInsensitive) == 0 || c == proposed)
            return CaptionCheck::InUse;
    return CaptionCheck::Accepted;
}

} // namespace RecipientEditing
