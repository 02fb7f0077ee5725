#pragma once

#include <QString>
#include <QStringList>

// The columns of tb_destinatari that the list window shows, filters, edits
// and searches. Names coming from files (the grid layout) or the user reach
// SQL only after isKnown().
namespace ListColumns {

enum class Kind { Id, Folder, YesNo, Text, Date, Time, Integer };

// The 28 recipient fields in their fixed order (rgs ... ora3).
const QStringList& fields();
// id, id_grp, sel, the 28 fields, delete_group_id, delete_group_nome.
const QStringList& allColumns();
bool isKnown(const QString& column);
Kind kind(const QString& column);
bool isFreeField(const QString& column); // campo1-9, data1-3, ora1-3
// Column width in characters of a text column (0 for others).
int width(const QString& column);

} // namespace ListColumns
