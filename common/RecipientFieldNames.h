#pragma once

#include <QStringList>

// The 28 recipient columns of the list database in their canonical order
// (company, VAT number, surname, name, ..., the free fields, dates, times).
// Copying, splitting, merging, exporting and the editor all walk this list.
class RecipientFieldNames
{
public:
    static const QStringList& all();
};
