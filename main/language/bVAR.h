#pragma once

#include "common/StringTable.h"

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

// Every string of this namespace by name and by key (bVAR.cpp).
const StringTable& table();

#include "common/StringTableFunctions.inc"

} // namespace bVAR
