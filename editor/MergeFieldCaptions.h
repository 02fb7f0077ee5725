#pragma once

#include <QString>

// The user's names of the nine free recipient fields, as the main program
// keeps them in "FieldName.dll" (data folder, one caption a line). They
// become the captions of the editor's merge-field commands.
namespace MergeFieldCaptions {

inline constexpr const char* FileName = "FieldName.dll";

// CaricaNomiCampi: for lines 1 to 9 of the file, a line that is not blank
// replaces bVAR::xxxCampo1 .. xxxCampo9 (trimmed); a blank or missing line
// keeps the language's caption. False with the reason when the file cannot
// be read (nothing changes then).
bool CaricaNomiCampi(const QString& path, QString* error = nullptr);

} // namespace MergeFieldCaptions
