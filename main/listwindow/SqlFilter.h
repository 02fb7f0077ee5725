#pragma once

#include <QString>
#include <QVariantList>

// A piece of a WHERE clause with "?" placeholders and the values bound to
// them, in order. Empty when nothing restricts.
struct SqlFilter
{
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }
    void append(const QString& part, const QVariantList& partValues = {})
    {
        sql += part;
        values += partValues;
    }
};
