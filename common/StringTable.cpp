/*
 * Builds a name index over the entries at construction, then resolves plain names and
 * section-qualified keys to each entry's string pointer, which assign and restoreBuiltIn write
 * through. The table never owns those strings, so every entry's value must stay alive as long as
 * the table is used.
 */
#include "common/StringTable.h"

StringTable::StringTable(QString section, QList<Entry> entries)
    : m_section(std::move(section)), m_entries(std::move(entries))
{
    // A duplicate name keeps only the index of its last entry in m_byName, while m_names lists it
    // twice.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        m_byName.insert(m_entries.at(i).name, i);
        m_names.append(m_entries.at(i).name);
    }
}

const QStringList& StringTable::names() const
{
    return m_names;
}

QString* StringTable::byName(const QString& name) const
{
    const Entry* e = find(name);
    return e ? e->value : nullptr;
}

QString* StringTable::byKey(const QString& key) const
{
    const qsizetype dot = m_section.size();
    // The key must be the section, a dot and at least one more character: with section "bVAR",
    // "bVAR.X" looks up "X", while "bVAR." and "bVARX" give nullptr.
    if (key.size() <= dot + 1 || !key.startsWith(m_section) || key.at(dot) != u'.')
        return nullptr;
    return byName(key.mid(dot + 1));
}

bool StringTable::assign(const QString& key, const QString& text) const
{
    QString* target = byKey(key);
    if (!target)
        return false;
    *target = text;
    return true;
}

QString StringTable::builtIn(const QString& name) const
{
    const Entry* e = find(name);
    return e ? e->builtIn : QString();
}

void StringTable::restoreBuiltIn() const
{
    for (const Entry& e : m_entries)
        *e.value = e.builtIn;
}

const StringTable::Entry* StringTable::find(const QString& name) const
{
    const auto it = m_byName.constFind(name);
    return it == m_byName.constEnd() ? nullptr : &m_entries.at(*it);
}
