#pragma once

#include "main/history/ReaderMap.h"

#include <QImage>
#include <QList>

class QPainter;

// Draws the readers of a mailing on the world picture: one translucent
// square per 10-degree cell with reads, its count written in the middle.
namespace MapPainter {

// The clean world picture (2000 x 864) shipped in the program folder.
QImage worldMap();
// The cells onto the picture (its size gives the geometry).
void drawCells(QImage& picture, const QList<ReaderMap::Cell>& cells);
// One square and its count.
void DrawBox(QPainter& painter, const QRect& box, double count);

} // namespace MapPainter
