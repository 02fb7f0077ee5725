#pragma once

#include "common/WindowTextStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where a window text goes, read from its key ("frmInvia.cmdInvia.Caption").
struct WindowTextTarget
{
    enum class Kind {
        WindowCaption, // WINDOW.Caption: the window's title
        Caption,       // WINDOW.CONTROL.Caption or WINDOW.ARRAY(N).Caption
        GridHeader,    // WINDOW.GRID.TextMatrix(0, N)
        Command,       // WINDOW.HOST.Commands.GetToolButton/GetCustomPopup("ID").Caption, GetStatic("ID").Text
        PopupMenu,     // WINDOW.HOST.Commands.GetPopupMenu("ID").Caption
        DockWindow,    // WINDOW.HOST.DockWindows("ID").Caption
        Property,      // WINDOW.CONTROL.PROPERTY (the import window's list headings)
    };

    Kind kind = Kind::WindowCaption;
    QString window;   // objectName of the window
    QString object;   // control, array element "lbl(6)", grid or command-bar host
    QString id;       // command, menu or dock pane id
    int column = -1;  // grid header column
    QString property; // property name for Kind::Property

    // Reads any key of these shapes; nullopt for other texts.
    static std::optional<WindowTextTarget> parse(const QString& key);
};

// The keyed texts of the main program's windows; each window takes its own
// when it is built (see main/language/ui/WindowTextsUi.h).
class WindowTexts : public WindowTextStore<WindowTexts, WindowTextTarget>
{
public:
    // The windows' keys in table order (WindowTextKeys.inc, WindowTextKeysOwn.inc).
    static QStringList keyTable();
};

// The key sink of the main program's language loader: message strings
// ("bVAR.<Name>") and window texts. False for keys of neither table.
namespace LanguageKeys {
bool assign(const QString& key, const QString& text);
// Texts of a module of another library (section "<section>" of the language
// file, keys "<section>.<name>"), handed to its own sink. Registered by the
// program before the language is loaded.
using ModuleSink = std::function<bool(const QString& key, const QString& text)>;
void addModule(const QString& section, ModuleSink sink);
void clearModules();
} // namespace LanguageKeys
