#include "messagefile/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <vector>

namespace {

struct Attr
{
    QString value;
    qsizetype start = -1; // byte range of the value (quotes included) in the UTF-8 text
    qsizetype end = -1;
};

struct Element
{
    QString tag;               // lower case
    QMap<QString, Attr> attrs; // lower-case name
    qsizetype nameEnd = -1;    // byte offset just after the tag name in the start tag
};

struct Edit
{
    qsizetype start;
    qsizetype end;
    QByteArray text;
};

} // namespace

struct HtmlDocument::Impl
{
    QByteArray utf8;
    GumboOutput* output = nullptr;
    std::vector<Element> elements;
    std::vector<const GumboNode*> nodes;
    QList<QString> styleSheets;
    // element index -> attribute -> new value
    QMap<int, QMap<QString, QString>> pending;

    void walk(const GumboNode* node)
    {
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            return;
        const GumboElement& el = node->v.element;
        if (el.original_tag.length > 0 && el.original_tag.data) {
            Element e;
            e.tag = el.tag == GUMBO_TAG_UNKNOWN ? tagNameFromSource(el.original_tag).toLower()
                                                : QString::fromLatin1(gumbo_normalized_tagname(el.tag));
            const char* base = utf8.constData();
            const qsizetype tagStart = el.original_tag.data - base;
            qsizetype p = tagStart + 1;
            while (p < tagStart + qsizetype(el.original_tag.length)) {
                const char c = base[p];
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>')
                    break;
                ++p;
            }
            e.nameEnd = p;
            for (unsigned i = 0; i < el.attributes.length; ++i) {
                const auto* a = static_cast<const GumboAttribute*>(el.attributes.data[i]);
                const QString name = QString::fromUtf8(a->name).toLower();
                if (e.attrs.contains(name))
                    continue; // the first of a repeated attribute is the one that counts
                Attr at;
                at.value = QString::fromUtf8(a->value);
                if (a->original_value.data && a->original_value.length > 0) {
                    at.start = a->original_value.data - base;
                    at.end = at.start + qsizetype(a->original_value.length);
                }
                e.attrs.insert(name, at);
            }
            elements.push_back(e);
            nodes.push_back(node);
            if (el.tag == GUMBO_TAG_STYLE)
                styleSheets.append(textOf(node));
        }
        for (unsigned i = 0; i < el.children.length; ++i)
            walk(static_cast<const GumboNode*>(el.children.data[i]));
    }

    static QString tagNameFromSource(const GumboStringPiece& tag)
    {
        QString name;
        for (size_t i = 1; i < tag.length; ++i) {
            const char c = tag.data[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '>')
                break;
            name += QLatin1Char(c);
        }
        return name;
    }

    static QString textOf(const GumboNode* node)
    {
        QString s;
        const GumboElement& el = node->v.element;
        for (unsigned i = 0; i < el.children.length; ++i) {
            const auto* c = static_cast<const GumboNode*>(el.children.data[i]);
            if (c->type == GUMBO_NODE_TEXT || c->type == GUMBO_NODE_CDATA || c->type == GUMBO_NODE_WHITESPACE)
                s += QString::fromUtf8(c->v.text.text);
        }
        return s;
    }
};

HtmlDocument::HtmlDocument(const QString& html) : d(std::make_unique<Impl>())
{
    d->utf8 = html.toUtf8();
    d->output = gumbo_parse_with_options(&kGumboDefaultOptions, d->utf8.constData(), size_t(d->utf8.size()));
    if (d->output)
        d->walk(d->output->root);
}

HtmlDocument::~HtmlDocument()
{
    if (d->output)
        gumbo_destroy_output(&kGumboDefaultOptions, d->output);
}

int HtmlDocument::elementCount() const
{
    return int(d->elements.size());
}

QString HtmlDocument::tagName(int element) const
{
    return element >= 0 && element < int(d->elements.size()) ? d->elements[size_t(element)].tag : QString();
}

QString HtmlDocument::attributeValue(int element, const QString& attribute) const
{
    if (element < 0 || element >= int(d->elements.size()))
        return {};
    return d->elements[size_t(element)].attrs.value(attribute.toLower()).value;
}

QList<HtmlDocument::ImageRef> HtmlDocument::imageReferences() const
{
    QList<ImageRef> refs;
    for (int i = 0; i < int(d->elements.size()); ++i) {
        const Element& e = d->elements[size_t(i)];
        const QString attr = e.attrs.contains(QStringLiteral("src"))          ? QStringLiteral("src")
                             : e.attrs.contains(QStringLiteral("background")) ? QStringLiteral("background")
                                                                              : QString();
        if (attr.isEmpty())
            continue;
        const QString value = d->pending.value(i).value(attr, e.attrs.value(attr).value);
        refs.append(ImageRef{i, attr, value});
    }
    return refs;
}

void HtmlDocument::setAttribute(int element, const QString& attribute, const QString& value)
{
    if (element < 0 || element >= int(d->elements.size()))
        return;
    d->pending[element][attribute.toLower()] = value;
}

QString HtmlDocument::escape(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            s += QStringLiteral("&amp;");
            break;
        case '"':
            s += QStringLiteral("&quot;");
            break;
        case '<':
            s += QStringLiteral("&lt;");
            break;
        case '>':
            s += QStringLiteral("&gt;");
            break;
        default:
            s += c;
        }
    }
    return s;
}

QString HtmlDocument::toHtml() const
{
    if (d->pending.isEmpty())
        return QString::fromUtf8(d->utf8);
    std::vector<Edit> edits;
    for (auto it = d->pending.cbegin(); it != d->pending.cend(); ++it) {
        const Element& e = d->elements[size_t(it.key())];
        for (auto a = it.value().cbegin(); a != it.value().cend(); ++a) {
            const QByteArray quoted = '"' + escape(a.value()).toUtf8() + '"';
            const auto found = e.attrs.constFind(a.key());
            if (found != e.attrs.cend() && found->start >= 0) {
                edits.push_back(Edit{found->start, found->end, quoted});
            } else if (e.nameEnd >= 0) {
                // Missing, or written without a value: an attribute right after the tag
                // name comes first, and the first of a repeated attribute counts.
                edits.push_back(Edit{e.nameEnd, e.nameEnd, ' ' + a.key().toUtf8() + '=' + quoted});
            }
        }
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& x, const Edit& y) { return x.start > y.start; });
    QByteArray out = d->utf8;
    for (const Edit& ed : edits)
        out.replace(ed.start, ed.end - ed.start, ed.text);
    return QString::fromUtf8(out);
}

QMap<QString, QString> HtmlDocument::parseStyleSheets(const QList<QString>& sheets)
{
    QMap<QString, QString> table;
    // From the last sheet to the first; within a sheet, the first rule of a selector wins.
    for (qsizetype s = sheets.size() - 1; s >= 0; --s) {
        QString css = sheets.at(s);
        // Comments and HTML comment wrappers are not rules.
        for (qsizetype c = css.indexOf(QStringLiteral("/*")); c >= 0; c = css.indexOf(QStringLiteral("/*"), c)) {
            const qsizetype e = css.indexOf(QStringLiteral("*/"), c + 2);
            css.remove(c, e < 0 ? css.size() - c : e + 2 - c);
        }
        css.remove(QStringLiteral("<!--"));
        css.remove(QStringLiteral("-->"));
        qsizetype pos = 0;
        while (pos < css.size()) {
            const qsizetype open = css.indexOf(u'{', pos);
            if (open < 0)
                break;
            const QString selectorText = css.mid(pos, open - pos).trimmed();
            if (selectorText.startsWith(u'@')) {
                // An at-rule block (@media, @font-face): skip it with its nested blocks.
                int depth = 0;
                qsizetype p = open;
                for (; p < css.size(); ++p) {
                    if (css.at(p) == u'{')
                        ++depth;
                    else if (css.at(p) == u'}' && --depth == 0)
                        break;
                }
                pos = p + 1;
                continue;
            }
            const qsizetype close = css.indexOf(u'}', open + 1);
            const QString decl = css.mid(open + 1, (close < 0 ? css.size() : close) - open - 1).trimmed();
            for (const QString& sel : selectorText.split(u',')) {
                const QString key = sel.simplified().toLower();
                if (!key.isEmpty() && !table.contains(key))
                    table.insert(key, decl);
            }
            pos = close < 0 ? css.size() : close + 1;
        }
    }
    return table;
}

void HtmlDocument::inlineStyles()
{
    const QMap<QString, QString> table = parseStyleSheets(d->styleSheets);
    if (table.isEmpty())
        return;
    for (int i = 0; i < int(d->elements.size()); ++i) {
        const Element& e = d->elements[size_t(i)];
        QStringList add;
        auto look = [&](const QString& key) {
            const QString decl = table.value(key.toLower()).trimmed();
            if (!decl.isEmpty())
                add << decl;
        };
        if (!e.tag.isEmpty())
            look(e.tag);
        const QString cls = e.attrs.value(QStringLiteral("class")).value;
        if (!cls.isEmpty())
            for (const QString& part : cls.split(u' '))
                if (!part.isEmpty())
                    look(u'.' + part);
        const QString id = e.attrs.value(QStringLiteral("id")).value;
        if (!id.isEmpty())
            look(u'#' + id);
        if (add.isEmpty())
            continue;
        QString style =
            d->pending.value(i).value(QStringLiteral("style"), e.attrs.value(QStringLiteral("style")).value).trimmed();
        for (QString decl : add) {
            while (style.endsWith(u';'))
                style.chop(1);
            while (decl.endsWith(u';'))
                decl.chop(1);
            style = style.isEmpty() ? decl : style + QStringLiteral("; ") + decl;
        }
        setAttribute(i, QStringLiteral("style"), style);
    }
}

namespace {

bool isBlock(GumboTag t)
{
    switch (t) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_HR:
        return true;
    default:
        return false;
    }
}

void collectText(const GumboNode* node, QString& out)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        out += QString::fromUtf8(node->v.text.text).simplified().isEmpty() && node->type == GUMBO_NODE_WHITESPACE
                   ? QStringLiteral(" ")
                   : QString::fromUtf8(node->v.text.text).replace(u'\n', u' ').replace(u'\r', u' ');
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboElement& el = node->v.element;
    if (el.tag == GUMBO_TAG_SCRIPT || el.tag == GUMBO_TAG_STYLE || el.tag == GUMBO_TAG_HEAD)
        return;
    if (el.tag == GUMBO_TAG_BR) {
        out += QStringLiteral("\r\n");
        return;
    }
    const bool block = isBlock(el.tag);
    if (block && !out.isEmpty() && !out.endsWith(u'\n'))
        out += QStringLiteral("\r\n");
    for (unsigned i = 0; i < el.children.length; ++i)
        collectText(static_cast<const GumboNode*>(el.children.data[i]), out);
    if (block && !out.endsWith(u'\n'))
        out += QStringLiteral("\r\n");
}

const GumboNode* findBody(const GumboNode* node)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    if (node->v.element.tag == GUMBO_TAG_BODY)
        return node;
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
        if (const GumboNode* b = findBody(static_cast<const GumboNode*>(node->v.element.children.data[i])))
            return b;
    return nullptr;
}

} // namespace

QString HtmlDocument::bodyText() const
{
    if (!d->output)
        return {};
    const GumboNode* body = findBody(d->output->root);
    QString out;
    if (body)
        collectText(body, out);
    // Lines trimmed of the blanks the markup left around them.
    QStringList lines = out.split(QStringLiteral("\r\n"));
    for (QString& l : lines)
        l = l.simplified();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}
