#pragma once

#include "common/WindowTextStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where a text of the editor's language file goes, read from its key
// ("frmMain.Dks.Commands.GetToolButton(\"cmdBold\").Caption").
struct EditorTextTarget
{
    enum class Kind {
        WindowCaption, // WINDOW.Caption
        Caption,       // WINDOW.CONTROL.Caption, WINDOW.ARRAY(N).Caption
        Command,       // WINDOW.Dks.Commands.GetToolButton("ID").Caption
        PopupMenu,     // WINDOW.Dks.Commands.GetPopupMenu("ID").Caption
        EditLabel,     // WINDOW.Dks.Commands.GetEdit("ID").Label
        StaticText,    // WINDOW.Dks.Commands.GetStatic("ID").Text
        TabCaption,    // WINDOW.TABS.Item(N).Caption
        TabToolTip,    // WINDOW.TABS.Item(N).ToolTip
        DockWindow,    // WINDOW.Dks.DockWindows("ID").Caption
        CommandBar,    // WINDOW.Dks.CommandBars("ID").NameLocal
    };

    Kind kind = Kind::WindowCaption;
    QString window; // objectName of the window
    QString object; // control or array element ("lbl(0)"), or the tab control
    QString id;     // command, menu, pane or bar id
    int index = -1; // tab position

    // Reads a key of these shapes; nullopt for other texts.
    static std::optional<EditorTextTarget> parse(const QString& key);
};

// The editor's language texts: the message strings (bVAR) and the captions of
// its windows. The language loader hands every key here once per run; a key
// of neither table is ignored. Window texts are kept for the whole run so a
// window built later takes its own when it is built (EditorTextsUi), and
// windows already built follow through the listener.
class EditorTexts : public WindowTextStore<EditorTexts, EditorTextTarget>
{
public:
    // Every window-text key, in table order (152): EditorTextKeys.inc.
    static QStringList keyTable();

    // The sink of the language loader: "bVAR.<Name>" sets a message string,
    // a window-text key is kept (a later text replaces an earlier one) and
    // told to the listener. False for keys of neither table.
    static bool assign(const QString& key, const QString& text);
};
