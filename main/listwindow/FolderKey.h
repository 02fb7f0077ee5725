#pragma once

#include <QString>

// What a groups-tree node key names: "K<n>" a group (K0 the root list), "C0"
// the recycle bin, "S0" the new subscriptions, "B0" the block list, "T0" the
// search results.
namespace FolderKey {

enum class Kind { Root, Group, Search, Bin, Subscriptions, BlockList, None };

inline constexpr qint64 Bin = -1;
inline constexpr qint64 BlockList = -2;
inline constexpr qint64 Subscriptions = -3;

Kind kind(const QString& key);
// The folder number of a key ("C0" -1, "S0" -3, "B0" -2, else the number after
// the first character; 0 when that is not a number).
qint64 folderNumber(const QString& key);
bool isFixed(const QString& key); // C0, S0, B0, T0

} // namespace FolderKey
