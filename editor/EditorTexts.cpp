#include "editor/EditorTexts.h"

#include "editor/bVAR.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

struct State
{
    QStringList keys;
    QSet<QString> keySet;
    QHash<QString, QList<EditorTexts::Entry>> texts;
    EditorTexts::Listener listener;

    State()
    {
#define EDITOR_TEXT(window, name) keys.append(QStringLiteral(window "." name));
#include "editor/EditorTextKeys.inc"
#undef EDITOR_TEXT
        keySet = QSet<QString>(keys.begin(), keys.end());
    }
};

State& state()
{
    static State s;
    return s;
}

} // namespace

std::optional<EditorTextTarget> EditorTextTarget::parse(const QString& key)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    EditorTextTarget t;
    t.window = key.left(dot);
    const QString rest = key.mid(dot + 1);
    if (rest == QLatin1String("Caption")) {
        t.kind = Kind::WindowCaption;
        return t;
    }
    static const QRegularExpression command(QStringLiteral("^(\\w+)\\.Commands\\.(GetToolButton|GetPopupMenu|GetEdit|"
                                                           "GetStatic)\\(\"([^\"]+)\"\\)\\.(Caption|Label|Text)$"));
    static const QRegularExpression dock(QStringLiteral("^(\\w+)\\.DockWindows\\(\"([^\"]+)\"\\)\\.Caption$"));
    static const QRegularExpression bar(QStringLiteral("^(\\w+)\\.CommandBars\\(\"([^\"]+)\"\\)\\.NameLocal$"));
    static const QRegularExpression tab(QStringLiteral("^(\\w+)\\.Item\\((\\d+)\\)\\.(Caption|ToolTip)$"));
    static const QRegularExpression caption(QStringLiteral("^(\\w+(?:\\(\\d+\\))?)\\.[Cc]aption$"));
    QRegularExpressionMatch m = command.match(rest);
    if (m.hasMatch()) {
        const QString method = m.captured(2);
        const QString property = m.captured(4);
        if (method == QLatin1String("GetToolButton") && property == QLatin1String("Caption"))
            t.kind = Kind::Command;
        else if (method == QLatin1String("GetPopupMenu") && property == QLatin1String("Caption"))
            t.kind = Kind::PopupMenu;
        else if (method == QLatin1String("GetEdit") && property == QLatin1String("Label"))
            t.kind = Kind::EditLabel;
        else if (method == QLatin1String("GetStatic") && property == QLatin1String("Text"))
            t.kind = Kind::StaticText;
        else
            return std::nullopt;
        t.object = m.captured(1);
        t.id = m.captured(3);
        return t;
    }
    if ((m = dock.match(rest)).hasMatch()) {
        t.kind = Kind::DockWindow;
        t.object = m.captured(1);
        t.id = m.captured(2);
        return t;
    }
    if ((m = bar.match(rest)).hasMatch()) {
        t.kind = Kind::CommandBar;
        t.object = m.captured(1);
        t.id = m.captured(2);
        return t;
    }
    if ((m = tab.match(rest)).hasMatch()) {
        t.kind = m.captured(3) == QLatin1String("Caption") ? Kind::TabCaption : Kind::TabToolTip;
        t.object = m.captured(1);
        t.index = m.captured(2).toInt();
        return t;
    }
    if ((m = caption.match(rest)).hasMatch()) {
        t.kind = Kind::Caption;
        t.object = m.captured(1);
        return t;
    }
    return std::nullopt;
}

const QStringList& EditorTexts::keys()
{
    return state().keys;
}

bool EditorTexts::isKey(const QString& key)
{
    return state().keySet.contains(key);
}

bool EditorTexts::assign(const QString& key, const QString& text)
{
    if (bVAR::assign(key, text))
        return true;
    if (!isKey(key))
        return false;
    const std::optional<EditorTextTarget> target = EditorTextTarget::parse(key);
    if (!target)
        return false;
    State& s = state();
    Entry entry{key, *target, text};
    QList<Entry>& list = s.texts[target->window];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.key == key; }), list.end());
    list.append(entry);
    if (s.listener)
        s.listener(entry);
    return true;
}

QList<EditorTexts::Entry> EditorTexts::textsOf(const QString& window)
{
    return state().texts.value(window);
}

void EditorTexts::clear()
{
    state().texts.clear();
}

void EditorTexts::setListener(Listener listener)
{
    state().listener = std::move(listener);
}
