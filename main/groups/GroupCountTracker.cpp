/*
 * Keeps the last status totals and reports whether their change since the previous call differs
 * from the shown node's own change.
 */
#include "main/groups/GroupCountTracker.h"

bool GroupCountTracker::othersChanged(const Counts& totals, const Counts& shownBefore, const Counts& shownAfter)
{
    const bool wasKnown = m_known;
    const Counts last = m_last;
    m_last = totals;
    m_known = true;
    // After a reset, the first totals only set the baseline.
    if (!wasKnown)
        return false;
    const qint64 totalMoved = totals.total - last.total;
    const qint64 selectedMoved = totals.selected - last.selected;
    return totalMoved != shownAfter.total - shownBefore.total ||
           selectedMoved != shownAfter.selected - shownBefore.selected;
}
