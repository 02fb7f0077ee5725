#pragma once

#include <QString>

#include <optional>

// The parts of a window-text key of a language file, "WINDOW.REST", in the
// shapes the programs' windows use. Each program reads from them where a
// text goes in its own windows (the kinds it knows, the words it accepts).
struct WindowTextKey
{
    enum class Shape {
        WindowCaption, // WINDOW.Caption
        Control,       // WINDOW.CONTROL.PROPERTY, WINDOW.ARRAY(N).PROPERTY
        Command,       // WINDOW.HOST.Commands.METHOD("ID").PROPERTY
        DockWindow,    // WINDOW.HOST.DockWindows("ID").Caption
        CommandBar,    // WINDOW.HOST.CommandBars("ID").NameLocal
        TabItem,       // WINDOW.TABS.Item(N).PROPERTY
        GridHeader,    // WINDOW.GRID.TextMatrix(0, N)
    };

    Shape shape = Shape::WindowCaption;
    QString window;   // before the first dot
    QString object;   // control or array element "lbl(6)", command host, tab control or grid
    QString method;   // Command: "GetToolButton", "GetPopupMenu", ...
    QString id;       // command, menu, pane or bar id
    QString property; // Control, Command, TabItem: the last word ("Caption", "Text", ...)
    int number = -1;  // TabItem: the tab; GridHeader: the column

    // The parts of a key of one of these shapes; nullopt for anything else.
    static std::optional<WindowTextKey> read(const QString& key);
};
