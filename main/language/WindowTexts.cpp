/*
 * Turns language-file keys into targets and routes them to their owners. WindowTextTarget::parse
 * keeps only the key shapes and properties that carry a text. keyTable lists the window keys from
 * the two included tables. LanguageKeys::assign sends each key to bVAR, a module registered with
 * addModule, or WindowTexts.
 */
#include "main/language/WindowTexts.h"

#include "common/WindowTextKey.h"
#include "main/language/bVAR.h"

#include <QHash>

std::optional<WindowTextTarget> WindowTextTarget::parse(const QString& key)
{
    const std::optional<WindowTextKey> k = WindowTextKey::read(key);
    if (!k)
        return std::nullopt;
    WindowTextTarget t;
    t.window = k->window;
    t.object = k->object;
    switch (k->shape) {
    case WindowTextKey::Shape::WindowCaption:
        t.kind = Kind::WindowCaption;
        return t;
    case WindowTextKey::Shape::Command: {
        static const QStringList methods = {QStringLiteral("GetToolButton"), QStringLiteral("GetCustomPopup"),
                                            QStringLiteral("GetPopupMenu"), QStringLiteral("GetStatic")};
        // Any other command method yields nullopt, so such a key sets no text.
        if (!methods.contains(k->method))
            return std::nullopt;
        // A static pane has a text, the other commands a caption.
        const bool isStatic = k->method == QLatin1String("GetStatic");
        // For example a GetToolButton key with property Text yields nullopt.
        if (k->property != (isStatic ? QLatin1String("Text") : QLatin1String("Caption")))
            return std::nullopt;
        t.kind = k->method == QLatin1String("GetPopupMenu") ? Kind::PopupMenu : Kind::Command;
        t.id = k->id;
        return t;
    }
    case WindowTextKey::Shape::DockWindow:
        t.kind = Kind::DockWindow;
        t.id = k->id;
        return t;
    case WindowTextKey::Shape::GridHeader:
        t.kind = Kind::GridHeader;
        t.column = k->number;
        return t;
    case WindowTextKey::Shape::Control:
        if (k->property == QLatin1String("Caption")) {
            t.kind = Kind::Caption;
            return t;
        }
        // Any other property names a plain control, never an array element.
        if (t.object.contains(u'('))
            return std::nullopt;
        t.kind = Kind::Property;
        t.property = k->property;
        return t;
    case WindowTextKey::Shape::CommandBar:
    case WindowTextKey::Shape::TabItem:
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList WindowTexts::keyTable()
{
    QStringList keys;
// Each WINDOW_TEXT entry in the included files expands to one append of "window.name", keeping the
// files' order.
#define WINDOW_TEXT(window, name) keys.append(QStringLiteral(window "." name));
#include "main/language/WindowTextKeys.inc"
#include "main/language/WindowTextKeysOwn.inc"
#undef WINDOW_TEXT
    return keys;
}

namespace LanguageKeys {

namespace {

QHash<QString, ModuleSink>& modules()
{
    static QHash<QString, ModuleSink> sinks;
    return sinks;
}

} // namespace

bool assign(const QString& key, const QString& text)
{
    // Checked before the module table, so a module registered under the bVAR section name never
    // receives these keys.
    if (key.startsWith(bVAR::Section + u'.'))
        return bVAR::assign(key, text);
    const qsizetype dot = key.indexOf(u'.');
    // dot > 0 sends keys with no dot or a leading dot straight to WindowTexts.
    if (dot > 0) {
        const auto module = modules().constFind(key.left(dot));
        if (module != modules().constEnd())
            return (*module)(key, text);
    }
    return WindowTexts::assign(key, text);
}

void addModule(const QString& section, ModuleSink sink)
{
    modules().insert(section, std::move(sink));
}

void clearModules()
{
    modules().clear();
}

} // namespace LanguageKeys
