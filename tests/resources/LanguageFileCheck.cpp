/*
 * Parses a language file line by line and checks its entries. Lines of at least 8 characters with
 * '[' at 0 and ']' at 7 are tags: "[<LNG" lines are headers naming the languages, and "<FORM>" or
 * "<MDLO>" lines set the current object. Every other tag line must be an entry: "[<NOME>]", a
 * name, then one text per language, each closed by the next language's tag. checkFile first
 * gathers the headers so that their count is known. It then runs checkEntry on each entry line and
 * checkTexts on those whose tags are sound, collecting all faults in one Result. Text checks
 * compare each language with the Italian text at index 0.
 */
#include "tests/resources/LanguageFileCheck.h"

#include "common/bLANG.h"
#include "platform/TextFile.h"

#include <QRegularExpression>

namespace LanguageFileCheck {

namespace {

// The line-break marker inside texts; it is counted per language and removed before the broken-tag
// and mistyped-break checks.
const QString kBreak = QStringLiteral("**vbCrLf**");

bool isFormatLine(const QString& line)
{
    // Position 7 closes an 8-character tag such as "[<NOME>]" or "[<LNG1>]", so text starts at
    // column 8.
    return line.size() >= 8 && line.at(0) == u'[' && line.at(7) == u']';
}

QString languageName(int language)
{
    // language is 1-based; an index past the list gives "language N".
    return languageNames().value(language - 1, QStringLiteral("language %1").arg(language));
}

// "%1" ... "%9" as the code fills them in, sorted, each as often as it stands.
QStringList placeholders(const QString& text)
{
    // Only single digits match, so "%10" counts as "%1". Sorting ignores order but keeps counts,
    // so "%1 (%1)" differs from "%1 (%2)".
    static const QRegularExpression re(QStringLiteral("%[1-9]"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    out.sort();
    return out;
}

// Accelerator marks: "&" before a character other than "&" and blank ("&&"
// is a literal ampersand).
int accelerators(const QString& text)
{
    int n = 0;
    // Stopping one short means a final lone '&' is not counted. "&&" is skipped as a pair, and "&
    // " is not counted. "发送 %1(&S)" counts 1.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        if (!text.at(i + 1).isSpace())
            ++n;
    }
    return n;
}

bool startsBlank(const QString& t)
{
    return !t.isEmpty() && t.front().isSpace();
}

bool endsBlank(const QString& t)
{
    return !t.isEmpty() && t.back().isSpace();
}

} // namespace

const QStringList& languageNames()
{
    // The name at index i belongs to language i + 1, matching the header order the built files
    // must give.
    static const QStringList names = {
        QStringLiteral("Italiano"), QStringLiteral("English"), QString::fromUtf8("Espa\xc3\xb1ol"),
        QStringLiteral("Brasil"),   QStringLiteral("Russo"),   QStringLiteral("Cinese")};
    return names;
}

// The line must start with "[<NOME>]", and the first language tag must come after column 8, so an
// empty name is refused. For each language, the opening tag must occur exactly once, at the end of
// the previous text. The text runs to the next language's tag. For tags out of order, such as
// "[<LNG3>]" before "[<LNG2>]", the English text has no closing [<LNG3>] after it. The tag after
// the last language must end the line. A false result leaves the entry partly filled.
bool checkEntry(const QString& object, const QString& line, int languages, QStringList* faults, Entry* entry)
{
    const qsizetype nameAt = line.indexOf(QStringLiteral("[<NOME>]"));
    const qsizetype firstTag = line.indexOf(bLANG::languageTag(1));
    if (nameAt != 0 || firstTag <= 8) {
        faults->append(QStringLiteral("%1: not an entry (\"[<NOME>]\", a name, then \"[<LNG1>]\")").arg(line.left(60)));
        return false;
    }
    entry->key = object + u'.' + line.mid(8, firstTag - 8);
    entry->texts.clear();
    bool sound = true;
    qsizetype pos = firstTag;
    for (int i = 1; i <= languages; ++i) {
        const QString open = bLANG::languageTag(i);
        const QString close = bLANG::languageTag(i + 1);
        // For i == 1, pos is already the first occurrence, so only a second occurrence can fail
        // here. For later tags this also catches a copy standing earlier in the line.
        if (line.indexOf(open, pos + 1) >= 0 || line.indexOf(open) != pos) {
            faults->append(
                QStringLiteral("%1: the tag %2 stands more than once or out of order").arg(entry->key, open));
            return false;
        }
        // A cut-short tag such as "[<LNG7>" with no "]" is not found either.
        const qsizetype end = line.indexOf(close, pos + open.size());
        if (end < 0) {
            faults->append(QStringLiteral("%1: no %2 text (%3 missing)").arg(entry->key, languageName(i), close));
            return false;
        }
        entry->texts << line.mid(pos + open.size(), end - pos - open.size());
        pos = end;
    }
    // Trailing text still fills every text but returns false, so checkFile neither runs checkTexts
    // nor keeps the entry.
    const QString last = bLANG::languageTag(languages + 1);
    if (pos + last.size() != line.size()) {
        faults->append(QStringLiteral("%1: text after the closing tag %2").arg(entry->key, last));
        sound = false;
    }
    return sound;
}

void checkTexts(const Entry& entry, QStringList* faults)
{
    // Matches leftovers of tags inside a text: "[<", ">]", a bare tag such as "<LNG5>", or "[LNG"
    // / "[<LNG".
    static const QRegularExpression brokenTag(QStringLiteral("\\[<|>\\]|<(NOME|LNG\\d*|FORM|MDLO)>|\\[<?LNG"));
    // value(0) gives an empty string for an entry with no texts.
    const QString& italian = entry.texts.value(0);
    for (int i = 0; i < entry.texts.size(); ++i) {
        const QString& text = entry.texts.at(i);
        const QString where = QStringLiteral("%1 [%2]").arg(entry.key, languageName(i + 1));
        // A blank text gets only this fault; the remaining checks would compare nothing useful.
        if (text.trimmed().isEmpty()) {
            faults->append(where + QStringLiteral(": no text"));
            continue;
        }
        if (text.contains(QStringLiteral("[|]")))
            faults->append(where + QStringLiteral(": holds the separator \"[|]\""));
        QString withoutBreaks = text;
        withoutBreaks.remove(kBreak);
        if (brokenTag.match(withoutBreaks).hasMatch())
            faults->append(where + QStringLiteral(": holds a broken tag: ") + text);
        // A valid marker was removed above, so any remaining "vbCrLf", in any case, is a mistyped
        // break such as "*vbCrLf*".
        if (withoutBreaks.contains(QStringLiteral("vbCrLf"), Qt::CaseInsensitive))
            faults->append(where + QStringLiteral(": a broken \"**vbCrLf**\" line break"));
        // The Italian text is checked only for its own shape; the comparisons below use it as
        // reference.
        if (i == 0)
            continue;
        if (placeholders(text) != placeholders(italian))
            faults->append(where + QStringLiteral(": placeholders %1 instead of the Italian %2")
                                       .arg(placeholders(text).join(u','), placeholders(italian).join(u',')));
        if (text.count(kBreak) != italian.count(kBreak))
            faults->append(where + QStringLiteral(": %1 line breaks instead of the Italian %2")
                                       .arg(text.count(kBreak))
                                       .arg(italian.count(kBreak)));
        if (accelerators(text) != accelerators(italian))
            faults->append(where + QStringLiteral(": %1 accelerators instead of the Italian %2")
                                       .arg(accelerators(text))
                                       .arg(accelerators(italian)));
        if (text.count(u'|') != italian.count(u'|'))
            faults->append(where + QStringLiteral(": %1 list separators \"|\" instead of the Italian %2")
                                       .arg(text.count(u'|'))
                                       .arg(italian.count(u'|')));
        // A trailing blank in "Gruppi: " against "Grupos:" is reported, because the program joins
        // these texts with what follows.
        if (startsBlank(text) != startsBlank(italian) || endsBlank(text) != endsBlank(italian))
            faults->append(where + QStringLiteral(": leading or trailing blanks differ from the Italian text"));
    }
}

Result checkFile(const QString& path)
{
    Result result;
    QStringList lines;
    QString error;
    // A file that cannot be read gives a single fault and no headers or entries.
    if (!platform::TextFile::readLines(path, &lines, &error)) {
        result.faults << error;
        return result;
    }
    for (const QString& line : lines) {
        if (isFormatLine(line) && line.startsWith(QStringLiteral("[<LNG")))
            result.headers << line.mid(8);
    }
    // The entry checks expect as many languages as there are headers, so a file with fewer headers
    // accepts entries with fewer texts.
    const int languages = static_cast<int>(result.headers.size());
    QString object;
    for (const QString& line : lines) {
        // Lines that are not tag lines are skipped, as are headers, which were already read.
        if (!isFormatLine(line) || line.startsWith(QStringLiteral("[<LNG")))
            continue;
        const QStringView tag = QStringView(line).mid(1, 6);
        if (tag == QStringLiteral("<FORM>") || tag == QStringLiteral("<MDLO>")) {
            // The object name is taken from column 10 onward. Entries before any object line get
            // an empty object, so their key starts with ".".
            object = line.mid(10);
            continue;
        }
        Entry entry;
        if (!checkEntry(object, line, languages, &result.faults, &entry))
            continue;
        checkTexts(entry, &result.faults);
        result.entries << entry;
    }
    return result;
}

} // namespace LanguageFileCheck
