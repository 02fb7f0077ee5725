#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

// The keyed texts of a program's windows ("frmInvia.cmdInvia.Caption").
// The language loader hands every key here at start-up; the texts of the
// program's own keys are kept for the whole run, so a window takes its own
// when it is built and shows the current language from its first showing,
// and the listener lets windows that already exist follow.
//
// A program derives its text class from this one:
//   class WindowTexts : public WindowTextStore<WindowTexts, WindowTextTarget>
// Texts::keyTable() gives its keys in table order; Target::parse(key) reads
// where a key's text goes (nullopt for other shapes), its `window` member
// naming the window.
template <class Texts, class Target>
class WindowTextStore
{
public:
    struct Entry
    {
        QString key;
        Target target;
        QString text;
    };

    // Every key the windows take, in table order.
    static const QStringList& keys() { return state().keys; }
    static bool isKey(const QString& key) { return state().keySet.contains(key); }
    // Keeps the text of a known key (a later text replaces an earlier one)
    // and tells the listener; false and nothing kept for other keys.
    static bool assign(const QString& key, const QString& text)
    {
        State& s = state();
        if (!s.keySet.contains(key))
            return false;
        const std::optional<Target> target = Target::parse(key);
        if (!target)
            return false;
        const Entry entry{key, *target, text};
        QList<Entry>& list = s.texts[target->window];
        const auto kept = std::find_if(list.begin(), list.end(), [&key](const Entry& e) { return e.key == key; });
        if (kept != list.end())
            kept->text = text;
        else
            list.append(entry);
        if (s.listener)
            s.listener(entry);
        return true;
    }
    // The texts kept for one window, in the order they arrived.
    static QList<Entry> textsOf(const QString& window) { return state().texts.value(window); }
    // Forgets every text (tests, a second load).
    static void clear() { state().texts.clear(); }

    // Told of every text kept, so windows that already exist follow.
    using Listener = std::function<void(const Entry&)>;
    static void setListener(Listener listener) { state().listener = std::move(listener); }

private:
    struct State
    {
        QStringList keys = Texts::keyTable();
        QSet<QString> keySet = QSet<QString>(keys.cbegin(), keys.cend());
        QHash<QString, QList<Entry>> texts; // by window, in arrival order
        Listener listener;
    };

    static State& state()
    {
        static State s;
        return s;
    }
};
