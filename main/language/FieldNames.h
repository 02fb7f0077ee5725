#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Captions of the fifteen free fields (campo1-9, data1-3, ora1-3). They live
// in the bVAR strings; the user's renames are kept in "FieldName.dll" in the
// data folder: fifteen lines, one caption each, UTF-16 with byte-order mark.
namespace FieldNames {

inline constexpr const char* FileName = "FieldName.dll";

// campo1 ... campo9, data1 ... data3, ora1 ... ora3: the file's line order.
const QStringList& freeFields();
// The bVAR string that holds a free field's caption; nullptr for other names.
QString* captionOf(const QString& field);

struct Rename
{
    QString field;
    QString oldCaption;
    QString newCaption;
};

// Applies the file to the captions: a line with text (trimmed) replaces its
// field's caption, a blank or missing line keeps it. A missing or unreadable
// file changes nothing. Returns what changed, so views that show the old
// captions can follow.
QList<Rename> CaricaNomiCampi(const QString& path);
// Writes all fifteen current captions (replacing the file atomically).
bool ScriviNomiCampi(const QString& path, QString* error = nullptr);
// A caption as typed or pasted, made one line: line breaks and other control
// characters become one blank or go (TypedText::withoutControls), blanks at
// both ends go.
QString cleanCaption(const QString& typed);
// Renames one free field's caption (cleanCaption) and rewrites the file. An
// empty or blank caption, or a name that is not a free field, changes nothing
// (false).
bool Rinomina(const QString& path, const QString& field, const QString& caption, QString* error = nullptr);

// The 29 searchable fields' captions joined by "|": sel, email, rgs, piva,
// cog, nom, codfis, ind, cap, loc, prov, tel, fax, cell, the free fields.
QString CampiPerRicerca();
// The fields of CampiPerRicerca, in the same order.
const QStringList& searchFields();

} // namespace FieldNames
