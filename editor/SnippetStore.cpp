/*
 * Stores snippets as numbered files in one folder. add finds the next free number from the counter
 * file and the files present, then creates the file only if it is new. change rewrites a file
 * through a save file, remove deletes it, and read splits it into title and text at its first line
 * break. change, remove and read resolve names through joinChild and fail when it yields none.
 */
#include "editor/SnippetStore.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// The leading whole number of a text, 0 when it has none.
int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9')
        ++i;
    bool ok = false;
    // At most ten leading digits are parsed, and values above MaxNumber give 0: "00000012.mem"
    // gives 12, "1234567890x" gives 1234567890, which is too large and so gives 0. Text without
    // digits gives 0 because the empty text does not parse.
    const qint64 v = t.left(std::min<qsizetype>(i, 10)).toLongLong(&ok);
    return ok && v >= 0 && v <= SnippetStore::MaxNumber ? int(v) : 0;
}

QByteArray snippetBytes(const QString& title, const QString& text)
{
    return platform::TextFile::encodeUtf16(title + QStringLiteral("\r\n") + text, true);
}

} // namespace

// The folder is kept with a trailing slash, so m_folder + name forms a path.
SnippetStore::SnippetStore(QString folder) : m_folder(platform::Paths::withSlash(folder)) {}

QString SnippetStore::path(const QString& fileName) const
{
    return platform::Paths::joinChild(m_folder, fileName).value_or(QString());
}

QString SnippetStore::fileNameOf(int number)
{
    // Zero-padded to eight digits: 12 gives "00000012.mem".
    return QStringLiteral("%1.mem").arg(number, 8, 10, QLatin1Char('0'));
}

bool SnippetStore::isSnippetFile(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".mem"), Qt::CaseInsensitive) &&
           fileName.compare(QStringLiteral("counter.mem"), Qt::CaseInsensitive) != 0;
}

QList<SnippetStore::Snippet> SnippetStore::list() const
{
    QList<Snippet> snippets;
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!isSnippetFile(name))
            continue;
        QString title, text;
        // A file that cannot be read is still listed, with an empty title.
        read(name, &title, &text);
        snippets.append(Snippet{name, title});
    }
    return snippets;
}

int SnippetStore::counter() const
{
    QStringList lines;
    if (!platform::TextFile::readLines(m_folder + QStringLiteral("Counter.mem"), &lines) || lines.isEmpty())
        return 0;
    return leadingNumber(lines.first());
}

QString SnippetStore::add(const QString& title, const QString& text, QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    // The search starts above the highest of the counter and the numbers in the names present:
    // counter 5 with files 00000003.mem and 00000009.mem starts at 10.
    int highest = counter();
    const QDir dir(m_folder);
    if (!dir.exists())
        return fail(QStringLiteral("%1: the folder does not exist").arg(QDir::toNativeSeparators(m_folder)));
    for (const QString& name : dir.entryList({QStringLiteral("*.mem"), QStringLiteral("*.MEM")}, QDir::Files)) {
        if (isSnippetFile(name))
            highest = std::max(highest, leadingNumber(name));
    }
    const QByteArray bytes = snippetBytes(title, text);
    for (int number = highest + 1; number <= MaxNumber; ++number) {
        const QString name = fileNameOf(number);
        QFile file(m_folder + name);
        // Created only when no file of that name exists: another editor that
        // took the number first keeps its snippet, and this one takes the next.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means another snippet holds the number, so the next one is tried;
            // any other failure to create stops the search.
            if (file.exists())
                continue;
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString why = file.errorString();
            file.close();
            // The partly written file is removed so no broken snippet stays under the number.
            file.remove();
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_folder + name), why));
        }
        file.close();
        // The counter only grows: when another editor has already raised it past this number, it
        // is left as it is.
        if (counter() < number)
            platform::TextFile::writeLines(m_folder + QStringLiteral("Counter.mem"), {QString::number(number)});
        return name;
    }
    return fail(QStringLiteral("%1: no free snippet number").arg(QDir::toNativeSeparators(m_folder)));
}

bool SnippetStore::change(const QString& fileName, const QString& title, const QString& text, QString* error) const
{
    const QString p = path(fileName);
    // Refuses names for which path gives nothing and names that are not snippets, such as
    // Counter.mem.
    if (p.isEmpty() || !isSnippetFile(fileName)) {
        if (error)
            *error = QStringLiteral("%1: not a snippet file").arg(fileName);
        return false;
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves the old snippet as it
    // was.
    QSaveFile file(p);
    const QByteArray bytes = snippetBytes(title, text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(p), file.errorString());
        return false;
    }
    return true;
}

bool SnippetStore::remove(const QString& fileName, QString* error) const
{
    const QString p = path(fileName);
    if (p.isEmpty() || !isSnippetFile(fileName)) {
        if (error)
            *error = QStringLiteral("%1: not a snippet file").arg(fileName);
        return false;
    }
    QFile file(p);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(p), file.errorString());
    return false;
}

bool SnippetStore::read(const QString& fileName, QString* title, QString* text) const
{
    const QString p = path(fileName);
    if (p.isEmpty())
        return false;
    const platform::TextReadResult r = platform::TextFile::read(p);
    if (!r.ok)
        return false;
    // The title is everything before the first LF, with a trailing CR dropped.
    // "Hi\r\nline1\r\nline2" gives title Hi and text "line1\r\nline2". A file without LF is all
    // title, with empty text.
    const qsizetype br = r.text.indexOf(u'\n');
    QString first = br < 0 ? r.text : r.text.left(br);
    if (first.endsWith(u'\r'))
        first.chop(1);
    if (title)
        *title = first;
    if (text)
        *text = br < 0 ? QString() : r.text.mid(br + 1);
    return true;
}

QString SnippetStore::insertionHtml(const QString& text)
{
    QString html = text;
    // Only CR LF pairs are converted; a lone LF or CR stays in the text.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    return html;
}
