#pragma once

#include <QString>
#include <QStringList>

// The shared message strings of the main program: titles and texts of its
// messages, recipient field names, special folder names, column headers that
// code fills in. Each is read by name (bVAR::Attenzione) and filled by key
// ("bVAR.Attenzione") from the language file at start-up. Built-in texts are
// the Italian ones, so a language without a text for a key shows Italian.
// The list of names and built-in texts is bVARStrings.inc.
namespace bVAR {

#define BVAR_STRING(name, text) inline QString name = QStringLiteral(text);
#include "main/language/bVARStrings.inc"
#undef BVAR_STRING

// The key section of these strings in the language file.
inline const QString Section = QStringLiteral("bVAR");

// The names of every string, in table order.
const QStringList& names();
// The string of a name ("Attenzione") or nullptr when there is none.
QString* byName(const QString& name);
// The string of a key ("bVAR.Attenzione", exact) or nullptr when there is none.
QString* byKey(const QString& key);
// Stores text under a key of this table; false (nothing changed) for other keys.
bool assign(const QString& key, const QString& text);
// The built-in text of a name (empty for an unknown name).
QString builtIn(const QString& name);
// Every string back to its built-in text (tests, a second load).
void restoreBuiltIn();

} // namespace bVAR
