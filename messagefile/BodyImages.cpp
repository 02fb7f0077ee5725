#include "messagefile/BodyImages.h"

#include "messagefile/HtmlNesting.h"
#include "messagefile/UnpackedMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <future>
#include <optional>
#include <system_error>

namespace BodyImages {

bool showsImage(const HtmlDocument& document, const HtmlDocument::ImageRef& reference)
{
    if (reference.attribute == QLatin1String("background"))
        return true;
    if (reference.attribute != QLatin1String("src"))
        return false;
    const QString tag = document.tagName(reference.element);
    if (tag == QLatin1String("img"))
        return true;
    return tag == QLatin1String("input") && document.attributeValue(reference.element, QStringLiteral("type"))
                                                    .trimmed()
                                                    .compare(QStringLiteral("image"), Qt::CaseInsensitive) == 0;
}

QString localPath(const QString& reference, const QString& baseFolder)
{
    QString v = reference;
    v.remove(u'\r');
    v.remove(u'\n');
    v = v.trimmed();
    if (v.isEmpty() || UnpackedMessage::isRemote(v))
        return {};
    if (v.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        // "file:///home/x/a%20b.png"; a Windows form "file://C:/x" keeps its drive.
        const QUrl url(QStringLiteral("file:") + v.mid(5));
        const QString local = url.toLocalFile();
        v = local.isEmpty() ? v.mid(5) : local;
        while (v.startsWith(QStringLiteral("//")))
            v.remove(0, 1);
    }
    v.replace(u'\\', u'/');
    if (v.isEmpty())
        return {};
    if (!QDir::isAbsolutePath(v))
        v = QDir(baseFolder).filePath(v);
    return QDir::cleanPath(v);
}

bool isImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    static const QMimeDatabase db;
    return db.mimeTypeForFile(info, QMimeDatabase::MatchContent).name().startsWith(QStringLiteral("image/"));
}

namespace {

QStringList shownIn(const HtmlDocument& doc)
{
    QStringList refs;
    for (const HtmlDocument::ImageRef& r : doc.imageReferences())
        if (showsImage(doc, r))
            refs << r.value;
    return refs;
}

// Where the second part starts: just after an end tag past the middle that
// may close a block, or -1.
qsizetype splitPoint(const QString& body)
{
    const QStringView v(body);
    qsizetype best = -1;
    for (const QStringView tag : {u"</table>", u"</div>", u"</p>"}) {
        const qsizetype at = v.indexOf(tag, v.size() / 2);
        if (at >= 0 && (best < 0 || at + tag.size() < best))
            best = at + tag.size();
    }
    return best < v.size() ? best : -1;
}

// The doctype the body starts with ("" for none), or nothing when a doctype
// stands anywhere else: the second part must be parsed in the same mode.
std::optional<QString> leadingDoctype(const QString& body)
{
    const QStringView v(body);
    qsizetype start = 0;
    while (start < v.size() && v.at(start).isSpace())
        ++start;
    static const QString doctype = QStringLiteral("<!doctype");
    const qsizetype first = v.indexOf(doctype, 0, Qt::CaseInsensitive);
    if (first < 0)
        return QString();
    if (first != start || v.indexOf(doctype, first + 1, Qt::CaseInsensitive) >= 0)
        return std::nullopt;
    const qsizetype end = v.indexOf(u'>', first);
    if (end < 0)
        return std::nullopt;
    return v.mid(first, end + 1 - first).toString();
}

// A quick guess at the containers still open at the end of a text, so the
// second part can be parsed while the first is: the first part's parse
// checks it, and a wrong guess only costs the time of parsing again.
QStringList guessOpen(QStringView text)
{
    QStringList stack;
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'<', at + 1)) {
        const bool end = text.at(at + 1) == u'/';
        qsizetype p = at + (end ? 2 : 1);
        const qsizetype from = p;
        while (p < text.size() && text.at(p).isLetterOrNumber())
            ++p;
        if (p == from)
            continue;
        const QString name = text.mid(from, p - from).toString().toLower();
        if (!HtmlDocument::openContainers().contains(name))
            continue;
        if (end) {
            const qsizetype open = stack.lastIndexOf(name);
            if (open >= 0)
                stack.erase(stack.begin() + open, stack.end());
            continue;
        }
        if ((name == u"tr" || name == u"td" || name == u"th") && !stack.isEmpty() && stack.last() == u"table")
            stack << QStringLiteral("tbody");
        if ((name == u"td" || name == u"th") && !stack.isEmpty() && stack.last() == u"tbody")
            stack << QStringLiteral("tr");
        stack << name;
    }
    return stack;
}

QString contextFor(const QString& doctype, const QStringList& open)
{
    QString context = doctype + QStringLiteral("<html><head></head><body>");
    for (const QString& tag : open)
        context += u'<' + tag + u'>';
    return context;
}

std::optional<QStringList> shownAfter(const QString& context, QStringView second)
{
    const HtmlDocument doc(context + second.toString());
    // Content the parser moves in front of a table would come before the
    // first part's content in the whole document.
    if (!doc.isComplete() || !doc.keepsTextOrder())
        return std::nullopt;
    return shownIn(doc);
}

} // namespace

QStringList shownReferences(const QString& body, qsizetype splitFrom, bool* split)
{
    if (split)
        *split = false;
    const qsizetype at = body.size() >= splitFrom ? splitPoint(body) : -1;
    const std::optional<QString> doctype = at > 0 ? leadingDoctype(body) : std::nullopt;
    // The root and the body of the whole document are the first part's: the
    // second part must neither name them again nor follow their end.
    const QStringView first = QStringView(body).left(at);
    const QStringView second = QStringView(body).mid(at);
    if (doctype && !first.contains(QStringLiteral("</body"), Qt::CaseInsensitive) &&
        !first.contains(QStringLiteral("</html"), Qt::CaseInsensitive) &&
        !second.contains(QStringLiteral("<body"), Qt::CaseInsensitive) &&
        !second.contains(QStringLiteral("<html"), Qt::CaseInsensitive)) {
        const QStringList guess = guessOpen(first);
        std::future<std::optional<QStringList>> rest;
        try {
            rest = std::async(std::launch::async,
                              [context = contextFor(*doctype, guess), second] { return shownAfter(context, second); });
        } catch (const std::system_error&) {
            return shownIn(HtmlDocument(body)); // no thread to spare
        }
        const HtmlDocument head(body.left(at));
        QStringList open;
        if (head.isComplete() && head.endsBetweenElements(&open)) {
            // The nesting limits count the whole text: where they take a tag
            // as text, the parts would not. Checked while the second part is
            // still being parsed.
            int blanked = 0;
            HtmlNesting::limit(body.toUtf8(), HtmlNesting::kMaxDepth, HtmlNesting::kMaxFormatting, &blanked);
            std::optional<QStringList> more = rest.get();
            if (open != guess)
                more = shownAfter(contextFor(*doctype, open), second);
            if (more && blanked == 0) {
                if (split)
                    *split = true;
                return shownIn(head) + *more;
            }
        }
    }
    return shownIn(HtmlDocument(body));
}

} // namespace BodyImages
