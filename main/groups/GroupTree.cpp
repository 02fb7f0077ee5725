/*
 * Makes the groups tree's node texts, reads them back and builds the whole node list from the
 * database. build takes one grouped count per folder and every group row. It emits the root, the
 * four fixed folders, then the groups depth first. TextBlock and fixedFolderText write the
 * coloured-run markup, escaping names with xamlEncodePlaintext. parseRuns and plainText split that
 * markup back into runs, undoing the same five entities. groupId, groupKey and folderNumber map
 * keys to the folder numbers that the counts are keyed by.
 */
#include "main/groups/GroupTree.h"

#include "main/groups/GroupsSql.h"
#include "main/language/bVAR.h"
#include "main/listwindow/RecipientCounters.h"
#include "platform/Database.h"

#include <QSet>
#include <QSqlQuery>

namespace GroupTree {

QString xamlEncodePlaintext(const QString& pPlainText)
{
    QString s = pPlainText;
    // The ampersand first, so the entities added next stay as they are.
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    // The CR LF pair is replaced last, after the escapes, so the angle brackets of the inserted
    // element stay unescaped. A lone CR or LF is kept as it is.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<LineBreak/>"));
    return s;
}

QString TextBlock(const QString& Testo, qint64 Selezionati, qint64 Totali)
{
    // Only the name needs escaping, because the counts are digits. For "A&B", 3 and 10, parseRuns
    // gives the runs "A&B  ", "(3)", " " and "(10)", so plainText reads "A&B  (3) (10)".
    return QStringLiteral("<TextBlock>") + QStringLiteral("<Run FontSize='8pt' Foreground='#000000' Text='") +
           xamlEncodePlaintext(Testo) + QStringLiteral("  '/>") +
           QStringLiteral("<Run FontSize='8pt' Foreground='#195fc2' Text='(") + QString::number(Selezionati) +
           QStringLiteral(")'/>") + QStringLiteral("<Run FontSize='7pt' Foreground='#000000' Text=' '/>") +
           QStringLiteral("<Run FontSize='8pt' Foreground='#c99700' Text='(") + QString::number(Totali) +
           QStringLiteral(")'/>") + QStringLiteral("</TextBlock>");
}

QString fixedFolderText(const QString& colour, const QString& name, qint64 count)
{
    return QStringLiteral("<TextBlock><Run Foreground='") + colour + QStringLiteral("' Text='") +
           xamlEncodePlaintext(name) + QStringLiteral(" (") + QString::number(count) +
           QStringLiteral(")'/></TextBlock>");
}

QString descriptionText(qint64 total, qint64 selected, const QLocale& locale)
{
    // Each count is formatted with the given locale.
    return bVAR::DestinatariTotali + QLatin1Char(' ') + RecipientCounters::formatCount(total, locale) +
           QLatin1Char('\n') + bVAR::DestinatariScelti + QLatin1Char(' ') +
           RecipientCounters::formatCount(selected, locale);
}

bool IsFixedGroup(const QString& KeyGroup, bool WithMainGroup)
{
    // The keys are compared exactly, with letter case.
    if (KeyGroup == BinKey || KeyGroup == SubscriptionsKey || KeyGroup == BlockListKey || KeyGroup == SearchKey)
        return true;
    return WithMainGroup && KeyGroup == RootKey;
}

qint64 groupId(const QString& key)
{
    // The key must be "K" followed by at least one character, and every remaining character must
    // be a digit. "K12" gives 12, "K0" gives 0, and "K" or "K-1" give -1. A digit run that
    // toLongLong rejects, such as one too large for qint64, also gives -1.
    if (key.size() < 2 || key.front() != QLatin1Char('K'))
        return -1;
    const QStringView digits = QStringView(key).mid(1);
    for (QChar c : digits)
        if (!c.isDigit())
            return -1;
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    return ok ? id : -1;
}

QString groupKey(qint64 id)
{
    return QStringLiteral("K%1").arg(id);
}

bool folderNumber(const QString& key, qint64* number)
{
    qint64 n = 0;
    // These numbers are the keys build reads from the count hash for the bin, block list and
    // subscriptions. "T0" falls through to groupId, gets -1 and returns false.
    if (key == BinKey)
        n = -1;
    else if (key == BlockListKey)
        n = -2;
    else if (key == SubscriptionsKey)
        n = -3;
    else if ((n = groupId(key)) < 0)
        return false;
    // number may be null when the caller only tests the key.
    if (number)
        *number = n;
    return true;
}

FixedNames currentFixedNames()
{
    return FixedNames{bVAR::GrpCestino, bVAR::GrpSubscribe, bVAR::GrpBlockList, bVAR::GrpRicerche};
}

QList<Node> build(const QSqlDatabase& db, qint64 searchCount, const FixedNames& names)
{
    // The hash is keyed by folder number: 0 for the root, -1, -2 and -3 for the fixed folders, and
    // positive ids for groups. A folder that is absent gets a default-constructed Counts.
    const QHash<qint64, RecipientCounters::Counts> counts = RecipientCounters::allFolderCounts(db);

    struct Group
    {
        qint64 id;
        QString name;
    };
    QHash<qint64, QList<Group>> children; // parent id -> children in name order
    QSqlQuery q = platform::Database::exec(db, GroupsSql::AllGroups);
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (id <= 0)
            continue; // 0 is the root's number; no row may stand for it
        const QVariant nome = q.value(1);
        // Appending keeps the query's name order within each parent's list. A parent id that is
        // never placed as a group never has its list read, so its children are left out.
        children[q.value(2).toLongLong()].append(Group{id, nome.isNull() ? NullName : nome.toString()});
    }
    q.finish();

    QList<Node> nodes;
    // Five is the root plus the four fixed folders.
    nodes.reserve(5 + static_cast<int>(children.size()));
    Node root;
    root.key = RootKey;
    root.text = RootName;
    root.name = RootName;
    root.image = ImageRoot;
    root.expanded = true;
    // The root's text is plain, so parseRuns gives it one run without colour.
    root.total = counts.value(0).total;
    root.selected = counts.value(0).selected;
    nodes.append(root);

    // Fixed folders get no parentKey, so they sit at the top level, and their selected count stays
    // zero.
    auto fixed = [&](const QString& key, const QString& colour, const QString& name, qint64 count, int image) {
        Node n;
        n.key = key;
        n.text = fixedFolderText(colour, name, count);
        n.name = name;
        n.image = image;
        n.total = count;
        nodes.append(n);
    };
    fixed(BinKey, BinColour, names.bin, counts.value(-1).total, ImageBin);
    fixed(SubscriptionsKey, SubscriptionsColour, names.subscriptions, counts.value(-3).total, ImageSubscriptions);
    fixed(BlockListKey, BlockListColour, names.blockList, counts.value(-2).total, ImageBlockList);
    // The search count comes from the caller, not from the count hash.
    fixed(SearchKey, SearchColour, names.search, searchCount, ImageSearch);

    // Depth first from the root, parents before children; a group is placed
    // once even when the parent links loop.
    QSet<qint64> placed;
    struct Pending
    {
        qint64 parent;
        int index;
    };
    // Each frame holds a parent id and the index of its next child to visit. The walk starts at
    // the root's number, 0.
    QList<Pending> stack{{0, 0}};
    while (!stack.isEmpty()) {
        // top refers into the stack. So the parent and the group are copied out before the append
        // at the end of the loop can move the elements.
        Pending& top = stack.last();
        const QList<Group>& list = children.value(top.parent);
        if (top.index >= list.size()) {
            stack.removeLast();
            continue;
        }
        // The index advances before the child is visited, so when the walk returns to this frame
        // it resumes at the next sibling.
        const Group g = list.at(top.index++);
        const qint64 parent = top.parent;
        if (placed.contains(g.id))
            continue;
        placed.insert(g.id);
        const RecipientCounters::Counts c = counts.value(g.id);
        Node n;
        n.key = groupKey(g.id);
        // Groups directly under the root get "K0" as their parent key, unlike the fixed folders.
        n.parentKey = groupKey(parent);
        n.text = TextBlock(g.name, c.selected, c.total);
        n.name = g.name;
        n.image = ImageGroup;
        n.total = c.total;
        n.selected = c.selected;
        nodes.append(n);
        // Pushing the group's own frame visits its children before its later siblings. With root
        // children A(1) and B(2), and A's child C(3), the order is A, C, B.
        stack.append(Pending{g.id, 0});
    }
    return nodes;
}

namespace {

// Decodes only the five entities the encoder writes. An "&" without a later ";", or with an
// unknown name, is copied as it is: "&x;" stays "&x;".
QString decodeEntities(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out.append(s[i]);
            continue;
        }
        const qsizetype end = s.indexOf(QLatin1Char(';'), i);
        if (end < 0) {
            out.append(s[i]);
            continue;
        }
        const QStringView entity = s.mid(i + 1, end - i - 1);
        QChar c;
        if (entity == QLatin1String("amp"))
            c = QLatin1Char('&');
        else if (entity == QLatin1String("lt"))
            c = QLatin1Char('<');
        else if (entity == QLatin1String("gt"))
            c = QLatin1Char('>');
        else if (entity == QLatin1String("apos"))
            c = QLatin1Char('\'');
        else if (entity == QLatin1String("quot"))
            c = QLatin1Char('"');
        if (c.isNull()) {
            out.append(s[i]);
            continue;
        }
        out.append(c);
        // Jumping to the ";" lets the loop's increment step past the entity.
        i = end;
    }
    return out;
}

QString attribute(QStringView element, QStringView name)
{
    // The leading space keeps a name from matching the tail of a longer attribute name. A missing
    // attribute gives empty text, and a missing closing quote takes the rest of the element.
    const QString pattern = QLatin1Char(' ') + name.toString() + QStringLiteral("='");
    const qsizetype start = element.indexOf(pattern);
    if (start < 0)
        return {};
    const qsizetype from = start + pattern.size();
    const qsizetype end = element.indexOf(QLatin1Char('\''), from);
    return element.mid(from, end < 0 ? -1 : end - from).toString();
}

} // namespace

QList<Run> parseRuns(const QString& markup)
{
    QList<Run> runs;
    if (!markup.startsWith(QLatin1String("<TextBlock>"))) {
        // Text without the markup prefix becomes a single run of the whole string, with no colour
        // and size 0.
        runs.append(Run{markup, QString(), 0, false});
        return runs;
    }
    const QStringView m(markup);
    qsizetype pos = 0;
    while ((pos = m.indexOf(QLatin1String("<Run "), pos)) >= 0) {
        // The Text value ends at its closing quote: quotes inside are entities.
        const qsizetype textAt = m.indexOf(QLatin1String(" Text='"), pos);
        if (textAt < 0)
            break;
        // Seven is the length of " Text='".
        const qsizetype valueFrom = textAt + 7;
        const qsizetype valueEnd = m.indexOf(QLatin1Char('\''), valueFrom);
        if (valueEnd < 0)
            break;
        // Attributes are read only from the part before Text, so text inside the value is never
        // taken for an attribute.
        const QStringView head = m.mid(pos, textAt - pos);
        Run base;
        base.colour = attribute(head, u"Foreground");
        const QString size = attribute(head, u"FontSize");
        // "8pt" gives 8. Any other unit leaves 0, the tree's own size.
        if (size.endsWith(QLatin1String("pt")))
            base.pointSize = QStringView(size).chopped(2).toDouble();
        // Splitting comes before decoding, so a decoded "<" can never be mistaken for a break.
        // "a<LineBreak/>b" gives the run "a", a break run, then the run "b".
        const QStringList parts =
            m.mid(valueFrom, valueEnd - valueFrom).toString().split(QStringLiteral("<LineBreak/>"));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                Run br = base;
                br.text.clear();
                br.lineBreak = true;
                runs.append(br);
            }
            Run r = base;
            r.text = decodeEntities(parts.at(i));
            runs.append(r);
        }
        // The next search starts at this value's closing quote, so the value's own text is not
        // scanned again.
        pos = valueEnd;
    }
    return runs;
}

QString plainText(const QString& markup)
{
    QString out;
    for (const Run& r : parseRuns(markup))
        out += r.lineBreak ? QStringLiteral("\n") : r.text;
    return out;
}

} // namespace GroupTree
