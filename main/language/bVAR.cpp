/*
 * Builds the bVAR table once, on first use, tying each string's name to its variable and its
 * built-in text.
 */
#include "main/language/bVAR.h"

namespace bVAR {

const StringTable& table()
{
    static const StringTable strings = [] {
        QList<StringTable::Entry> entries;
#define BVAR_STRING(name, text) entries.append({QStringLiteral(#name), &name, QStringLiteral(text)});
#include "main/language/bVARStrings.inc"
#undef BVAR_STRING
        return StringTable(Section, entries);
    }();
    return strings;
}

} // namespace bVAR
