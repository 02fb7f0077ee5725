#pragma once

#include <QString>
#include <QStringList>

class QModelIndex;
class QTableView;
class RecipientGridModel;

// Helpers the list window's panes share: the column captions, the searchable
// fields, the confirmation question and the current-cell step of the grids.
namespace ListPanes {

// Placement and layout files hold twips; the window measures in pixels.
constexpr int TwipsPerPixel = 15;

// The caption of a grid column key from the language texts (empty for keys
// without one).
QString captionOf(const QString& key);
// The searchable fields in the order of the field list.
QStringList searchColumns();
// The Yes/No question of a grid or search command; the confirmed action runs
// in the answer's handler.
void ask(const QString& actionKey, const QString& title, const QString& content);
// The column to make current: the one asked for when shown, else the first
// shown column from "sel" on.
int shownColumn(const QTableView* view, const RecipientGridModel* model, int column);

} // namespace ListPanes
