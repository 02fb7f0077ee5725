#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A program's message strings by name and by language-file key
// ("<section>.<name>"). The strings themselves are the program's own
// variables (bVAR::Attenzione); the table points at them and keeps their
// built-in texts, so the language loader can fill them by key and tests can
// put them back.
class StringTable
{
public:
    struct Entry
    {
        QString name;
        QString* value;
        QString builtIn;
    };

    StringTable(QString section, QList<Entry> entries);

    // The names of every string, in table order.
    const QStringList& names() const;
    // The string of a name ("Attenzione") or nullptr when there is none.
    QString* byName(const QString& name) const;
    // The string of a key ("bVAR.Attenzione", exact) or nullptr when there is none.
    QString* byKey(const QString& key) const;
    // Stores text under a key of this table; false (nothing changed) for other keys.
    bool assign(const QString& key, const QString& text) const;
    // The built-in text of a name (empty for an unknown name).
    QString builtIn(const QString& name) const;
    // Every string back to its built-in text.
    void restoreBuiltIn() const;

private:
    const Entry* find(const QString& name) const;

    QString m_section;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_byName;
    QStringList m_names;
};
