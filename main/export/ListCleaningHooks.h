#pragma once

#include <QString>

#include <functional>

class QObject;

// What the list cleaning needs of the main window and the groups pane. Each
// window fills in its own part when it is created; an empty hook means there
// is nothing to refresh (tests, or a window not built yet).
struct ListCleaningHooks
{
    // Key of the current node of the groups tree ("K12", "K0", "B0", "T0" ...).
    std::function<QString()> currentNodeKey;
    // Selects a node of the groups tree and opens its folder in the grid.
    std::function<void(const QString& key)> openFolder;
    // Shows the current folder of the recipient grid as now stored.
    std::function<void()> refreshGrid;
    // Closes the drop-down pane that hosts the duplicate picker.
    std::function<void()> hideDuplicatePane;
    // Rewrites the block-list node's label with its new count.
    std::function<void()> refreshBlockListLabel;
    // The result message of a duplicate removal: empty error = done. The
    // owner is the window to show it over (null = the main window).
    std::function<void(const QString& error, QObject* owner)> showDuplicateResult;

    static ListCleaningHooks& instance();
    // Back to no hooks (tests).
    static void reset();
};
