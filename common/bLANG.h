#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The language-file loader shared by the programs. A language file holds
// every text in every offered language:
//   "[<FORM>]  name" or "[<MDLO>]  name"   section: the object of the keys below
//   "[<LNG1>]Italiano"                     language header (one per language)
//   "[<NOME>]name[<LNG1>]text 1[<LNG2>]text 2[<LNG3>]"   entry
// A line is read only when its 1st character is "[" and its 8th is "]".
// An entry's key is "object.name"; "**vbCrLf**" stands for a line break.
namespace bLANG {

// Receives each key with its text in the current language.
using KeySink = std::function<void(const QString& key, const QString& text)>;
// Progress over the file's bytes: called with 0 first, after each line and
// with the maximum at the end.
using ProgressSink = std::function<void(double value, double maximum)>;

// What a load found; a fresh value on every call.
struct LanguageState
{
    int NUM_LINGUE = 0;      // language headers in the file
    int LINGUA_CORRENTE = 0; // 1-based current language; 0 when none
    QStringList names;       // name of language i at index i - 1
    bool fallback = false;   // English was taken because no language was chosen
};

// Program folder + fileName ("LANG_Postmire.lng", "LANG_Quillet.lng", ...).
QString languageFile(const QString& fileName);

// Counts the language headers of the file and picks the language named by
// the first line of the current-language file ("LANGz.lng" in the settings
// folder unless given), compared exactly. When that file is missing or names
// no language of the file, the language named "English" is taken.
LanguageState CaricaElencoLingue(const QString& languageFilePath, const QString& currentLanguageFile = {});
// Reads the file again and hands every entry's text in the current language
// to the sink. Each language's text is cut by its own tags, so an entry
// without the current language's text (or its closing tag) gives nothing
// for that key and never another language's text.
void ApplicaTestiLingua(const QString& languageFilePath, const LanguageState& state, const KeySink& sink,
                        const ProgressSink& progress = {});
// Both steps; returns what CaricaElencoLingue found. A missing file applies
// nothing.
LanguageState CaricaLingua(const QString& languageFilePath, const KeySink& sink, const ProgressSink& progress = {},
                           const QString& currentLanguageFile = {});

// The tag of language i: "[<LNG" i ">]".
QString languageTag(int language);
// The text of the given language in an entry line; false when the line has
// no such text between the language's tag and the next one.
bool entryText(const QString& line, int language, QString* text);

} // namespace bLANG
