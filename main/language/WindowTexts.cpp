#include "main/language/WindowTexts.h"

#include "main/language/bVAR.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

struct State
{
    QStringList keys;
    QSet<QString> keySet;
    // window -> (key -> entry), plus arrival order per window
    QHash<QString, QList<WindowTexts::Entry>> texts;
    WindowTexts::Listener listener;

    State()
    {
#define WINDOW_TEXT(window, name) keys.append(QStringLiteral(window "." name));
#include "main/language/WindowTextKeys.inc"
#include "main/language/WindowTextKeysOwn.inc"
#undef WINDOW_TEXT
        keySet = QSet<QString>(keys.begin(), keys.end());
    }
};

State& state()
{
    static State s;
    return s;
}

} // namespace

std::optional<WindowTextTarget> WindowTextTarget::parse(const QString& key)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    WindowTextTarget t;
    t.window = key.left(dot);
    const QString rest = key.mid(dot + 1);
    if (rest == QLatin1String("Caption")) {
        t.kind = Kind::WindowCaption;
        return t;
    }
    static const QRegularExpression command(
        QStringLiteral("^(\\w+)\\.Commands\\.(GetToolButton|GetCustomPopup|GetPopupMenu|GetStatic)\\(\"([^\"]+)\"\\)\\."
                       "(Caption|Text)$"));
    static const QRegularExpression dock(QStringLiteral("^(\\w+)\\.DockWindows\\(\"([^\"]+)\"\\)\\.Caption$"));
    static const QRegularExpression grid(QStringLiteral("^(\\w+)\\.TextMatrix\\(0, (\\d+)\\)$"));
    static const QRegularExpression caption(QStringLiteral("^(\\w+(?:\\(\\d+\\))?)\\.Caption$"));
    static const QRegularExpression property(QStringLiteral("^(\\w+)\\.(\\w+)$"));
    QRegularExpressionMatch m = command.match(rest);
    if (m.hasMatch()) {
        const QString method = m.captured(2);
        const bool isStatic = method == QLatin1String("GetStatic");
        if (isStatic != (m.captured(4) == QLatin1String("Text")))
            return std::nullopt;
        t.kind = method == QLatin1String("GetPopupMenu") ? Kind::PopupMenu : Kind::Command;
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
    if ((m = grid.match(rest)).hasMatch()) {
        t.kind = Kind::GridHeader;
        t.object = m.captured(1);
        t.column = m.captured(2).toInt();
        return t;
    }
    if ((m = caption.match(rest)).hasMatch()) {
        t.kind = Kind::Caption;
        t.object = m.captured(1);
        return t;
    }
    if ((m = property.match(rest)).hasMatch()) {
        t.kind = Kind::Property;
        t.object = m.captured(1);
        t.property = m.captured(2);
        return t;
    }
    return std::nullopt;
}

const QStringList& WindowTexts::keys()
{
    return state().keys;
}

bool WindowTexts::isKey(const QString& key)
{
    return state().keySet.contains(key);
}

bool WindowTexts::assign(const QString& key, const QString& text)
{
    State& s = state();
    if (!s.keySet.contains(key))
        return false;
    const std::optional<WindowTextTarget> target = WindowTextTarget::parse(key);
    if (!target)
        return false;
    QList<Entry>& list = s.texts[target->window];
    Entry entry{key, *target, text};
    bool replaced = false;
    for (Entry& e : list) {
        if (e.key == key) {
            e.text = text;
            replaced = true;
        }
    }
    if (!replaced)
        list.append(entry);
    if (s.listener)
        s.listener(entry);
    return true;
}

QList<WindowTexts::Entry> WindowTexts::textsOf(const QString& window)
{
    return state().texts.value(window);
}

void WindowTexts::clear()
{
    state().texts.clear();
}

void WindowTexts::setListener(Listener listener)
{
    state().listener = std::move(listener);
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
    if (key.startsWith(bVAR::Section + u'.'))
        return bVAR::assign(key, text);
    const qsizetype dot = key.indexOf(u'.');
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
