/*
 * Writes and reads the import definition text. toBytes() lays out fixed sections and numbered
 * labels followed by escaped link lines, and save() stores those bytes. read() and parse() turn a
 * file back into entries without applying them. Labels and section lines are all exactly 30
 * characters wide, which lets parse() cut each line at 30 and compare the head by equality.
 */
#include "main/import/ImportDefinition.h"

#include "platform/TextFile.h"

#include <QSaveFile>
#include <QStringList>

namespace {

struct Label
{
    const char* text;
    int dots;
};
// Each text plus its dots makes 28 characters, and label() adds ": " to reach 30; for "01. Tipo
// importazione" that is 21 + 7 + 2. The entry at index n - 1 is label n, so callers pass 1 to 18.
constexpr Label kLabels[] = {
    {"01. Tipo importazione", 7}, {"02. Path database", 11},  {"03. Password", 16},  {"04. Tabella", 17},
    {"05. Path file", 15},        {"06. Foglio", 18},         {"07. Path file", 15}, {"08. Separator", 15},
    {"09. Path file", 15},        {"10. Server", 18},         {"11. Auth", 20},      {"12. Username", 16},
    {"13. Password", 16},         {"14. Database", 16},       {"15. Tabella", 17},   {"16. Update/New metod", 8},
    {"17. Select/New group", 8},  {"18. New group name", 10},
};

// Pads the name so the whole line is 30 characters wide: "Match Campi" gives 8 + 11 + 5 + 5
// hyphens + 1.
QString section(const char* name, int hyphens)
{
    return QStringLiteral("--- ### ") + QString::fromLatin1(name) + QStringLiteral(" ### ") +
           QString(hyphens, QLatin1Char('-')) + QLatin1Char(' ');
}

const QString& matchSection()
{
    static const QString s = section("Match Campi", 5);
    return s;
}

} // namespace

QString ImportDefinition::label(int number)
{
    const Label& l = kLabels[number - 1];
    return QString::fromLatin1(l.text) + QString(l.dots, QLatin1Char('.')) + QStringLiteral(": ");
}

QString ImportDefinition::escape(const QString& part)
{
    QString out;
    out.reserve(part.size());
    for (QChar c : part) {
        if (c == u'\\' || c == u'|')
            out += u'\\';
        out += c;
    }
    return out;
}

QStringList ImportDefinition::splitLink(const QString& line)
{
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A backslash takes the next character literally, so "a\|b|c" splits into "a|b" and "c"; a
        // backslash as the last character is kept as it is.
        if (c == u'\\' && i + 1 < line.size()) {
            cur += line.at(++i);
        } else if (c == u'|') {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The text after the last separator is always appended, so a line without "|" yields one part,
    // and an empty line yields one empty part.
    parts << cur;
    return parts;
}

QByteArray ImportDefinition::toBytes() const
{
    QStringList lines;
    lines << section("Query Import", 4) << label(1) + QString::number(type);
    lines << section("Access", 10) << label(2) + pathAccess << label(3) << label(4) + tableAccess;
    lines << section("Excel", 11) << label(5) + pathExcel << label(6) + sheetExcel;
    lines << section("Text File", 7) << label(7) + pathTxt << label(8) + separator;
    lines << section("CVS File", 8) << label(9) + pathCsv;
    lines << section("SQL", 13) << label(10) + server << label(11) + QString::number(auth) << label(12) + user
          << label(13) << label(14) + database << label(15) + tableSql;
    lines << section("Parametri", 7) << label(16) + QString::number(mode)
          << label(17) + (newGroup ? QStringLiteral("New") : QStringLiteral("Select")) << label(18) + groupName;
    lines << matchSection();
    for (const Link& l : links)
        lines << escape(l.source) + u'|' + escape(l.caption) + u'|' + escape(l.field);
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return platform::TextFile::encodeUtf16(text, true);
}

bool ImportDefinition::save(const QString& path, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier definition as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toBytes()) < 0 || !f.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool ImportDefinition::read(const QString& path, QList<Entry>* entries, QString* error)
{
    const platform::TextReadResult r = platform::TextFile::read(path);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    return parse(r.text, entries, error);
}

bool ImportDefinition::parse(const QString& text, QList<Entry>* entries, QString* error)
{
    entries->clear();
    bool inLinks = false;
    for (const QString& line : platform::TextFile::splitLines(text)) {
        if (inLinks) {
            const QStringList parts = splitLink(line);
            // Lines with fewer than three parts or an empty source name are skipped; parts after
            // the third are ignored.
            if (parts.size() >= 3 && !parts.at(0).isEmpty()) {
                Entry e;
                e.link = {parts.at(0), parts.at(1), parts.at(2)};
                entries->append(e);
            }
            // Once the match section is seen, every later line is read as a link, even one that
            // looks like a setting.
            continue;
        }
        // A line shorter than 30 characters cannot equal a label or the section line, so empty and
        // short lines are passed over.
        const QString head = line.left(30);
        if (head == matchSection()) {
            inLinks = true;
            continue;
        }
        for (int n = 1; n <= 18; ++n) {
            if (head != label(n))
                continue;
            Entry e;
            e.number = n;
            // The value keeps its blanks; only the whole-number check below trims them.
            e.value = line.mid(30);
            if (n == 1 || n == 11 || n == 16) {
                bool ok = false;
                e.value.trimmed().toInt(&ok);
                if (!ok) {
                    *error = QStringLiteral("Line \"%1\": \"%2\" is not a whole number.").arg(head.trimmed(), e.value);
                    return false;
                }
            }
            entries->append(e);
            break;
        }
    }
    return true;
}
