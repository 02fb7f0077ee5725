/*
 * Builds the name-and-key table of the editor strings once, from the same bVARStrings.inc list
 * that declares them, and maps free-field numbers 1 to 9 to their caption strings.
 */
#include "editor/bVAR.h"

namespace bVAR {

const StringTable& table()
{
    static const StringTable strings = [] {
        QList<StringTable::Entry> entries;
#define BVAR_STRING(name, text) entries.append({QStringLiteral(#name), &name, QStringLiteral(text)});
#include "editor/bVARStrings.inc"
#undef BVAR_STRING
        return StringTable(Section, entries);
    }();
    return strings;
}

QString& xxxCampo(int n)
{
    static QString none;
    QString* fields[] = {&xxxCampo1, &xxxCampo2, &xxxCampo3, &xxxCampo4, &xxxCampo5,
                         &xxxCampo6, &xxxCampo7, &xxxCampo8, &xxxCampo9};
    // Outside 1..9, a shared empty string is returned, cleared on each such call.
    if (n < 1 || n > 9) {
        none.clear();
        return none;
    }
    return *fields[n - 1];
}

} // namespace bVAR
