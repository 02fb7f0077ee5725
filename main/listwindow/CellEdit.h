#pragma once

#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// One edited grid cell written to its recipient row: the value's form is
// decided by the column.
class CellEdit
{
public:
    enum class Outcome {
        Written,     // stored; display holds the normalised text
        NotEditable, // id, id_grp and other columns that are never written
        Invalid,     // a date or time that cannot be read: reported, nothing stored
        TooLong,     // longer than the column: reported, nothing stored
    };

    struct Value
    {
        Outcome outcome = Outcome::NotEditable;
        QVariant value;  // what is bound (null for an emptied date or time)
        QString display; // what the cell shows afterwards
    };

    // The stored form of text typed into the column: yes/no 1 or 0 (the text
    // "0" or empty is no); dates and times ISO, empty gives NULL; other
    // columns the text with blanks trimmed, taken as text whatever it says
    // ("NULL", "True" and "False" included).
    static Value valueFor(const QString& column, const QString& text, const QLocale& locale = QLocale());

    // Writes the value into the row; throws platform::DatabaseError.
    static void write(const QSqlDatabase& db, qint64 id, const QString& column, const QVariant& value);
};
