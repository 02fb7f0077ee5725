#pragma once

#include <QString>
#include <QStringList>

// The recipient columns this library names in its statements. Column names
// that reach SQL text are always checked against these lists first.
class RecipientFields
{
public:
    enum class Kind { Text, Date, Time };

    // The 28 recipient fields in their canonical order (rgs ... ora3).
    static const QStringList& exportFields();
    static Kind kind(const QString& field);

    // The 21 fields offered by the duplicate picker, in the order of its
    // buttons (index 1 = email ... 13-21 = campo1-campo9).
    static const QStringList& duplicateFields();
    static bool isDuplicateField(const QString& field);
    // Field of picker button 1..21; empty for other indexes.
    static QString duplicateFieldAt(int index);
};
