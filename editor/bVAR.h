#pragma once

#include <QString>
#include <QStringList>

// The editor's message strings: titles and texts of its messages and the
// captions of the free-field merge commands. Each is read by name
// (bVAR::Attenzione) and filled by key ("bVAR.Attenzione") from the editor's
// language file at start-up. Built-in texts are the Italian ones. The list of
// names and built-in texts is bVARStrings.inc.
namespace bVAR {

#define BVAR_STRING(name, text) inline QString name = QStringLiteral(text);
#include "editor/bVARStrings.inc"
#undef BVAR_STRING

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
// Every string back to its built-in text (tests).
void restoreBuiltIn();

// The caption of free field n (1 to 9): xxxCampo1 .. xxxCampo9.
QString& xxxCampo(int n);

} // namespace bVAR
