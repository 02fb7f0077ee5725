/*
 * Turns the text of a stored message file into a MessageFile and answers quick checks on a file's
 * markers. read and the two Controlla checks load the file through TextFile::read; read then hands
 * the text to parse and puts the path in front of parse's reason. parse splits the text once into
 * line views and walks them by one index through the subject, the priority, the attachment list,
 * the body and, when "[<INI-OBJECT>]" occurs anywhere, the embedded files.
 */
#include "messagefile/MessageFile.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

const QString MessageFile::IniSubj = QStringLiteral("[<INI-SUBJ>]");
const QString MessageFile::EndSubj = QStringLiteral("[<END-SUBJ>]");
const QString MessageFile::IniPrio = QStringLiteral("[<INI-PRIO>]");
const QString MessageFile::EndPrio = QStringLiteral("[<END-PRIO>]");
const QString MessageFile::IniAllg = QStringLiteral("[<INI-ALLG>]");
const QString MessageFile::EndAllg = QStringLiteral("[<END-ALLG>]");
const QString MessageFile::IniMess = QStringLiteral("[<INI-MESS>]");
const QString MessageFile::EndMess = QStringLiteral("[<END-MESS>]");
const QString MessageFile::IniObject = QStringLiteral("[<INI-OBJECT>]");
const QString MessageFile::EndObject = QStringLiteral("[<END-OBJECT>]");
// No closing ">]" here: the header carries the stored path between this prefix and ">]".
const QString MessageFile::IniFile = QStringLiteral("[<INI-FILE:");
const QString MessageFile::EndFile = QStringLiteral("[<END-FILE>]");

QString MessageFile::Entry::name() const
{
    return platform::Paths::fileName(storedPath);
}

// INI-OBJECT and INI-FILE are not among the markers checked, so text without embedded files still
// passes.
bool MessageFile::hasAllMarkers(const QString& text)
{
    for (const QString* m : {&IniSubj, &EndSubj, &IniPrio, &EndPrio, &IniAllg, &EndAllg, &IniMess, &EndMess})
        if (!text.contains(*m))
            return false;
    return true;
}

bool MessageFile::isVersion4(const QString& text)
{
    return text.contains(IniObject);
}

bool MessageFile::ControllaFormatoFileMessaggio(const QString& path)
{
    // An empty path or one that is not a regular file is rejected before any reading.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const platform::TextReadResult r = platform::TextFile::read(path);
    return r.ok && hasAllMarkers(r.text);
}

bool MessageFile::ControllaSeVersione4(const QString& path, QString* error)
{
    const platform::TextReadResult r = platform::TextFile::read(path);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return false;
    }
    return isVersion4(r.text);
}

std::optional<MessageFile> MessageFile::read(const QString& path, QString* error)
{
    const platform::TextReadResult r = platform::TextFile::read(path);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    QString why;
    auto m = parse(r.text, &why);
    // The reason comes out as, for example, "C:\m.pmzx: the message file is too short", with the
    // path in native separators.
    if (!m && error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
    return m;
}

namespace {

QString removeAll(QStringView line, const QString& a, const QString& b)
{
    QString s = line.toString();
    s.remove(a);
    s.remove(b);
    return s;
}

// The lines of the text as views into it (no copy of each line); CR LF, LF
// and a lone CR end a line, as TextFile::splitLines does.
std::vector<QStringView> lineViews(const QString& text)
{
    std::vector<QStringView> lines;
    const QChar* data = text.constData();
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (c == u'\r' || c == u'\n') {
            // Each view points into text's buffer, so it stays valid only while that string lives
            // unchanged.
            lines.emplace_back(data + start, i - start);
            // CR LF counts as one line end: "a\r\nb" gives "a" and "b", with no empty line between
            // them.
            if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line with no line end is kept; a trailing line end adds no empty line.
    if (start < n)
        lines.emplace_back(data + start, n - start);
    return lines;
}

} // namespace

std::optional<MessageFile> MessageFile::parse(const QString& text, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<MessageFile> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const std::vector<QStringView> lines = lineViews(text);
    const qsizetype count = qsizetype(lines.size());
    // At least three lines are needed: subject, priority and the line that opens the attachment
    // list.
    if (count < 3)
        return fail(QStringLiteral("the message file is too short"));

    MessageFile m;
    m.version4 = isVersion4(text);
    // Every occurrence of both markers is removed; a line without them is still taken as the
    // subject.
    m.subject = removeAll(lines[0], IniSubj, EndSubj).trimmed();
    m.priority = removeAll(lines[1], IniPrio, EndPrio).trimmed();

    // Line 3 opens the attachment list; every line up to "[<END-ALLG>]" is one
    // attachment. The end of the file without the closing marker is an error.
    qsizetype i = 2;
    // The third line is skipped without checking its text; if it is already "[<END-ALLG>]", the
    // list is empty.
    if (lines[size_t(i)].trimmed() != EndAllg) {
        ++i;
        while (i < count && lines[size_t(i)].trimmed() != EndAllg) {
            // Blank lines are dropped, and kept lines are stored untrimmed.
            if (!lines[size_t(i)].trimmed().isEmpty())
                m.attachmentLines << lines[size_t(i)].toString();
            ++i;
        }
        if (i >= count)
            return fail(QStringLiteral("the attachment list has no end marker"));
    }

    // Body: from the line after "[<INI-MESS>]" to the line "[<END-MESS>]".
    while (i < count && lines[size_t(i)].trimmed() != IniMess)
        ++i;
    if (i >= count)
        return fail(QStringLiteral("the message body has no start marker"));
    ++i;
    const qsizetype bodyStart = i;
    qsizetype bodySize = 0;
    while (i < count && lines[size_t(i)].trimmed() != EndMess) {
        // The 2 counts the CR LF appended below, so lines "ab" and "c" reserve 4 + 3 = 7.
        bodySize += lines[size_t(i)].size() + 2;
        ++i;
    }
    if (i >= count)
        return fail(QStringLiteral("the message body has no end marker"));
    QString body;
    body.reserve(bodySize);
    for (qsizetype b = bodyStart; b < i; ++b) {
        body += lines[size_t(b)];
        body += QLatin1String("\r\n");
    }
    m.body = body;
    // Steps past "[<END-MESS>]" so the search for the objects marker starts after the body.
    ++i;

    // Embedded files: a header line, Base64 lines, "[<END-FILE>]". Text
    // outside entries is ignored; an entry cut off by the end of the file or by
    // the next header keeps what it has.
    if (m.version4) {
        while (i < count && lines[size_t(i)].trimmed() != IniObject)
            ++i;
        // When no objects marker is found, i ends up past count and the loop below does not run.
        ++i;
        Entry* current = nullptr;
        for (; i < count; ++i) {
            const QStringView line = lines[size_t(i)];
            const QStringView t = line.trimmed();
            // The untrimmed line is tested, so a header with leading spaces is treated as Base64
            // text or ignored.
            if (line.startsWith(IniFile)) {
                // For "[<INI-FILE:C:\a.png>]" this gives storedPath "C:\a.png".
                const qsizetype close = line.indexOf(QStringLiteral(">]"), IniFile.size());
                if (close < 0) {
                    current = nullptr; // a header without its end names no file
                    continue;
                }
                m.entries.append(Entry{line.mid(IniFile.size(), close - IniFile.size()).toString(), QString()});
                current = &m.entries.last();
            } else if (t == EndFile) {
                current = nullptr;
            } else if (t == EndObject) {
                break;
            } else if (current) {
                // Trimmed lines are joined with no line ends between them.
                current->base64 += t;
            }
        }
    }
    return m;
}

int MessageFile::smtpPriority(const QString& code)
{
    // The comparison is case-sensitive: "hi" gives 3.
    if (code == QStringLiteral("HI"))
        return 1;
    if (code == QStringLiteral("LW"))
        return 4;
    return 3;
}
