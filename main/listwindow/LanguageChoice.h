#pragma once

#include <QString>
#include <QStringList>

// The current-language file "LANGz.lng" in the settings folder: one line with
// the language name, written by the language menu, read by every program at
// start.
namespace LanguageChoice {

inline constexpr const char* FileName = "LANGz.lng";

// "ITA", "ENG", "ESP", "BRA", "RUS", "CIN" and their names.
const QStringList& codes();
QString nameOf(const QString& code); // empty for an unknown code

// Writes the name of the code as the file's one line (UTF-16 with byte-order
// mark, CR LF), replacing it. False with *error for an unknown code or a
// write failure.
bool SelectLanguage(const QString& code, const QString& folder, QString* error = nullptr);

// The code whose menu entry is ticked: the code of the language whose name
// the first line is exactly (every language of the menu, since each has its
// texts); empty otherwise. False with *error when the file cannot be read.
bool CheckLanguage(const QString& folder, QString* tickedCode, QString* error = nullptr);

// The maker's page for a language code: the site's home page, or its video
// guide ("ITA" "/GuideVideo.asp", "ENG" "/video-tutorial.asp", "ESP"
// "/video-guias.asp"). Empty for other codes or when no site is given.
QString helpPage(const QString& code, bool videoGuide, const QString& site);

} // namespace LanguageChoice
