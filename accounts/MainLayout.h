#pragma once

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

// Where the account program's main window puts its controls for a client
// size and a selected tab. The window's own children are placed in pixels;
// the controls of the tab control are placed in twips relative to the tab
// control's top-left corner (15 twips a pixel at 96 dpi): the description
// and the grid span the inner width at the top, the command row sits at the
// bottom, the field panels stand stacked on it from the bottom up and the
// grid takes the height that is left.
class MainLayout
{
public:
    struct Input
    {
        int clientWidth = 0;  // S_w, pixels
        int clientHeight = 0; // S_h, pixels
        int tab = 0;          // selected tab; outside 0..2 no tab is placed
        int twipsPerPixelX = 15;
        int twipsPerPixelY = 15;
    };

    // The client area the window is designed with, in pixels.
    static QSize designClientSize() { return {587, 636}; }
    // The smallest outer size (frame included), in twips and in pixels.
    static constexpr int MinimumOuterWidthTwips = 9000;
    static constexpr int MinimumOuterHeightTwips = 10000;
    static QSize minimumOuterSize(int twipsPerPixelX = 15, int twipsPerPixelY = 15);

    // Design values the rules read.
    static constexpr int BandHeight = 61; // rctUP, pixels
    static constexpr int TabTop = 65;     // TB and cmdHelp, pixels
    static constexpr int HelpWidth = 56;  // cmdHelp, pixels
    static constexpr int HelpHeight = 26; // cmdHelp, pixels
    static constexpr int GridTop = 1125;  // the three grids, twips
    static constexpr int DescrTop = 675;  // the three description labels, twips
    static constexpr int DescrHeight = 675;
    // The design size (twips) of a control of the tab control, or of a
    // control inside a panel; an invalid size for an unknown name.
    static QSize designSize(const QString& name);

    static MainLayout compute(const Input& input);

    int M = 0; // inner margin and horizontal gap, twips
    int G = 0; // vertical gap, twips
    int W = 0; // inner width, twips
    int R = 0; // bottom line of the command row, twips
    // Window children, pixels: "cmdHelp", "rctUP", "LnUp1", "LnUp2", "TB" (its
    // final place, one pixel higher than the one the tab rules read).
    QHash<QString, QRect> window;
    // Controls of the selected tab, twips inside TB (or inside their panel for
    // the stop buttons of the check panels).
    QHash<QString, QRect> tab;
    // The link panel closes on every pass of the subscription tab.
    bool hideLinkPanel = false;
};
