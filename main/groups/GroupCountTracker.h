#pragma once

#include "main/listwindow/RecipientCounters.h"

// Tells when recipients of groups other than the shown one have changed.
//
// The status totals count every row of the root and the groups; after a
// change the shown node is recounted on its own. When the totals moved by
// more (or less) than the shown node did, rows entered or left other groups
// too (an undo from the bin, a move of search hits, a mailbox run), and the
// whole tree needs its counts again. Comparing the two steps keeps the
// everyday case (a command on the shown folder) to one count of one folder.
class GroupCountTracker
{
public:
    using Counts = RecipientCounters::Counts;

    // The next totals are taken as they come (after the tree was rebuilt or
    // every node recounted).
    void reset() { m_known = false; }
    bool known() const { return m_known; }

    // New status totals, with the shown node's counts before and after its
    // recount (both zero when the shown node is a fixed folder or none).
    // True when other groups changed as well.
    bool othersChanged(const Counts& totals, const Counts& shownBefore, const Counts& shownAfter);

private:
    Counts m_last;
    bool m_known = false;
};
