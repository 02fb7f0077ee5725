#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <span>

// One built-in text of a keyed text module: its name, Italian and English.
struct KeyedText
{
    const char* name;
    const char* it;
    const char* en;
};

// The texts of one module keyed "<Module>.<name>" in the language file.
// Built-in: Italian, and English for every language other than Italian until
// the language file gives its own text through assign().
class KeyedTexts
{
public:
    template <std::size_t N>
    KeyedTexts(const char* module, const KeyedText (&entries)[N])
        : m_prefix(QString::fromLatin1(module) + QLatin1Char('.')), m_entries(entries)
    {
    }

    // The assigned text, else the built-in one for the current language;
    // the name itself for an unknown name.
    QString text(const char* name) const;
    // Stores a text from the language file; false for a key of another
    // module or an unknown name.
    bool assign(const QString& key, const QString& text);
    void restoreBuiltIn();

private:
    const KeyedText* find(const QString& name) const;

    QString m_prefix;
    std::span<const KeyedText> m_entries;
    QHash<QString, QString> m_assigned;
};
