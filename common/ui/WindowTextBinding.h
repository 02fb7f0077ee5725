#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Puts a program's keyed window texts (a WindowTextStore) on its windows. A
// window is applied once, when it is built, with its objectName set to its
// given name; it then shows the texts kept for it and follows texts that
// arrive later. ApplyEntry is the program's own: it finds the entry's target
// in the window and sets the text, skipping targets that do not exist.
template <class Texts, void (*ApplyEntry)(QWidget* window, const typename Texts::Entry& entry)>
class WindowTextBinding
{
public:
    static void apply(QWidget* window)
    {
        if (!window)
            return;
        install();
        QList<QPointer<QWidget>>& list = windows();
        list.removeAll(QPointer<QWidget>());
        if (!list.contains(window))
            list.append(window);
        for (const typename Texts::Entry& e : Texts::textsOf(window->objectName()))
            ApplyEntry(window, e);
    }

    // Makes windows already applied follow texts that arrive later.
    static void install()
    {
        static bool installed = false;
        if (installed)
            return;
        installed = true;
        Texts::setListener([](const typename Texts::Entry& e) {
            for (const QPointer<QWidget>& w : windows()) {
                if (w && w->objectName() == e.target.window)
                    ApplyEntry(w, e);
            }
        });
    }

private:
    static QList<QPointer<QWidget>>& windows()
    {
        static QList<QPointer<QWidget>> list;
        return list;
    }
};
