/*
 * Maps groups-tree node keys to their kind and folder number. Fixed keys are matched by their
 * exact text before the first character decides, so "K0" is the root while every other "K" key is
 * a group.
 */
#include "main/listwindow/FolderKey.h"

namespace FolderKey {

Kind kind(const QString& key)
{
    if (key.isEmpty())
        return Kind::None;
    if (key == QLatin1String("K0"))
        return Kind::Root;
    if (key == QLatin1String("T0"))
        return Kind::Search;
    switch (key.at(0).unicode()) {
    case 'C':
        return Kind::Bin;
    case 'S':
        return Kind::Subscriptions;
    case 'B':
        return Kind::BlockList;
    case 'K':
        return Kind::Group;
    default:
        return Kind::None;
    }
}

qint64 folderNumber(const QString& key)
{
    if (key == QLatin1String("C0"))
        return Bin;
    if (key == QLatin1String("S0"))
        return Subscriptions;
    if (key == QLatin1String("B0"))
        return BlockList;
    // Any other key gives the number after its first letter: "K12" gives 12, and a non-number
    // gives 0.
    return key.mid(1).toLongLong();
}

bool isFixed(const QString& key)
{
    return key == QLatin1String("C0") || key == QLatin1String("S0") || key == QLatin1String("B0") ||
           key == QLatin1String("T0");
}

} // namespace FolderKey
