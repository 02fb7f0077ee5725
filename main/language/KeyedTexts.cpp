/*
 * Serves one module's texts: text prefers an assigned text, then the built-in entry for the
 * current language, and assign accepts only keys with this module's prefix and a known name.
 */
#include "main/language/KeyedTexts.h"

#include "common/bFunctions.h"

QString KeyedTexts::text(const char* name) const
{
    const QString n = QString::fromLatin1(name);
    const auto it = m_assigned.constFind(n);
    if (it != m_assigned.cend())
        return *it;
    const KeyedText* e = find(n);
    if (!e)
        return n;
    // Only "ITA" selects the Italian text; every other language gets English.
    const bool italian = bFunctions::SiglaLingua() == QStringLiteral("ITA");
    return QString::fromUtf8(italian ? e->it : e->en);
}

bool KeyedTexts::assign(const QString& key, const QString& text)
{
    if (!key.startsWith(m_prefix))
        return false;
    const QString n = key.mid(m_prefix.size());
    if (!find(n))
        return false;
    m_assigned.insert(n, text);
    return true;
}

void KeyedTexts::restoreBuiltIn()
{
    m_assigned.clear();
}

const KeyedText* KeyedTexts::find(const QString& name) const
{
    for (const KeyedText& e : m_entries)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}
