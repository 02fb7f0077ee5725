/*
 * Computes control rectangles for the main window from a client size, a tab index and the
 * twips-per-pixel factors. Window children are placed directly in pixels. For the selected tab,
 * compute derives the twips values M, G, W and R. Local helpers then lay out the command row at
 * the bottom, stack panels upwards from it and finally stretch the grid down to the topmost panel.
 * The helpers read back rectangles already put into out.tab, so the order of calls in each case
 * matters. kDesign supplies the fixed design sizes that designSize looks up by name.
 */
#include "accounts/MainLayout.h"

namespace {

// Design size of one named control, in twips.
struct Design
{
    const char* name;
    int width;
    int height;
};

// Widths of the panels that the rules give a width of their own are the
// design's; the rest are set by the rules.
const Design kDesign[] = {
    {"lstMittenti", 8475, 3240},    {"lstSubRem", 8475, 1290},        {"lstBounce", 8475, 2655},
    {"lblAccDescr", 8475, 675},     {"lblSubDescr", 8475, 675},       {"lblBncDescr", 8475, 675},
    {"cmdAccNuovo", 1365, 540},     {"cmdAccElimina", 1365, 540},     {"cmdSubNuovo", 1365, 540},
    {"cmdSubElimina", 1365, 540},   {"cmdRitNuovo", 1365, 540},       {"cmdRitElimina", 1365, 540},
    {"cmdAccSalva", 2190, 540},     {"cmdAccStopTest", 2190, 540},    {"cmdSubSalva", 2190, 540},
    {"cmdSubStopTest", 2190, 540},  {"cmdRitSalva", 2190, 540},       {"cmdRitStopTest", 2190, 540},
    {"rqdRitRule", 2190, 540},      {"rctAccNome", 8475, 465},        {"rctAccEmail", 8475, 465},
    {"rctAccSmtp", 8475, 1140},     {"rctAccAuth", 8475, 1065},       {"rctSubParam", 8475, 1590},
    {"rctSubAfter", 6210, 690},     {"rctSubRemove", 6210, 1590},     {"rctSubSubscribe", 6210, 1215},
    {"rctSubGetLink", 2190, 1290},  {"rctSubCheck", 2190, 2280},      {"rctRitCheck", 2190, 2280},
    {"rctRitParam", 8475, 1590},    {"rctRitAfter", 6210, 1590},      {"rctRitEnd", 6210, 615},
    {"cmdSubCtrlNow", 2040, 1515},  {"cmdRitCtrlNow", 2040, 1515},    {"cmdSubCtrlStop", 2040, 1515},
    {"cmdRitCtrlStop", 2040, 1515}, {"cmdSubFldSubscribe", 690, 315}, {"cmdSubFldRemove", 690, 315},
    {"rctSubLink", 6000, 1500},
};

} // namespace

QSize MainLayout::designSize(const QString& name)
{
    // Linear search by exact name. No match returns a default-constructed QSize, which is invalid.
    for (const Design& d : kDesign) {
        if (name == QLatin1String(d.name))
            return {d.width, d.height};
    }
    return {};
}

QSize MainLayout::minimumOuterSize(int twipsPerPixelX, int twipsPerPixelY)
{
    // Ceiling division, so the pixel minimum never falls below the twips minimum. Example: 9000
    // twips at 16 twips a pixel gives 563 pixels rather than 562.
    return {(MinimumOuterWidthTwips + twipsPerPixelX - 1) / twipsPerPixelX,
            (MinimumOuterHeightTwips + twipsPerPixelY - 1) / twipsPerPixelY};
}

MainLayout MainLayout::compute(const Input& in)
{
    MainLayout out;
    const int px = in.twipsPerPixelX;
    const int py = in.twipsPerPixelY;
    const int sw = in.clientWidth;
    const int sh = in.clientHeight;

    // cmdHelp sits 5 pixels from the right edge; at the design width of 587 its left edge is
    // 587-56-5 = 526.
    out.window.insert(QStringLiteral("cmdHelp"), QRect(sw - HelpWidth - 5, TabTop, HelpWidth, HelpHeight));
    out.window.insert(QStringLiteral("rctUP"), QRect(0, 0, sw, BandHeight));
    // The lines reach the right edge however wide the window is.
    out.window.insert(QStringLiteral("LnUp1"), QRect(0, BandHeight, sw, 1));
    out.window.insert(QStringLiteral("LnUp2"), QRect(0, BandHeight + 1, sw, 1));
    // The tab control keeps 5 pixels each side and stops 9 pixels short of the space under the
    // band; at 587x636 it is 577 by 566.
    const int tbWidth = sw - 10;
    const int tbHeight = sh - BandHeight - 9;

    // At 15 twips a pixel and the design size: M = G = 75, W = (577-12)*15 = 8475, which is the
    // design grid width, and R = (566-5)*15 = 8415.
    out.M = 5 * px;
    out.G = 5 * py;
    out.W = (tbWidth - 12) * px;
    out.R = (tbHeight - 5) * py;
    const int M = out.M, G = out.G, W = out.W, R = out.R;
    QHash<QString, QRect>& t = out.tab;
    auto size = [](const char* name) { return designSize(QString::fromLatin1(name)); };
    auto put = [&t](const char* name, int left, int top, int width, int height) {
        t.insert(QString::fromLatin1(name), QRect(left, top, width, height));
    };
    // Returns an empty QRect for a name that has not been put yet, so each lookup must follow the
    // put it reads.
    auto at = [&t](const char* name) { return t.value(QString::fromLatin1(name)); };

    // The grid's height comes last, from the panel above the field block.
    auto commandRow = [&](const char* grid, const char* descr, const char* nuovo, const char* elimina,
                          const char* salva, const char* stop) {
        // The grid gets its design height here; gridHeight replaces that height once the panels
        // are stacked.
        put(grid, M, GridTop, W, size(grid).height());
        put(descr, M, DescrTop, W, DescrHeight);
        const QSize b = size(nuovo);
        // All four buttons share one top, R minus the New button's height; at the design values
        // that is 8415-540 = 7875.
        put(nuovo, M, R - b.height(), b.width(), b.height());
        put(elimina, M + b.width() + M, R - b.height(), size(elimina).width(), size(elimina).height());
        const QSize s = size(salva);
        // Save and stop get the same rectangle, right-aligned to the inner edge: 75+8475-2190 =
        // 6360 at the design values.
        put(salva, M + W - s.width(), R - b.height(), s.width(), s.height());
        put(stop, M + W - s.width(), R - b.height(), size(stop).width(), size(stop).height());
    };
    // Puts a full-width panel G above the given top and returns the panel's own top, so calls
    // chain upwards. Example: from 7875, rctAccAuth (1065 high) lands at 7875-1065-75 = 6735.
    auto stackFull = [&](const char* name, int above) {
        const int h = size(name).height();
        put(name, M, above - h - G, W, h);
        return above - h - G;
    };
    // The grid runs from its own top to G above panelTop; its height is whatever space is left.
    auto gridHeight = [&](const char* grid, int panelTop) {
        QRect g = at(grid);
        g.setHeight(panelTop - g.top() - G);
        t.insert(QString::fromLatin1(grid), g);
    };

    switch (in.tab) {
    case 0: {
        commandRow("lstMittenti", "lblAccDescr", "cmdAccNuovo", "cmdAccElimina", "cmdAccSalva", "cmdAccStopTest");
        int top = at("cmdAccNuovo").top();
        top = stackFull("rctAccAuth", top);
        top = stackFull("rctAccSmtp", top);
        top = stackFull("rctAccEmail", top);
        top = stackFull("rctAccNome", top);
        // At the design values the chain runs 6735, 5520, 4980, 4440, so the grid height is
        // 4440-1125-75 = 3240, its design height.
        gridHeight("lstMittenti", top);
        break;
    }
    case 1: {
        commandRow("lstSubRem", "lblSubDescr", "cmdSubNuovo", "cmdSubElimina", "cmdSubSalva", "cmdSubStopTest");
        const QSize now = size("cmdSubCtrlNow");
        // Placed at a fixed 75,75 twips inside their panel, not derived from M or G.
        put("cmdSubCtrlNow", 75, 75, now.width(), now.height());
        put("cmdSubCtrlStop", 75, 75, now.width(), now.height());
        const QSize check = size("rctSubCheck");
        const int rowTop = at("cmdSubElimina").top();
        // The check panel is right-aligned above the button row, and the link panel stacks on top
        // of it in the same right column.
        put("rctSubCheck", M + W - check.width(), rowTop - check.height() - G, check.width(), check.height());
        const QSize link = size("rctSubGetLink");
        put("rctSubGetLink", M + W - link.width(), at("rctSubCheck").top() - link.height() - G, link.width(),
            link.height());
        // Example: the link panel's left edge is 6360, so the left column is 6360-150 = 6210 wide,
        // its design width.
        const int leftWidth = at("rctSubGetLink").left() - 2 * M;
        const int hSub = size("rctSubSubscribe").height();
        put("rctSubSubscribe", M, rowTop - hSub - G, leftWidth, hSub);
        const int hRem = size("rctSubRemove").height();
        put("rctSubRemove", M, at("rctSubSubscribe").top() - hRem - G, leftWidth, hRem);
        const int hAfter = size("rctSubAfter").height();
        put("rctSubAfter", M, at("rctSubRemove").top() - hAfter - G, leftWidth, hAfter);
        // The full-width parameter panel closes the stack; at the design values its top is 2490,
        // which leaves the grid 2490-1200 = 1290.
        const int top = stackFull("rctSubParam", at("rctSubAfter").top());
        // out starts with false, so only this tab reports it.
        out.hideLinkPanel = true;
        gridHeight("lstSubRem", top);
        break;
    }
    case 2: {
        commandRow("lstBounce", "lblBncDescr", "cmdRitNuovo", "cmdRitElimina", "cmdRitSalva", "cmdRitStopTest");
        const QRect salva = at("cmdRitSalva");
        const QRect elimina = at("cmdRitElimina");
        const QSize rule = size("rqdRitRule");
        const int e = elimina.left() + elimina.width();
        // Centred between the delete button's right edge and the save button's left edge. Example:
        // e = 2880 and save is at 6360, so the left edge is 2880 + (6360-2880-2190)/2 = 3525.
        put("rqdRitRule", e + (salva.left() - e - rule.width()) / 2, salva.top(), rule.width(), rule.height());
        const QSize now = size("cmdRitCtrlNow");
        put("cmdRitCtrlNow", 75, 75, now.width(), now.height());
        put("cmdRitCtrlStop", 75, 75, now.width(), now.height());
        const QSize check = size("rctRitCheck");
        const int hEnd = size("rctRitEnd").height();
        // Stops M short of the check panel: 8475-2190-75 = 6210.
        put("rctRitEnd", M, elimina.top() - hEnd - G, W - check.width() - M, hEnd);
        const int hAfter = size("rctRitAfter").height();
        put("rctRitAfter", M, at("rctRitEnd").top() - hAfter - G, at("rctRitEnd").width(), hAfter);
        // The check panel's top lines up with rctRitAfter, beside it on the right; at the design
        // values the grid ends up 3855-1200 = 2655 high.
        put("rctRitCheck", M + W - check.width(), at("rctRitAfter").top(), check.width(), check.height());
        const int top = stackFull("rctRitParam", at("rctRitAfter").top());
        gridHeight("lstBounce", top);
        break;
    }
    // Any other tab leaves out.tab empty, but the window children are still placed.
    default:
        break;
    }
    // The tab control ends one pixel lower than the height the rules read.
    out.window.insert(QStringLiteral("TB"), QRect(5, TabTop, tbWidth, tbHeight + 1));
    return out;
}
