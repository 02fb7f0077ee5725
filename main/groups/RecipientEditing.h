#pragma once

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Reading and saving the one recipient that the recipient editor shows.
namespace RecipientEditing {

// The no-date value a date item shows for an empty date.
inline const QDate NoDate = QDate(1111, 1, 1);
inline const QString MailingRoot = QStringLiteral("Database Mailing");

// The 28 fields in the order they are saved: rgs ... cell, email,
// campo1-campo9, data1-data3, ora1-ora3.
const QStringList& fields();
enum class Kind { Text, Date, Time };
Kind kind(const QString& field);

struct Recipient
{
    qint64 id = 0;
    qint64 folder = 0;
    bool sel = false;
    // Text fields trimmed; dates as QDate (NoDate when empty); times as
    // "H:MM:SS" or empty text.
    QHash<QString, QVariant> values;
    QString groupName; // the folder's name; "Database Mailing" outside groups
};

// Reads the recipient. False, with the reason in *error, when there is no
// such row or the read fails; *out is left untouched then.
bool load(const QSqlDatabase& db, qint64 id, Recipient* out, QString* error = nullptr);

// The value a field stores for what the editor holds: text trimmed and cut
// to the column's width (empty gives NULL); a date (QDate or text) in ISO
// form, NoDate and no date giving NULL; a time as "HH:MM:SS", anything that
// is not a time giving NULL.
QVariant storedValue(const QString& field, const QVariant& edited);
// The value shown back in the grid and the editor after a save: text cut to
// the width (not trimmed), dates unchanged (empty for NoDate), times as
// "H:MM:SS" (empty when no time).
QVariant shownValue(const QString& field, const QVariant& edited);

// Writes the send flag alone. Throws platform::DatabaseError. False when no
// row has the id.
bool saveSel(const QSqlDatabase& db, qint64 id, bool sel);
// Writes all 28 fields in one statement (missing keys store NULL). Throws
// platform::DatabaseError. False when no row has the id.
bool saveFields(const QSqlDatabase& db, qint64 id, const QHash<QString, QVariant>& values);

// Whether a free field may take a new caption.
enum class CaptionCheck { Accepted, Unchanged, Empty, InUse };
// inUse: the captions of every other category and item of the editor.
CaptionCheck checkCaption(const QString& current, const QString& proposed, const QStringList& inUse);

} // namespace RecipientEditing
