#include "messagefile/HtmlNesting.h"

#include <QHash>

#include <cstring>
#include <vector>

namespace {

enum Flag : unsigned {
    Void = 1u << 0,       // never stays open (also html, head, body: the parser merges them)
    Special = 1u << 1,    // stops the search of an ordinary end tag
    Scope = 1u << 2,      // stops the search of a special element's end tag
    RawText = 1u << 3,    // content is text up to the element's own end tag
    ClosesP = 1u << 4,    // closes an open p first
    TablePart = 1u << 5,  // ignored by the parser outside a table
    TableScope = 1u << 6, // its end tag searches as far as the table
    Heading = 1u << 7,
    Foreign = 1u << 8,    // svg, math: no raw text and none of the HTML closing rules inside
    Formatting = 1u << 9, // reopened by the parser where it was closed by another element
    Marker = 1u << 10,    // the formatting elements opened inside it are forgotten when it closes
};

// Fixed ids of the tags the rules name; other names get ids from FirstOther on.
enum Id : int {
    P,
    Li,
    Dd,
    Dt,
    Option,
    Optgroup,
    Select,
    Table,
    Template,
    Html,
    Body,
    Form,
    Address,
    Div,
    Td,
    Th,
    Tr,
    Tbody,
    Thead,
    Tfoot,
    Colgroup,
    Frameset,
    Plaintext,
    A,
    FirstOther
};

const char* const kFixedNames[FirstOther] = {
    "p",       "li",  "dd", "dt", "option", "optgroup", "select", "table", "template", "html",     "body",     "form",
    "address", "div", "td", "th", "tr",     "tbody",    "thead",  "tfoot", "colgroup", "frameset", "plaintext"};

const QHash<QByteArray, unsigned>& knownFlags()
{
    static const QHash<QByteArray, unsigned> table = [] {
        QHash<QByteArray, unsigned> t;
        auto add = [&t](const char* names, unsigned flag) {
            for (const QByteArray& n : QByteArray(names).split(' '))
                t[n] |= flag;
        };
        add("area base basefont bgsound br col embed frame hr image img input isindex keygen link meta param source "
            "track wbr html head body colgroup",
            Void);
        add("address applet area article aside base basefont bgsound blockquote body br button caption center col "
            "colgroup dd details dir div dl dt embed fieldset figcaption figure footer form frame frameset h1 h2 h3 h4 "
            "h5 h6 head header hgroup hr html iframe img input isindex li link listing main marquee menu menuitem meta "
            "nav noembed noframes noscript object ol p param plaintext pre script section select source style summary "
            "table tbody td template textarea tfoot th thead title tr track ul wbr xmp",
            Special);
        // Scope boundaries of every kind the parser uses (default, button, list
        // item, select), svg and math included: stopping early only keeps more open.
        add("applet caption html table td th marquee object template mi mo mn ms mtext annotation-xml foreignobject "
            "desc title button ol ul select svg math",
            Scope | Special);
        add("script style textarea title xmp iframe noembed noframes plaintext", RawText);
        add("address article aside blockquote center details dialog dir div dl fieldset figcaption figure footer "
            "header hgroup main menu nav ol p section summary ul h1 h2 h3 h4 h5 h6 pre listing form plaintext xmp li "
            "dd dt",
            ClosesP);
        add("tbody thead tfoot tr td th caption", TablePart);
        add("table tbody thead tfoot tr td th caption colgroup", TableScope);
        add("h1 h2 h3 h4 h5 h6", Heading);
        add("svg math", Foreign);
        add("a b big code em font i nobr s small strike strong tt u", Formatting);
        add("applet object marquee td th caption template", Marker);
        return t;
    }();
    return table;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

class Pass
{
public:
    Pass(QByteArray& text, int maxDepth, int maxFormatting)
        : m_text(text), s(text.constData()), n(text.size()), m_maxDepth(maxDepth), m_maxFormatting(maxFormatting)
    {
        for (int i = 0; i < FirstOther; ++i)
            intern(QByteArray(kFixedNames[i]));
    }

    int run()
    {
        qsizetype i = 0;
        while (i < n) {
            const void* lt = std::memchr(s + i, '<', static_cast<size_t>(n - i));
            if (!lt)
                break;
            i = static_cast<const char*>(lt) - s;
            if (i + 1 >= n)
                break;
            const char c = s[i + 1];
            qsizetype next = -1;
            if (c == '!')
                next = markup(i);
            else if (c == '?')
                next = after('>', i + 2);
            else if (c == '/')
                next = endTag(i);
            else if (isAlpha(c))
                next = startTag(i);
            else
                next = i + 1; // a "<" that starts nothing is text
            if (next < 0)
                break; // the rest of the text is inside one token
            i = next;
        }
        return m_blanked;
    }

private:
    struct Open
    {
        int id;
        int weight;
    };

    // Position after the first `c` at or after `from`, or -1.
    qsizetype after(char c, qsizetype from) const
    {
        if (from >= n)
            return -1;
        const void* p = std::memchr(s + from, c, static_cast<size_t>(n - from));
        return p ? static_cast<const char*>(p) - s + 1 : -1;
    }

    // "<!--" comments end at "<!-->", "<!--->", or the first "-->" or "--!>";
    // doctypes and other declarations at the first ">".
    qsizetype markup(qsizetype i) const
    {
        if (i + 3 < n && s[i + 2] == '-' && s[i + 3] == '-') {
            qsizetype p = i + 4;
            if (p < n && s[p] == '>')
                return p + 1;
            if (p + 1 < n && s[p] == '-' && s[p + 1] == '>')
                return p + 2;
            while (p < n) {
                const void* d = std::memchr(s + p, '-', static_cast<size_t>(n - p));
                if (!d)
                    return -1;
                p = static_cast<const char*>(d) - s;
                if (p + 2 < n && s[p + 1] == '-') {
                    if (s[p + 2] == '>')
                        return p + 3;
                    if (p + 3 < n && s[p + 2] == '!' && s[p + 3] == '>')
                        return p + 4;
                }
                ++p;
            }
            return -1;
        }
        return after('>', i + 2);
    }

    // The ">" ending a tag whose name ends at p (quoted attribute values may
    // hold ">"), or -1 when the text ends inside the tag. *selfClosing: the
    // tag ends in "/>" outside an attribute value.
    qsizetype tagEnd(qsizetype p, bool* selfClosing = nullptr) const
    {
        for (;;) {
            const qsizetype gap = p;
            while (p < n && (isSpace(s[p]) || s[p] == '/'))
                ++p;
            if (p >= n)
                return -1;
            if (s[p] == '>') {
                if (selfClosing)
                    *selfClosing = p > gap && s[p - 1] == '/';
                return p;
            }
            ++p; // an attribute name; its first character may be anything, "=" too
            while (p < n && !isSpace(s[p]) && s[p] != '/' && s[p] != '>' && s[p] != '=')
                ++p;
            while (p < n && isSpace(s[p]))
                ++p;
            if (p < n && s[p] == '=') {
                ++p;
                while (p < n && isSpace(s[p]))
                    ++p;
                if (p >= n)
                    return -1;
                if (s[p] == '"' || s[p] == '\'') {
                    p = after(s[p], p + 1);
                    if (p < 0)
                        return -1;
                } else if (s[p] == '>') {
                    return p;
                } else {
                    while (p < n && !isSpace(s[p]) && s[p] != '>')
                        ++p;
                }
            }
        }
    }

    qsizetype nameEnd(qsizetype p) const
    {
        while (p < n && !isSpace(s[p]) && s[p] != '/' && s[p] != '>')
            ++p;
        return p;
    }

    int intern(const QByteArray& name)
    {
        const auto it = m_ids.constFind(name);
        if (it != m_ids.constEnd())
            return *it;
        const int id = static_cast<int>(m_flags.size());
        m_ids.insert(name, id);
        m_names.push_back(name);
        m_flags.push_back(knownFlags().value(name));
        m_rawEnd.push_back(-1);
        return id;
    }

    int tagId(qsizetype from, qsizetype to)
    {
        QByteArray name(s + from, to - from);
        for (char& ch : name)
            ch = lower(ch);
        return intern(name);
    }

    unsigned flags(int id) const { return m_flags[static_cast<size_t>(id)]; }

    void push(int id, int weight)
    {
        m_open.push_back({id, weight});
        m_depth += weight;
        count(id, 1);
    }

    void popTo(size_t k)
    {
        while (m_open.size() > k) {
            const Open o = m_open.back();
            m_open.pop_back();
            m_depth -= o.weight;
            count(o.id, -1);
            if (flags(o.id) & Marker)
                clearToMarker();
        }
    }

    // The parser's list of formatting elements to reopen: entries since the
    // last marker, each reopened (copied) wherever a paragraph or cell closed
    // it. Its length is what each reopening costs.
    struct FormattingEntry
    {
        int id;       // -1: a marker
        size_t attrs; // hash of the attribute text as written
    };

    void clearToMarker()
    {
        while (!m_formatting.empty()) {
            const bool marker = m_formatting.back().id < 0;
            m_formatting.pop_back();
            if (marker)
                break;
        }
    }

    size_t afterMarker() const
    {
        size_t k = m_formatting.size();
        while (k > 0 && m_formatting[k - 1].id >= 0)
            --k;
        return k;
    }

    // Takes the latest entry of the element out of the list.
    void forgetFormatting(int id)
    {
        for (size_t k = m_formatting.size(); k-- > afterMarker();) {
            if (m_formatting[k].id == id) {
                m_formatting.erase(m_formatting.begin() + static_cast<std::ptrdiff_t>(k));
                return;
            }
        }
    }

    // Adds an entry unless the list is full; three alike are kept at most,
    // the earliest giving way, as the parser does.
    bool addFormatting(int id, size_t attrs)
    {
        const size_t from = afterMarker();
        if (id == A)
            forgetFormatting(A); // a new link closes the one still open
        size_t alike = 0;
        size_t first = 0;
        for (size_t k = from; k < m_formatting.size(); ++k) {
            if (m_formatting[k].id == id && m_formatting[k].attrs == attrs && alike++ == 0)
                first = k;
        }
        if (alike >= 3)
            m_formatting.erase(m_formatting.begin() + static_cast<std::ptrdiff_t>(first));
        else if (m_formatting.size() - from >= static_cast<size_t>(m_maxFormatting))
            return false;
        m_formatting.push_back({id, attrs});
        return true;
    }

    bool onStack(int id) const
    {
        for (const Open& o : m_open)
            if (o.id == id)
                return true;
        return false;
    }

    void count(int id, int delta)
    {
        if (id == Table)
            m_tables += delta;
        else if (id == Select)
            m_selects += delta;
        else if (flags(id) & Foreign)
            m_foreign += delta;
    }

    // Pops up to and including the topmost open element `matches` accepts,
    // unless an element `stops` accepts comes first.
    template <typename Match, typename Stop>
    bool closeTo(Match matches, Stop stops)
    {
        for (size_t k = m_open.size(); k-- > 0;) {
            const int id = m_open[k].id;
            if (matches(id)) {
                popTo(k);
                return true;
            }
            if (stops(id))
                return false;
        }
        return false;
    }

    static bool tableBoundary(int id) { return id == Table || id == Template || id == Html; }

    qsizetype endTag(qsizetype i)
    {
        if (i + 2 >= n)
            return -1;
        if (s[i + 2] == '>')
            return i + 3;
        if (!isAlpha(s[i + 2]))
            return after('>', i + 2); // a bogus comment
        const qsizetype nameStop = nameEnd(i + 2);
        const qsizetype end = tagEnd(nameStop);
        if (end < 0)
            return -1;
        const int id = tagId(i + 2, nameStop);
        const unsigned f = flags(id);
        // A form's end tag takes the form out of the middle of the open
        // elements: nothing above it closes, so nothing is counted as closed.
        if ((f & Void) || id == Form)
            return end + 1;
        if (f & TableScope) {
            closeTo([id](int x) { return x == id; }, tableBoundary);
        } else if (f & (Special | Scope)) {
            closeTo([id](int x) { return x == id; }, [this](int x) { return (flags(x) & Scope) != 0; });
        } else {
            const bool open = onStack(id);
            const bool closed =
                closeTo([id](int x) { return x == id; }, [this](int x) { return (flags(x) & Special) != 0; });
            // A formatting element closed by its own end tag, or no longer
            // open at all, leaves the list; one held behind a block stays.
            if ((f & Formatting) && (closed || !open))
                forgetFormatting(id);
        }
        return end + 1;
    }

    qsizetype startTag(qsizetype i)
    {
        const qsizetype nameStop = nameEnd(i + 1);
        bool selfClosing = false;
        const qsizetype end = tagEnd(nameStop, &selfClosing);
        if (end < 0)
            return -1;
        const int id = tagId(i + 1, nameStop);
        const unsigned f = flags(id);
        if (id == Frameset) {
            blank(i, end);
            return end + 1;
        }
        if ((f & Void) || ((f & Foreign) && selfClosing))
            return end + 1;
        if ((f & TablePart) && m_tables == 0)
            return end + 1; // outside a table the parser drops it
        impliedCloses(id, f);
        const int weight = id == Table ? 3 : 1; // a table brings a row group and a row of its own
        if (m_depth + weight > m_maxDepth ||
            ((f & Formatting) && !addFormatting(id, qHash(QByteArrayView(s + nameStop, end - nameStop))))) {
            blank(i, end);
            return end + 1;
        }
        push(id, weight);
        if (f & Marker)
            m_formatting.push_back({-1, 0});
        if ((f & RawText) && m_foreign == 0 && m_selects == 0) {
            if (id == Plaintext)
                return -1;
            return rawTextEnd(id, end + 1);
        }
        return end + 1;
    }

    void impliedCloses(int id, unsigned f)
    {
        if (m_foreign > 0)
            return; // inside svg or math most tags nest as they stand
        if ((id == Option || id == Optgroup) && !m_open.empty() && m_open.back().id == Option) {
            popTo(m_open.size() - 1);
            return;
        }
        auto scopeStop = [this](int x) { return (flags(x) & Scope) != 0; };
        auto listStop = [this](int x) { return (flags(x) & Special) && x != Address && x != Div && x != P; };
        if (f & ClosesP)
            closeTo([](int x) { return x == P; }, scopeStop);
        if ((f & Heading) && !m_open.empty() && (flags(m_open.back().id) & Heading))
            popTo(m_open.size() - 1);
        if (id == Li)
            closeTo([](int x) { return x == Li; }, listStop);
        else if (id == Dd || id == Dt)
            closeTo([](int x) { return x == Dd || x == Dt; }, listStop);
        else if (id == Td || id == Th)
            closeTo([](int x) { return x == Td || x == Th; }, tableBoundary);
        else if (id == Tr)
            closeTo([](int x) { return x == Tr; }, tableBoundary);
        else if (id == Tbody || id == Thead || id == Tfoot)
            closeTo([](int x) { return x == Tbody || x == Thead || x == Tfoot; }, tableBoundary);
    }

    // Where the end tag of a raw-text element begins ("</name" and a blank,
    // "/" or ">"), or -1 when the text ends first. Each name's search goes on
    // from where its last one ended, so no byte is searched twice.
    qsizetype rawTextEnd(int id, qsizetype from)
    {
        qsizetype& found = m_rawEnd[static_cast<size_t>(id)];
        if (found == -2)
            return -1;
        if (found >= from)
            return found;
        const QByteArray& name = m_names[static_cast<size_t>(id)];
        qsizetype p = from;
        while (p < n) {
            const void* lt = std::memchr(s + p, '<', static_cast<size_t>(n - p));
            if (!lt)
                break;
            p = static_cast<const char*>(lt) - s;
            const qsizetype q = p + 2 + name.size();
            if (q < n && s[p + 1] == '/' && isSpaceSlashOrGt(s[q])) {
                bool same = true;
                for (qsizetype k = 0; k < name.size() && same; ++k)
                    same = lower(s[p + 2 + k]) == name.at(k);
                if (same) {
                    found = p;
                    return p;
                }
            }
            ++p;
        }
        found = -2;
        return -1;
    }

    static bool isSpaceSlashOrGt(char c) { return isSpace(c) || c == '/' || c == '>'; }

    // Turns the tag from i to its ">" into text. A "<" inside its attribute
    // values would then start a tag of its own: those are blanked too.
    void blank(qsizetype i, qsizetype end)
    {
        // The text is copied only when a tag is blanked: most documents are
        // read as they are, and a copy of megabytes is not free.
        if (!w) {
            w = m_text.data();
            s = w;
        }
        for (qsizetype k = i; k < end; ++k)
            if (w[k] == '<')
                w[k] = ' ';
        ++m_blanked;
    }

    QByteArray& m_text;
    char* w = nullptr; // the text being changed, once a tag was blanked
    const char* s;
    const qsizetype n;
    const int m_maxDepth;
    const int m_maxFormatting;
    std::vector<FormattingEntry> m_formatting;
    QHash<QByteArray, int> m_ids;
    std::vector<unsigned> m_flags;
    std::vector<QByteArray> m_names;
    std::vector<qsizetype> m_rawEnd; // per name: where its raw-text end was found; -1 not yet, -2 none left
    std::vector<Open> m_open;
    int m_depth = 3; // html, head or body and one element the parser may add
    int m_tables = 0;
    int m_selects = 0;
    int m_foreign = 0;
    int m_blanked = 0;
};

} // namespace

QByteArray HtmlNesting::limit(const QByteArray& utf8, int maxDepth, int maxFormatting, int* blanked)
{
    QByteArray out = utf8;
    const int count = Pass(out, maxDepth, maxFormatting).run();
    if (blanked)
        *blanked = count;
    return out;
}
