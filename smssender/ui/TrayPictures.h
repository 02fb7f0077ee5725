#pragma once

#include <QIcon>
#include <QPixmap>

// The sender's 17 progress pictures: an envelope whose bottom three pixel
// rows are a strip of 16 columns, the first n of them green (n 0 to 16).
namespace TrayPictures {

constexpr int Count = 17;
constexpr int Size = 16;

QPixmap picture(int n);
QIcon icon(int n);
// The picture for a share done (0..100): 16 / 100 times it, halves to even.
int indexFor(double percent);

} // namespace TrayPictures
