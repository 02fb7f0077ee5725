#pragma once
#include <QString>

// A large page shown in two steps: its first part loads as a page of its
// own, so the view shows it at once, and the rest of the body is added to
// that page afterwards. The page is cut only where the rest, parsed inside
// the body, makes the same nodes as in the whole page; otherwise it loads
// whole.
struct PagePortions
{
    QString firstPage; // the page up to the cut and its end; empty: load whole
    QString rest;      // the body's text after the cut

    bool isSplit() const { return !firstPage.isEmpty(); }

    // Cuts html at a child of the body about firstChars characters into it.
    static PagePortions split(const QString& html, qsizetype firstChars);
};
