#pragma once

#include <QPixmap>

// The pictures of the history windows, drawn rather than taken from a font
// (symbol glyphs are missing from many systems' fonts).
namespace HistoryIcons {

enum class Kind { History, Details, Centre };
QPixmap pixmap(Kind kind, int size);

} // namespace HistoryIcons
