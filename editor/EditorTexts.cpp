/*
 * Turns language-file keys into editor text targets and sends each text to one of two tables.
 * parse reads a key through WindowTextKey and accepts only the shapes and method/property pairs
 * the editor shows. keyTable lists the window-text keys from the include file. assign tries the
 * message strings first, then the window-text store.
 */
#include "editor/EditorTexts.h"

#include "common/WindowTextKey.h"
#include "editor/bVAR.h"

std::optional<EditorTextTarget> EditorTextTarget::parse(const QString& key)
{
    const std::optional<WindowTextKey> k = WindowTextKey::read(key);
    if (!k)
        return std::nullopt;
    EditorTextTarget t;
    t.window = k->window;
    t.object = k->object;
    t.id = k->id;
    const QString& property = k->property;
    switch (k->shape) {
    case WindowTextKey::Shape::WindowCaption:
        t.kind = Kind::WindowCaption;
        return t;
    case WindowTextKey::Shape::Command:
        // Command-shaped keys are told apart by method and property together, so a known method
        // with another property, such as GetToolButton with ToolTip, is refused.
        if (k->method == QLatin1String("GetToolButton") && property == QLatin1String("Caption"))
            t.kind = Kind::Command;
        else if (k->method == QLatin1String("GetPopupMenu") && property == QLatin1String("Caption"))
            t.kind = Kind::PopupMenu;
        else if (k->method == QLatin1String("GetEdit") && property == QLatin1String("Label"))
            t.kind = Kind::EditLabel;
        else if (k->method == QLatin1String("GetStatic") && property == QLatin1String("Text"))
            t.kind = Kind::StaticText;
        else
            return std::nullopt;
        return t;
    case WindowTextKey::Shape::DockWindow:
        t.kind = Kind::DockWindow;
        return t;
    case WindowTextKey::Shape::CommandBar:
        t.kind = Kind::CommandBar;
        return t;
    case WindowTextKey::Shape::TabItem:
        if (property != QLatin1String("Caption") && property != QLatin1String("ToolTip"))
            return std::nullopt;
        // Only Caption and ToolTip reach this line, so anything but Caption is a tooltip; the item
        // number becomes the tab index.
        t.kind = property == QLatin1String("Caption") ? Kind::TabCaption : Kind::TabToolTip;
        t.index = k->number;
        return t;
    case WindowTextKey::Shape::Control:
        // One key of the editor's table spells it "caption".
        if (property != QLatin1String("Caption") && property != QLatin1String("caption"))
            return std::nullopt;
        t.kind = Kind::Caption;
        return t;
    case WindowTextKey::Shape::GridHeader:
        // Grid headers have no editor target, so their keys are refused like unknown ones.
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList EditorTexts::keyTable()
{
    QStringList keys;
// Each EDITOR_TEXT(window, name) entry of the include file adds the key "window.name", joined by
// string-literal concatenation, in the file's order.
#define EDITOR_TEXT(window, name) keys.append(QStringLiteral(window "." name));
#include "editor/EditorTextKeys.inc"
#undef EDITOR_TEXT
    return keys;
}

bool EditorTexts::assign(const QString& key, const QString& text)
{
    // The || stops at the first table that takes the key, so a key that bVAR::assign accepts is
    // never offered to the window-text store.
    return bVAR::assign(key, text) || WindowTextStore::assign(key, text);
}
