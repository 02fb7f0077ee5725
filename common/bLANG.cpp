/*
 * Loads the texts of one language from a multi-language file in two passes, and the file is read
 * anew by each pass. The first pass lists the language headers and chooses the current language.
 * The second walks the entries and hands each key with its text to the caller's sink. The choice
 * travels between the passes as a LanguageState. Tags are matched as plain substrings.
 */
#include "common/bLANG.h"

#include "common/bFunctions.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace bLANG {

namespace {

const QString kEntryTag = QStringLiteral("[<NOME>]");
const QString kHeaderStart = QStringLiteral("[<LNG");

bool isFormatLine(const QString& line)
{
    // Header and section tags are both eight characters long, like "[<FORM>]", so positions 0 and
    // 7 are checked.
    return line.size() >= 8 && line.at(0) == u'[' && line.at(7) == u']';
}

bool isSectionLine(const QString& line)
{
    // Characters 1 to 6 hold the tag's name between the brackets.
    const QStringView tag = QStringView(line).mid(1, 6);
    return tag == QStringLiteral("<FORM>") || tag == QStringLiteral("<MDLO>");
}

QString firstLine(const QString& path, bool* ok)
{
    // ok is false both when the file cannot be read and when it has no lines.
    QStringList lines;
    *ok = platform::TextFile::readLines(path, &lines) && !lines.isEmpty();
    return *ok ? lines.constFirst() : QString();
}

} // namespace

QString languageFile(const QString& fileName)
{
    return platform::Paths::programFolder() + fileName;
}

QString languageTag(int language)
{
    // Language 3 gives "[<LNG3>]".
    return kHeaderStart + QString::number(language) + QStringLiteral(">]");
}

bool entryText(const QString& line, int language, QString* text)
{
    const QString open = languageTag(language);
    const qsizetype start = line.indexOf(open);
    if (start < 0)
        return false;
    const qsizetype from = start + open.size();
    // The text ends at the next language's tag, so the last language in a line needs a closing tag
    // numbered one past it.
    const qsizetype end = line.indexOf(languageTag(language + 1), from);
    if (end < 0)
        return false;
    if (text)
        *text = line.mid(from, end - from);
    return true;
}

LanguageState CaricaElencoLingue(const QString& languageFilePath, const QString& currentLanguageFile)
{
    LanguageState state;
    QStringList lines;
    if (platform::TextFile::readLines(languageFilePath, &lines)) {
        for (const QString& line : lines) {
            // The name is what follows the eight-character tag: "[<LNG1>]Italiano" gives
            // "Italiano".
            if (isFormatLine(line) && line.startsWith(kHeaderStart))
                state.names << line.mid(8);
        }
    }
    state.NUM_LINGUE = static_cast<int>(state.names.size());

    bool readable = false;
    // The first line is compared untrimmed and case-sensitively with each header name.
    const QString wanted =
        firstLine(currentLanguageFile.isEmpty() ? bFunctions::CurrentLanguageFile() : currentLanguageFile, &readable);
    for (int i = 0; readable && i < state.NUM_LINGUE; ++i) {
        if (state.names.at(i) == wanted)
            state.LINGUA_CORRENTE = i + 1; // a later header of the same name wins
    }
    // With no match, or no readable current-language file, the last header named English is taken.
    // If there is none, LINGUA_CORRENTE stays 0 and fallback stays false.
    if (state.LINGUA_CORRENTE == 0) {
        for (int i = 0; i < state.NUM_LINGUE; ++i) {
            if (state.names.at(i) == QStringLiteral("English"))
                state.LINGUA_CORRENTE = i + 1;
        }
        state.fallback = state.LINGUA_CORRENTE != 0;
    }
    return state;
}

void ApplicaTestiLingua(const QString& languageFilePath, const LanguageState& state, const KeySink& sink,
                        const ProgressSink& progress)
{
    QStringList lines;
    if (!platform::TextFile::readLines(languageFilePath, &lines))
        return;
    const double maximum = static_cast<double>(QFileInfo(languageFilePath).size());
    double value = 0;
    if (progress)
        progress(value, maximum);

    QString object;
    for (QString line : lines) {
        // Progress counts each character, plus a two-character line break, at two bytes each. The
        // final call below reports the maximum even if this count falls short or overshoots.
        value += 2.0 * static_cast<double>(line.size() + 2);
        if (progress)
            progress(value, maximum);
        // The break marker is replaced before any parsing, so it also changes names and section
        // lines.
        line.replace(QStringLiteral("**vbCrLf**"), QStringLiteral("\r\n"));
        if (!isFormatLine(line))
            continue;
        if (isSectionLine(line)) {
            // The object name starts two characters after the eight-character tag.
            object = line.mid(10);
            continue;
        }
        if (line.startsWith(kHeaderStart))
            continue;
        const qsizetype namePos = line.indexOf(kEntryTag);
        const qsizetype firstText = line.indexOf(languageTag(1));
        // An entry needs "[<LNG1>]" after the end of "[<NOME>]"; the name is the text between
        // them.
        if (namePos < 0 || firstText < namePos + kEntryTag.size())
            continue; // malformed entry: no name
        // Checked per line, so progress is still reported through the whole file when no language
        // was chosen or there is no sink.
        if (state.LINGUA_CORRENTE < 1 || state.LINGUA_CORRENTE > state.NUM_LINGUE || !sink)
            continue;
        QString text;
        if (!entryText(line, state.LINGUA_CORRENTE, &text))
            continue;
        const QString name = line.mid(namePos + kEntryTag.size(), firstText - namePos - kEntryTag.size());
        // An entry before any section line gives a key starting with ".".
        sink(object + u'.' + name, text);
    }
    if (progress)
        progress(maximum, maximum);
}

LanguageState CaricaLingua(const QString& languageFilePath, const KeySink& sink, const ProgressSink& progress,
                           const QString& currentLanguageFile)
{
    const LanguageState state = CaricaElencoLingue(languageFilePath, currentLanguageFile);
    ApplicaTestiLingua(languageFilePath, state, sink, progress);
    return state;
}

} // namespace bLANG
