#pragma once

#include "main/listwindow/SqlFilter.h"

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QStringList>

// The search panel's condition rows turned into a WHERE fragment with bound
// values: rows are joined by AND, the (operator, value) pairs of a row by OR.
class SearchConditions
{
public:
    struct Row
    {
        QString caption;   // field caption chosen in column 0
        QString ops[3];    // operator names
        QString values[3]; // values as the grid holds them
    };

    // Operators by their position in the operator name list.
    enum Operator { Equal = 0, Contains, Different, Greater, Less, GreaterOrEqual, LessOrEqual };

    enum class FieldKind { Text, Date, Time, YesNo };

    // captions: (caption, column) pairs in the order of the field list;
    // operatorNames: the seven operator names (equal, contains, different,
    // greater, less, greater or equal, less or equal).
    SearchConditions(QList<QPair<QString, QString>> captions, QStringList operatorNames);

    // The column of a caption (exact, first match); empty when none.
    QString GetCampoCondizione(const QString& caption) const;
    // Position of an operator name, -1 when it is none of them.
    int operatorOf(const QString& name) const;
    FieldKind kindOf(const QString& caption) const;

    // The fragment of the rows (" AND (... OR ...)" per row with values).
    // A row without a field adds nothing. False with *error when a row names
    // a field or operator that does not exist: the search then does not run.
    bool build(const QList<Row>& rows, SqlFilter* filter, QString* error, const QLocale& locale = QLocale()) const;

    // Normalises a value as typed into a value cell: a date ddmmyyyy gets its
    // slashes, a time "." becomes ":" and hhmmss gets colons, yes/no becomes
    // "Yes" or "No". False when a date or time cannot be read (the value is
    // left as normalised so far).
    static bool normaliseValue(FieldKind kind, QString* value, const QLocale& locale = QLocale());

private:
    QList<QPair<QString, QString>> m_captions;
    QStringList m_operators;
};
