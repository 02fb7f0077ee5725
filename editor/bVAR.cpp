#include "editor/bVAR.h"

#include <QHash>

namespace bVAR {

namespace {

struct Entry
{
    QString name;
    QString* value;
    QString builtIn;
};

struct Table
{
    QList<Entry> entries;
    QHash<QString, qsizetype> byName;
    QStringList names;

    Table()
    {
#define BVAR_STRING(name, text) entries.append({QStringLiteral(#name), &name, QStringLiteral(text)});
#include "editor/bVARStrings.inc"
#undef BVAR_STRING
        for (qsizetype i = 0; i < entries.size(); ++i) {
            byName.insert(entries.at(i).name, i);
            names.append(entries.at(i).name);
        }
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

const Entry* find(const QString& name)
{
    const Table& t = table();
    const auto it = t.byName.constFind(name);
    return it == t.byName.constEnd() ? nullptr : &t.entries.at(*it);
}

} // namespace

const QStringList& names()
{
    return table().names;
}

QString* byName(const QString& name)
{
    const Entry* e = find(name);
    return e ? e->value : nullptr;
}

QString* byKey(const QString& key)
{
    const qsizetype dot = Section.size();
    if (key.size() <= dot + 1 || !key.startsWith(Section) || key.at(dot) != u'.')
        return nullptr;
    return byName(key.mid(dot + 1));
}

bool assign(const QString& key, const QString& text)
{
    QString* target = byKey(key);
    if (!target)
        return false;
    *target = text;
    return true;
}

QString builtIn(const QString& name)
{
    const Entry* e = find(name);
    return e ? e->builtIn : QString();
}

void restoreBuiltIn()
{
    for (const Entry& e : table().entries)
        *e.value = e.builtIn;
}

QString& xxxCampo(int n)
{
    static QString none;
    QString* fields[] = {&xxxCampo1, &xxxCampo2, &xxxCampo3, &xxxCampo4, &xxxCampo5,
                         &xxxCampo6, &xxxCampo7, &xxxCampo8, &xxxCampo9};
    if (n < 1 || n > 9) {
        none.clear();
        return none;
    }
    return *fields[n - 1];
}

} // namespace bVAR
