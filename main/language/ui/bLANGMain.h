#pragma once

#include "common/bLANG.h"

class ProgressLucid;

// The main program's use of the language loader: "LANG_Postmire.lng" of the
// program folder, its texts handed to the message strings (bVAR) and the
// window texts (WindowTexts), the splash window's bar showing the progress.
namespace bLANG {

inline constexpr const char* PostmireLanguageFile = "LANG_Postmire.lng";

// The bar the next load moves (nullptr: none).
void setProgressBar(ProgressLucid* bar);
// Loads the texts of the current language, once per run (later calls return
// what the first found); windows built later take theirs when they call
// WindowTextsUi::apply.
LanguageState CaricaLingua();

} // namespace bLANG
