#include "messagefile/HtmlDocument.h"

#include "messagefile/HtmlNesting.h"

#include <gumbo.h>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The memory of one parse. Small blocks come one after the other out of
// large chunks and are never given back one by one (the parser takes and
// drops thousands of them; the general allocator made that its main cost);
// large ones (growing buffers) are allocated and freed each on its own. The
// whole tree is freed in one loop at the end, where the parser's own release
// would walk it recursively. Past its time or memory budget the parse is
// abandoned.
//
// A large document takes tens of megabytes, all of it fresh memory: past the
// first megabyte the chunks are mapped in huge-page-sized blocks the kernel
// may back with huge pages, so the first touch costs one fault per 2 MiB
// instead of one per 4 KiB (a measured third of the parse).
struct Arena
{
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kChunk = 64 * 1024;
    static constexpr size_t kSmallChunks = 16; // then mapped blocks
    static constexpr size_t kHuge = size_t(2) << 20;
    static constexpr size_t kMapped = 4 * kHuge;
    static constexpr size_t kSmall = 4 * 1024;

    // In front of every block: its size and kind.
    struct alignas(std::max_align_t) Header
    {
        size_t size;
        size_t large;
    };
    // In front of the header of a large block: its links.
    struct alignas(std::max_align_t) Links
    {
        Links* prev;
        Links* next;
    };
    struct alignas(std::max_align_t) Chunk
    {
        Chunk* next;
        void* mapping; // start of the mapping, or nullptr for a malloc'd chunk
        size_t mappedSize;
    };

    Chunk* chunks = nullptr;
    size_t chunkCount = 0;
    unsigned char* free = nullptr; // the unused rest of the current chunk
    size_t freeSize = 0;
    Links* large = nullptr;
    size_t used = 0; // small blocks taken plus large blocks alive
    size_t maxUsed = 0;
    unsigned long calls = 0;
    Clock::time_point deadline;
    std::jmp_buf* abandon = nullptr;

    static size_t rounded(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

    Chunk* newChunk(size_t* usable)
    {
        if (chunkCount >= kSmallChunks) {
            // Room to align a block of huge pages inside the mapping.
            const size_t length = kMapped + kHuge;
            void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (raw != MAP_FAILED) {
                const auto base = reinterpret_cast<uintptr_t>(raw);
                const uintptr_t aligned = (base + kHuge - 1) & ~uintptr_t(kHuge - 1);
                madvise(reinterpret_cast<void*>(aligned), kMapped, MADV_HUGEPAGE);
                auto* c = reinterpret_cast<Chunk*>(aligned);
                c->mapping = raw;
                c->mappedSize = length;
                *usable = kMapped - sizeof(Chunk);
                return c;
            }
        }
        auto* c = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + kChunk));
        if (!c)
            return nullptr;
        c->mapping = nullptr;
        c->mappedSize = 0;
        *usable = kChunk;
        return c;
    }

    void* small(size_t size)
    {
        const size_t need = sizeof(Header) + rounded(size);
        if (need > freeSize) {
            size_t usable = 0;
            Chunk* c = newChunk(&usable);
            if (!c)
                return nullptr;
            c->next = chunks;
            chunks = c;
            ++chunkCount;
            free = reinterpret_cast<unsigned char*>(c + 1);
            freeSize = usable;
        }
        auto* h = reinterpret_cast<Header*>(free);
        h->size = size;
        h->large = 0;
        free += need;
        freeSize -= need;
        return h + 1;
    }

    void* big(size_t size)
    {
        auto* l = static_cast<Links*>(std::malloc(sizeof(Links) + sizeof(Header) + size));
        if (!l)
            return nullptr;
        l->prev = nullptr;
        l->next = large;
        if (large)
            large->prev = l;
        large = l;
        auto* h = reinterpret_cast<Header*>(l + 1);
        h->size = size;
        h->large = 1;
        return h + 1;
    }

    void release(void* ptr)
    {
        Header* h = static_cast<Header*>(ptr) - 1;
        if (!h->large)
            return; // stays in its chunk until the end
        Links* l = reinterpret_cast<Links*>(h) - 1;
        if (l->prev)
            l->prev->next = l->next;
        else
            large = l->next;
        if (l->next)
            l->next->prev = l->prev;
        used -= h->size;
        std::free(l);
    }

    void freeAll()
    {
        while (large) {
            Links* l = large;
            large = l->next;
            std::free(l);
        }
        while (chunks) {
            Chunk* c = chunks;
            chunks = c->next;
            if (c->mapping)
                munmap(c->mapping, c->mappedSize);
            else
                std::free(c);
        }
        chunkCount = 0;
        free = nullptr;
        freeSize = 0;
        used = 0;
    }
};

void* arenaAllocate(void* userdata, size_t size)
{
    auto* a = static_cast<Arena*>(userdata);
    // The clock is read now and then; between two reads the parser does
    // little work for each block it takes.
    if ((++a->calls & 255) == 0 && a->abandon && Clock::now() > a->deadline)
        std::longjmp(*a->abandon, 1);
    if (a->abandon && a->used + size > a->maxUsed)
        std::longjmp(*a->abandon, 1);
    void* p = size <= Arena::kSmall ? a->small(size) : a->big(size);
    if (!p) {
        if (a->abandon)
            std::longjmp(*a->abandon, 1);
        std::abort();
    }
    a->used += size;
    return p;
}

void arenaFree(void* userdata, void* ptr)
{
    if (ptr)
        static_cast<Arena*>(userdata)->release(ptr);
}

// The parse, or nullptr when it was abandoned. Nothing here needs a
// destructor, so leaving it by longjmp is safe.
GumboOutput* parseWithin(const GumboOptions* options, const char* text, size_t size, Arena* arena)
{
    std::jmp_buf abandon;
    arena->abandon = &abandon;
    if (setjmp(abandon) != 0) {
        arena->abandon = nullptr;
        return nullptr;
    }
    GumboOutput* out = gumbo_parse_with_options(options, text, size);
    arena->abandon = nullptr;
    return out;
}

// Formatting elements the parser keeps in its list of active formatting
// elements: left open, they are reopened further on.
bool isFormatting(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_I:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
        return true;
    default:
        return false;
    }
}

// Elements whose end forgets the formatting elements opened inside them.
bool endsFormatting(GumboTag tag)
{
    return tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_CAPTION || tag == GUMBO_TAG_APPLET ||
           tag == GUMBO_TAG_MARQUEE || tag == GUMBO_TAG_OBJECT || tag == GUMBO_TAG_TEMPLATE;
}

// Nodes the parser reopened, moved or put before a table: they do not stand
// where their text is.
constexpr unsigned kMovedByParser = GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                    GUMBO_INSERTION_ADOPTION_AGENCY_CLONED | GUMBO_INSERTION_ADOPTION_AGENCY_MOVED |
                                    GUMBO_INSERTION_FOSTER_PARENTED;

// Calls visit(node) for every element of the tree under root in document
// order, without recursion (trees can be deep); stops, returning false, as
// soon as visit does.
template <typename Visit>
bool eachElement(const GumboNode* root, Visit visit)
{
    std::vector<const GumboNode*> todo{root};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        if (!visit(node))
            return false;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    return true;
}

struct Attr
{
    QString value;
    qsizetype start = -1; // byte range of the value (quotes included) in the UTF-8 text
    qsizetype end = -1;
};

// An element keeps its node: its attributes are read from the parse tree
// when asked for, not copied for every element of a large document.
struct Element
{
    QString tag;                          // lower case
    const GumboElement* source = nullptr; // attributes, in the parse tree
    qsizetype nameEnd = -1;               // byte offset just after the tag name in the start tag
};

// The names of the known tags, made once and shared by every element.
const QString& knownTagName(GumboTag tag)
{
    static const std::vector<QString> names = [] {
        std::vector<QString> n(size_t(GUMBO_TAG_LAST) + 1);
        for (int t = 0; t < int(GUMBO_TAG_LAST); ++t)
            n[size_t(t)] = QString::fromLatin1(gumbo_normalized_tagname(GumboTag(t)));
        return n;
    }();
    return names[size_t(tag)];
}

struct Edit
{
    qsizetype start;
    qsizetype end;
    QByteArray text;
    qsizetype order = 0; // in the order the edits were made
};

} // namespace

struct HtmlDocument::Impl
{
    QByteArray utf8;
    QByteArray parsed; // utf8 with the tags past the nesting limit turned into text
    Arena arena;
    GumboOutput* output = nullptr;
    bool complete = true;
    std::vector<Element> elements;
    std::vector<const GumboNode*> nodes;
    std::vector<bool> seenTags; // start tags already taken, by offset in the text
    QList<QString> styleSheets;
    // element index -> attribute -> new value
    QMap<int, QMap<QString, QString>> pending;

    // The first attribute of that (lower-case) name: the first of a repeated
    // attribute is the one that counts.
    const GumboAttribute* findAttribute(const Element& e, const QString& name) const
    {
        const GumboVector& attrs = e.source->attributes;
        for (unsigned i = 0; i < attrs.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
            if (sameName(a->name, name))
                return a;
        }
        return nullptr;
    }

    // A parsed attribute name against a lower-case name, without regard to case.
    static bool sameName(const char* parsedName, const QString& lower)
    {
        const qsizetype n = lower.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t want = lower.at(i).unicode();
            const auto c = static_cast<unsigned char>(parsedName[i]);
            if (want >= 0x80 || c >= 0x80) // beyond ASCII: compare the decoded names
                return QString::fromUtf8(parsedName).toLower() == lower;
            if (c == 0 || char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c) != want)
                return false;
        }
        return parsedName[n] == 0;
    }

    bool hasAttribute(const Element& e, const QString& name) const { return findAttribute(e, name) != nullptr; }

    Attr attribute(const Element& e, const QString& name) const
    {
        Attr at;
        const GumboAttribute* a = findAttribute(e, name);
        if (!a)
            return at;
        at.value = QString::fromUtf8(a->value);
        // Written without a value, the parser points the value at the name.
        if (a->original_value.data && a->original_value.length > 0 && a->original_value.data != a->original_name.data) {
            at.start = a->original_value.data - parsed.constData();
            at.end = at.start + qsizetype(a->original_value.length);
        }
        return at;
    }

    // The value an element's attribute has now: the queued edit, else the parsed one.
    QString currentValue(int element, const QString& name) const
    {
        const auto edited = pending.constFind(element);
        if (edited != pending.cend()) {
            const auto v = edited->constFind(name);
            if (v != edited->cend())
                return *v;
        }
        return attribute(elements[size_t(element)], name).value;
    }

    // Elements in document order.
    void walk(const GumboNode* root)
    {
        eachElement(root, [this](const GumboNode* node) {
            const GumboElement& el = node->v.element;
            // Formatting elements the parser reopens are copies that point at
            // the start tag of the first: one element per start tag, or an
            // edit would be made twice at the same place.
            if (el.original_tag.length > 0 && el.original_tag.data) {
                const auto at = size_t(el.original_tag.data - parsed.constData());
                if (at < seenTags.size() && !seenTags[at]) {
                    seenTags[at] = true;
                    add(node);
                }
            }
            return true;
        });
    }

    void add(const GumboNode* node)
    {
        const GumboElement& el = node->v.element;
        Element e;
        e.tag = el.tag == GUMBO_TAG_UNKNOWN ? tagNameFromSource(el.original_tag).toLower() : knownTagName(el.tag);
        e.source = &el;
        const char* base = parsed.constData();
        const qsizetype tagStart = el.original_tag.data - base;
        qsizetype p = tagStart + 1;
        while (p < tagStart + qsizetype(el.original_tag.length)) {
            const char c = base[p];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>')
                break;
            ++p;
        }
        e.nameEnd = p;
        elements.push_back(std::move(e));
        nodes.push_back(node);
        if (el.tag == GUMBO_TAG_STYLE)
            styleSheets.append(textOf(node));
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

HtmlDocument::HtmlDocument(const QString& html) : HtmlDocument(html, HtmlParseLimits()) {}

HtmlDocument::HtmlDocument(const QString& html, const HtmlParseLimits& limits) : d(std::make_unique<Impl>())
{
    d->utf8 = html.toUtf8();
    int blanked = 0;
    d->parsed = HtmlNesting::limit(d->utf8, limits.maxDepth, limits.maxFormatting, &blanked);
    d->complete = blanked == 0;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = arenaAllocate;
    options.deallocator = arenaFree;
    options.userdata = &d->arena;
    // No list of parse errors: each one copies the open elements, which
    // made broken markup quadratic in time and memory.
    options.max_errors = 0;
    const auto size = static_cast<size_t>(d->parsed.size());
    d->arena.deadline = Clock::now() + limits.timeBase + limits.timePerKiB * (size / 1024);
    d->arena.maxUsed = limits.memoryBase + limits.memoryPerByte * size;
    d->output = parseWithin(&options, d->parsed.constData(), size, &d->arena);
    if (!d->output) {
        d->arena.freeAll();
        d->complete = false;
        return;
    }
    // At most one element per "<": reserved, not touched, the lists never
    // move while they grow.
    const auto tags = size_t(std::count(d->parsed.cbegin(), d->parsed.cend(), '<'));
    d->elements.reserve(tags);
    d->nodes.reserve(tags);
    d->seenTags.assign(size, false);
    d->walk(d->output->root);
}

HtmlDocument::~HtmlDocument()
{
    d->arena.freeAll();
}

bool HtmlDocument::isComplete() const
{
    return d->complete;
}

bool HtmlDocument::keepsTextOrder() const
{
    if (!d->output)
        return false;
    // Elements in tree order start one after the other in the text; copies
    // the parser makes of formatting elements point at the first one's tag.
    constexpr unsigned copies =
        GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;
    const char* previous = nullptr;
    return eachElement(d->output->root, [&previous](const GumboNode* node) {
        const GumboElement& e = node->v.element;
        if (e.original_tag.length > 0 && e.original_tag.data && (unsigned(node->parse_flags) & copies) == 0) {
            if (previous && e.original_tag.data <= previous)
                return false;
            previous = e.original_tag.data;
        }
        return true;
    });
}

const QStringList& HtmlDocument::openContainers()
{
    // The parser treats their contents alike wherever they begin. A text may
    // still not end directly inside a table, its sections or rows (see
    // endsBetweenElements): text there goes in front of the table.
    static const QStringList names = {
        QStringLiteral("div"),     QStringLiteral("center"),  QStringLiteral("blockquote"), QStringLiteral("table"),
        QStringLiteral("tbody"),   QStringLiteral("thead"),   QStringLiteral("tfoot"),      QStringLiteral("tr"),
        QStringLiteral("td"),      QStringLiteral("th"),      QStringLiteral("ul"),         QStringLiteral("ol"),
        QStringLiteral("li"),      QStringLiteral("dl"),      QStringLiteral("dd"),         QStringLiteral("dt"),
        QStringLiteral("section"), QStringLiteral("article"), QStringLiteral("header"),     QStringLiteral("footer"),
        QStringLiteral("main"),    QStringLiteral("nav"),     QStringLiteral("aside"),      QStringLiteral("address"),
        QStringLiteral("span")};
    return names;
}

bool HtmlDocument::endsBetweenElements(QStringList* openTags) const
{
    if (!d->complete || !d->output || d->output->root->type != GUMBO_NODE_ELEMENT)
        return false;
    const qsizetype size = d->parsed.size();
    const char* base = d->parsed.constData();
    constexpr unsigned moved = kMovedByParser | GUMBO_INSERTION_FROM_ISINDEX;
    // Open at the end: closed by the end of the text.
    auto open = [size](const GumboElement& e) { return qsizetype(e.end_pos.offset) >= size; };
    auto closedByOwnEndTag = [](const GumboElement& e) {
        const GumboStringPiece& t = e.original_end_tag;
        const char* name = gumbo_normalized_tagname(e.tag);
        const size_t n = std::strlen(name);
        if (!t.data || t.length < n + 3 || t.data[0] != '<' || t.data[1] != '/')
            return false;
        for (size_t i = 0; i < n; ++i) {
            const char c = t.data[2 + i];
            if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != name[i])
                return false;
        }
        const char after = t.data[2 + n];
        return after == '>' || after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '\f' ||
               after == '/';
    };

    QStringList chain;
    const GumboNode* innermost = nullptr;
    const bool plain = eachElement(d->output->root, [&](const GumboNode* node) {
        const GumboElement& e = node->v.element;
        if (e.tag_namespace != GUMBO_NAMESPACE_HTML || (unsigned(node->parse_flags) & moved) != 0)
            return false;
        // Elements the parser remembers after they close unless their own end
        // tag closed them: formatting elements (reopened later), markers of that
        // list, and the form (a later form start tag is dropped).
        const bool remembered = isFormatting(e.tag) || e.tag == GUMBO_TAG_APPLET || e.tag == GUMBO_TAG_MARQUEE ||
                                e.tag == GUMBO_TAG_OBJECT || e.tag == GUMBO_TAG_TEMPLATE || e.tag == GUMBO_TAG_FORM;
        if (remembered && !closedByOwnEndTag(e))
            return false;
        if (open(e)) {
            if (e.tag == GUMBO_TAG_HEAD)
                return false;
            if (e.tag != GUMBO_TAG_HTML && e.tag != GUMBO_TAG_BODY) {
                const QString name = QString::fromLatin1(gumbo_normalized_tagname(e.tag));
                if (!openContainers().contains(name))
                    return false;
                chain << name;
            }
            if (e.tag != GUMBO_TAG_HTML)
                innermost = node;
        }
        return true;
    });
    if (!plain || !innermost)
        return false;
    // Open elements form one chain (each the parent of the next), found in
    // that order by the walk; the last is where the text ended.
    const GumboElement& last = innermost->v.element;
    switch (last.tag) {
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
        return false;
    default:
        break;
    }
    qsizetype depth = 0;
    for (const GumboNode* n = innermost; n && n->type == GUMBO_NODE_ELEMENT && n->v.element.tag != GUMBO_TAG_HTML;
         n = n->parent) {
        if (!open(n->v.element))
            return false;
        ++depth;
    }
    // The text ends with the end tag of the innermost open element's last child.
    if (last.children.length == 0)
        return false;
    const auto* child = static_cast<const GumboNode*>(last.children.data[last.children.length - 1]);
    if (child->type != GUMBO_NODE_ELEMENT)
        return false;
    const GumboStringPiece& end = child->v.element.original_end_tag;
    if (!end.data || end.length == 0 || end.data + end.length != base + size || !closedByOwnEndTag(child->v.element))
        return false;
    if (chain.size() + 1 != depth)
        return false; // an open element outside the chain
    if (openTags)
        *openTags = chain;
    return true;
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
    return d->attribute(d->elements[size_t(element)], attribute.toLower()).value;
}

QList<HtmlDocument::ImageRef> HtmlDocument::imageReferences() const
{
    static const QString src = QStringLiteral("src");
    static const QString background = QStringLiteral("background");
    QList<ImageRef> refs;
    for (int i = 0; i < int(d->elements.size()); ++i) {
        const Element& e = d->elements[size_t(i)];
        const QString attr = d->hasAttribute(e, src) ? src : d->hasAttribute(e, background) ? background : QString();
        if (attr.isEmpty())
            continue;
        refs.append(ImageRef{i, attr, d->currentValue(i, attr)});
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
            const Attr found = d->attribute(e, a.key());
            if (found.start >= 0) {
                edits.push_back(Edit{found.start, found.end, quoted});
            } else if (e.nameEnd >= 0) {
                // Missing, or written without a value: an attribute right after the tag
                // name comes first, and the first of a repeated attribute counts.
                edits.push_back(Edit{e.nameEnd, e.nameEnd, ' ' + a.key().toUtf8() + '=' + quoted});
            }
        }
    }
    // Written front to back in one pass: replacing in place moved the rest
    // of the text once per edit (thousands of styled elements took minutes).
    // Of two insertions at one place the later one comes first.
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i].order = qsizetype(i);
    std::sort(edits.begin(), edits.end(),
              [](const Edit& x, const Edit& y) { return x.start != y.start ? x.start < y.start : x.order > y.order; });
    qsizetype size = d->utf8.size();
    for (const Edit& ed : edits)
        size += ed.text.size() - (ed.end - ed.start);
    QByteArray out;
    out.reserve(size);
    qsizetype pos = 0;
    for (const Edit& ed : edits) {
        if (ed.start < pos)
            continue; // ranges never overlap: one edit per attribute of a tag
        out.append(d->utf8.constData() + pos, ed.start - pos);
        out.append(ed.text);
        pos = ed.end;
    }
    out.append(d->utf8.constData() + pos, d->utf8.size() - pos);
    return QString::fromUtf8(out);
}

QMap<QString, QString> HtmlDocument::parseStyleSheets(const QList<QString>& sheets)
{
    QMap<QString, QString> table;
    // From the last sheet to the first; within a sheet, the first rule of a selector wins.
    for (qsizetype s = sheets.size() - 1; s >= 0; --s) {
        QString css = sheets.at(s);
        // Comments and HTML comment wrappers are not rules. The text between
        // comments is copied once (removing each comment in place moved the
        // rest of the sheet every time).
        if (css.contains(QStringLiteral("/*"))) {
            QString kept;
            kept.reserve(css.size());
            qsizetype from = 0;
            for (qsizetype c = css.indexOf(QStringLiteral("/*")); c >= 0; c = css.indexOf(QStringLiteral("/*"), from)) {
                kept += QStringView(css).mid(from, c - from);
                const qsizetype e = css.indexOf(QStringLiteral("*/"), c + 2);
                from = e < 0 ? css.size() : e + 2;
            }
            kept += QStringView(css).mid(from);
            css = kept;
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
    // Each rule is copied into every element it applies to: a sheet whose
    // brace was never closed takes the rest of the document into one rule,
    // and thousands of paragraphs made 47 KB into 40 MB. What is copied stays
    // within a budget; the elements past it keep the sheet alone.
    const qsizetype budget = InlineStyleBudgetBase + InlineStyleBudgetPerByte * d->utf8.size();
    qsizetype copied = 0;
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
        const QString cls = d->attribute(e, QStringLiteral("class")).value;
        if (!cls.isEmpty())
            for (const QString& part : cls.split(u' '))
                if (!part.isEmpty())
                    look(u'.' + part);
        const QString id = d->attribute(e, QStringLiteral("id")).value;
        if (!id.isEmpty())
            look(u'#' + id);
        if (add.isEmpty())
            continue;
        for (const QString& decl : std::as_const(add))
            copied += decl.size();
        if (copied > budget)
            return;
        QString style = d->currentValue(i, QStringLiteral("style")).trimmed();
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

void collectText(const GumboNode* root, QString& out)
{
    // Without recursion: a null node marks where a block ends.
    std::vector<const GumboNode*> todo{root};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (!node) {
            if (!out.endsWith(u'\n'))
                out += QStringLiteral("\r\n");
            continue;
        }
        if (node->type == GUMBO_NODE_WHITESPACE) {
            out += u' '; // a whitespace node holds blanks and line ends only
            continue;
        }
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
            QString text = QString::fromUtf8(node->v.text.text);
            out += text.replace(u'\n', u' ').replace(u'\r', u' ');
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        const GumboElement& el = node->v.element;
        if (el.tag == GUMBO_TAG_SCRIPT || el.tag == GUMBO_TAG_STYLE || el.tag == GUMBO_TAG_HEAD)
            continue;
        if (el.tag == GUMBO_TAG_BR) {
            out += QStringLiteral("\r\n");
            continue;
        }
        const bool block = isBlock(el.tag);
        if (block && !out.isEmpty() && !out.endsWith(u'\n'))
            out += QStringLiteral("\r\n");
        if (block)
            todo.push_back(nullptr);
        for (unsigned i = el.children.length; i-- > 0;)
            todo.push_back(static_cast<const GumboNode*>(el.children.data[i]));
    }
}

const GumboNode* findBody(const GumboNode* root)
{
    std::vector<const GumboNode*> todo{root};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node->v.element.tag == GUMBO_TAG_BODY)
            return node;
        for (unsigned i = node->v.element.children.length; i-- > 0;)
            todo.push_back(static_cast<const GumboNode*>(node->v.element.children.data[i]));
    }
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

namespace {

qsizetype sourceOffset(const GumboNode* node)
{
    if (node->parse_flags & GUMBO_INSERTION_BY_PARSER)
        return -1;
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return qsizetype(node->v.element.start_pos.offset);
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
    case GUMBO_NODE_COMMENT:
    case GUMBO_NODE_WHITESPACE:
        return qsizetype(node->v.text.start_pos.offset);
    default:
        return -1;
    }
}

} // namespace

qsizetype HtmlDocument::bodySplitPoint(qsizetype fromByte) const
{
    if (!d->complete || !d->output || d->output->root->type != GUMBO_NODE_ELEMENT)
        return -1;
    const GumboNode* body = nullptr;
    const GumboVector& top = d->output->root->v.element.children;
    for (unsigned i = 0; i < top.length && !body; ++i) {
        const auto* n = static_cast<const GumboNode*>(top.data[i]);
        if (n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == GUMBO_TAG_BODY)
            body = n;
    }
    if (!body || (body->parse_flags & GUMBO_INSERTION_BY_PARSER))
        return -1;
    // The first child element from fromByte on that another child follows
    // (its start tag is whole), else the last such child from half of it on.
    const GumboVector& children = body->v.element.children;
    int lastElement = -1;
    for (unsigned i = 0; i < children.length; ++i)
        if (static_cast<const GumboNode*>(children.data[i])->type == GUMBO_NODE_ELEMENT)
            lastElement = int(i);
    int split = -1;
    for (int i = 0; i < lastElement; ++i) {
        const auto* n = static_cast<const GumboNode*>(children.data[i]);
        if (n->type != GUMBO_NODE_ELEMENT || (n->parse_flags & ~GUMBO_INSERTION_IMPLICIT_END_TAG) != 0 ||
            sourceOffset(n) < fromByte / 2)
            continue;
        split = i;
        if (sourceOffset(n) >= fromByte)
            break;
    }
    if (split < 0)
        return -1;
    const qsizetype at = sourceOffset(static_cast<const GumboNode*>(children.data[split]));
    if (at <= qsizetype(body->v.element.start_pos.offset))
        return -1;
    // Parsing the text from the split point on, inside the body, builds the
    // same nodes only if nothing before it is still open or remembered, and no
    // node crosses it: nothing reopened, moved or put before a table, every
    // node before it written before it and every node after it after it.
    struct Item
    {
        const GumboNode* node;
        bool before;
        bool insideCell;
    };
    std::vector<Item> todo;
    for (unsigned i = children.length; i-- > 0;)
        todo.push_back({static_cast<const GumboNode*>(children.data[i]), int(i) < split, false});
    while (!todo.empty()) {
        const Item item = todo.back();
        todo.pop_back();
        const GumboNode* n = item.node;
        if (item.before && (n->parse_flags & kMovedByParser))
            return -1;
        const qsizetype offset = sourceOffset(n);
        if (offset >= 0 && (item.before ? offset >= at : offset < at))
            return -1;
        if (n->type != GUMBO_NODE_ELEMENT && n->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboTag tag = n->v.element.tag;
        if (item.before) {
            if (tag == GUMBO_TAG_FORM || tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_FRAMESET ||
                tag == GUMBO_TAG_PLAINTEXT || tag == GUMBO_TAG_BODY || tag == GUMBO_TAG_HTML)
                return -1;
            if (isFormatting(tag) && (n->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) && !item.insideCell)
                return -1;
        }
        const bool cell = item.insideCell || endsFormatting(tag);
        const GumboVector& kids = n->v.element.children;
        for (unsigned i = kids.length; i-- > 0;)
            todo.push_back({static_cast<const GumboNode*>(kids.data[i]), item.before, cell});
    }
    return at;
}
