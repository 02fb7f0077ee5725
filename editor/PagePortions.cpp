#include "editor/PagePortions.h"

#include "messagefile/HtmlDocument.h"

namespace {

// What follows the body's end tag may be only blanks and the end tag of the
// page: anything else the parser puts back into the body (comments too, in
// the view's engine), after the cut. The blanks go into the body as well, at
// its end: they leave the end of the first page for the end of the rest.
bool splitEnd(const QString& html, qsizetype bodyEnd, QString* end, QString* blanks)
{
    qsizetype i = html.indexOf(u'>', bodyEnd);
    if (i < 0)
        return false;
    ++i;
    *end = html.mid(bodyEnd, i - bodyEnd);
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html.at(i);
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
            *blanks += c;
            ++i;
            continue;
        }
        qsizetype next = -1;
        if (QStringView(html).mid(i, 6).compare(u"</html", Qt::CaseInsensitive) == 0) {
            next = html.indexOf(u'>', i);
            if (next >= 0)
                next += 1;
        }
        if (next < 0)
            return false;
        *end += QStringView(html).mid(i, next - i);
        i = next;
    }
    return true;
}

// The tags that decide whether a page may be cut, counted in one pass.
struct TagCounts
{
    int bodyStart = 0, bodyEnd = 0, htmlStart = 0, htmlEnd = 0, other = 0;
    qsizetype firstBody = -1, lastBodyEnd = -1;
};

TagCounts countTags(const QString& html)
{
    TagCounts t;
    const QStringView text(html);
    const qsizetype size = text.size();
    // name in lower-case ASCII, compared without regard to case and stopping
    // at the first difference: most tags differ at their first letter.
    auto at = [&text, size](qsizetype i, QStringView name) {
        if (i + name.size() > size)
            return false;
        for (qsizetype k = 0; k < name.size(); ++k) {
            char16_t c = text[i + k].unicode();
            if (c >= u'A' && c <= u'Z')
                c += 32;
            if (c != name[k].unicode())
                return false;
        }
        return true;
    };
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
        const qsizetype n = i + 1;
        if (at(n, u"body")) {
            if (t.bodyStart++ == 0)
                t.firstBody = i;
        } else if (at(n, u"/body")) {
            ++t.bodyEnd;
            t.lastBodyEnd = i;
        } else if (at(n, u"html")) {
            ++t.htmlStart;
        } else if (at(n, u"/html")) {
            ++t.htmlEnd;
        } else if (at(n, u"form") || at(n, u"template") || at(n, u"frameset") || at(n, u"plaintext")) {
            ++t.other;
        }
    }
    return t;
}

// Characters of UTF-8 text up to a byte offset, counted as QString counts them.
qsizetype charsOf(const QByteArray& utf8, qsizetype bytes)
{
    qsizetype chars = 0;
    for (qsizetype i = 0; i < bytes; ++i) {
        const auto b = static_cast<unsigned char>(utf8.at(i));
        if ((b & 0xC0) != 0x80)
            chars += b >= 0xF0 ? 2 : 1;
    }
    return chars;
}

} // namespace

PagePortions PagePortions::split(const QString& html, qsizetype firstChars)
{
    PagePortions whole;
    if (firstChars <= 0 || html.size() < 2 * firstChars)
        return whole;
    // Markup whose meaning reaches past the cut: a second body or page start
    // tag (its attributes join the first), forms (one may not hold another),
    // templates, frame sets and plain text. Such pages load whole.
    const TagCounts tags = countTags(html);
    if (tags.bodyStart != 1 || tags.bodyEnd != 1 || tags.htmlStart > 1 || tags.htmlEnd > 1 || tags.other != 0)
        return whole;
    const qsizetype bodyStart = tags.firstBody;
    const qsizetype bodyEnd = tags.lastBodyEnd;
    QString end, blanks;
    if (bodyStart < 0 || bodyEnd < bodyStart || !splitEnd(html, bodyEnd, &end, &blanks))
        return whole;

    // Only the start of the page is parsed: what lies before the cut is
    // known by the time the parser reaches it.
    const qsizetype target = bodyStart + firstChars;
    const qsizetype prefixChars = std::min(bodyEnd, target + firstChars / 2 + 16384);
    const QString prefix = html.left(prefixChars);
    const QByteArray utf8 = prefix.toUtf8();
    const qsizetype targetByte = prefix.left(target).toUtf8().size();
    const HtmlDocument doc(prefix);
    const qsizetype cutByte = doc.bodySplitPoint(targetByte);
    if (cutByte <= 0 || cutByte >= utf8.size())
        return whole;
    const qsizetype cut = charsOf(utf8, cutByte);
    if (cut <= bodyStart || cut >= bodyEnd)
        return whole;
    PagePortions portions;
    portions.firstPage = html.left(cut) + end;
    portions.rest = html.mid(cut, bodyEnd - cut) + blanks;
    return portions;
}
