#pragma once

#include <QString>
#include <QStringList>

// Checks of a built language file that the loader itself forgives: every
// entry must carry a text for every language of the file, close with the tag
// after the last language, and keep what the program puts into or around
// the Italian text (placeholders, line breaks, accelerators, list
// separators, leading and trailing blanks).
namespace LanguageFileCheck {

// The language names the header lines must give, in this order.
const QStringList& languageNames();

struct Entry
{
    QString key;       // object "." name
    QStringList texts; // text of language i at i - 1
};

struct Result
{
    QStringList headers;  // language names as the header lines give them
    QList<Entry> entries; // entries that passed the tag checks
    QStringList faults;   // one line per fault: key, language and what is wrong
};

// Checks one entry line against a file of `languages` languages; appends a
// fault line per problem and returns the texts when the tags are sound.
bool checkEntry(const QString& object, const QString& line, int languages, QStringList* faults, Entry* entry);
// Checks the texts of one entry against its Italian text.
void checkTexts(const Entry& entry, QStringList* faults);
// Reads and checks a whole file (as the programs read it).
Result checkFile(const QString& path);

} // namespace LanguageFileCheck
