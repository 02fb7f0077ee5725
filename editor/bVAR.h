#pragma once

#include "common/StringTable.h"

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

// The key section of these strings in the language file.
inline const QString Section = QStringLiteral("bVAR");

// Every string of this namespace by name and by key (bVAR.cpp).
const StringTable& table();

#include "common/StringTableFunctions.inc"

// The caption of free field n (1 to 9): xxxCampo1 .. xxxCampo9.
QString& xxxCampo(int n);

} // namespace bVAR
