#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class LedgeronContext;

// The account program's language step: reads "LANG_Ledgeron.lng" of the
// program folder in the current language and applies every entry whose key
// it knows, message texts ("bVAR.<name>") to the context and captions of the
// main window ("frmMain.<control>.Caption", "frmMain.TB.Item(<i>).Caption "
// with its trailing blank) through the caption sink. Keys are compared
// exactly; unknown keys change nothing.
namespace LedgeronLanguage {

inline constexpr const char* FileName = "LANG_Ledgeron.lng";

// control name ("lblAccDescr", "TB.Item(0)") and its text.
using CaptionSink = std::function<void(const QString& control, const QString& text)>;
using ProgressSink = std::function<void(double value, double maximum)>;

// The caption keys of the main window.
QStringList captionKeys();

// Applies the file (by default the program folder's) and records the
// language in use in the context.
void CaricaLingua(LedgeronContext& context, const CaptionSink& captions, const ProgressSink& progress = {},
                  const QString& languageFile = {});

} // namespace LedgeronLanguage
