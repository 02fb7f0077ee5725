#include "messagefile/HtmlDocument.h"
#include "messagefile/HtmlNesting.h"
#include "tests/support/CaseName.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QByteArray times(const char* unit, int n)
{
    return QByteArray(unit).repeated(n);
}

struct NestingCase
{
    const char* name;
    QByteArray html;
    int blanked; // start tags past a depth of 10 or 4 formatting elements turned into text
};

class HtmlNestingTest : public ::testing::TestWithParam<NestingCase>
{
};

} // namespace

TEST_P(HtmlNestingTest, TagsPastTheDepthBecomeTextAndTheLengthStays)
{
    int blanked = -1;
    const QByteArray out = HtmlNesting::limit(GetParam().html, 10, 4, &blanked);
    EXPECT_EQ(blanked, GetParam().blanked);
    EXPECT_EQ(out.size(), GetParam().html.size());
    if (GetParam().blanked == 0) {
        EXPECT_EQ(out, GetParam().html);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlNestingTest,
    ::testing::Values(
        // Three levels go to html, head or body and one the parser may add: seven are left.
        NestingCase{"unclosed_divs", times("<div>", 20), 13},
        NestingCase{"closed_elements", times("<div><span>x</span></div>", 500), 0},
        NestingCase{"paragraphs_and_items_close_themselves",
                    times("<p>a", 100) + "<ul>" + times("<li>x", 100) + "</ul><dl>" + times("<dt>a<dd>b", 50), 0},
        NestingCase{"table_rows_and_cells_without_end_tags",
                    "<table>" + times("<tr><td>a<td>b<th>c", 100) + "</table>" + times("<table><tr><td>x</table>", 50),
                    0},
        NestingCase{"raw_text_and_comments",
                    "<script>" + times("<div>", 50) + "</script><style>" + times("<div>", 50) + "</style ><!--" +
                        times("<div>", 50) + "-->",
                    0},
        NestingCase{"markup_in_attribute_values", "<img alt='" + times("<div>", 50) + "'><a title=\"<b>\">x</a>", 0},
        NestingCase{"self_closing_svg", times("<svg/><p>a", 50), 0},
        // The parser drops cells outside a table: the divs inside stay open.
        NestingCase{"cells_outside_a_table", times("<td><div>x</td>", 20), 13},
        NestingCase{"unclosed_spans", times("<span>", 12), 5}, NestingCase{"frameset", "<frameset><frame src=a>", 1}),
    testsupport::CaseName());

TEST(HtmlNesting, ABlankedTagTakesTheTagsInItsAttributesAlong)
{
    int blanked = 0;
    const QByteArray in = times("<div>", 7) + "<div title='<b>x</b>'><i>";
    const QByteArray out = HtmlNesting::limit(in, 10, 4, &blanked);
    EXPECT_EQ(out, times("<div>", 7) + " div title=' b>x /b>'> i>");
    EXPECT_EQ(blanked, 2);
    // The text handed in shares its bytes with the result until the first
    // blank: it stays as it was.
    EXPECT_EQ(in, times("<div>", 7) + "<div title='<b>x</b>'><i>");
}

TEST(HostileHtml, HundredKilobytesOfNestedDivsAreReadFastAndTheShallowImagesFound)
{
    QString html = QStringLiteral("<html><body><div><img src=\"top.png\">");
    html += QString::fromLatin1(times("<div>", 20000));
    html += QStringLiteral("<img src=\"deep.png\">");
    QElapsedTimer t;
    t.start();
    HtmlDocument doc(html);
    const auto refs = doc.imageReferences();
    const QString text = doc.bodyText();
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(doc.isComplete());
    ASSERT_FALSE(refs.isEmpty());
    EXPECT_EQ(refs.first().value, QStringLiteral("top.png"));
    doc.setAttribute(refs.first().element, refs.first().attribute, QStringLiteral("cid:1"));
    QString expected = html;
    expected.replace(QStringLiteral("\"top.png\""), QStringLiteral("\"cid:1\""));
    EXPECT_EQ(doc.toHtml(), expected);
}

TEST(HostileHtml, FormattingLeftOpenBeforeThousandsOfParagraphsIsReadFast)
{
    // Each paragraph reopens every formatting element left open before it:
    // quadratic work in few bytes (1.5 s for 25 KB before).
    QString html = QStringLiteral("<p><img src=a.png>");
    for (int i = 0; i < 240; ++i)
        html += QStringLiteral("<b x=%1>").arg(i);
    html += QStringLiteral("</p>") + QString::fromLatin1(times("<p>x</p>", 5000)) + QStringLiteral("<img src=b.png>");
    // A time budget of its own: the check is that the limit on reopened
    // elements makes the parse fast, not that a loaded machine stays within
    // the default budget.
    HtmlParseLimits limits;
    limits.timeBase = std::chrono::seconds(30);
    QElapsedTimer t;
    t.start();
    HtmlDocument doc(html, limits);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(doc.isComplete());
    const auto refs = doc.imageReferences();
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(refs.last().value, QStringLiteral("b.png"));
    EXPECT_EQ(doc.toHtml(), html);
}

struct BudgetCase
{
    const char* name;
    HtmlParseLimits limits;
};

class HtmlBudget : public ::testing::TestWithParam<BudgetCase>
{
};

TEST_P(HtmlBudget, AParsePastItsBudgetIsAbandonedAndTheTextKept)
{
    QString html = QStringLiteral("<table>");
    for (int i = 0; i < 20000; ++i)
        html += QStringLiteral("<tr><td class=c%1><img src=i%1.png></td></tr>").arg(i);
    HtmlDocument doc(html, GetParam().limits);
    EXPECT_FALSE(doc.isComplete());
    EXPECT_EQ(doc.elementCount(), 0);
    EXPECT_TRUE(doc.imageReferences().isEmpty());
    doc.inlineStyles();
    EXPECT_EQ(doc.toHtml(), html);
    EXPECT_TRUE(doc.bodyText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Limits, HtmlBudget,
                         ::testing::Values(BudgetCase{"memory",
                                                      [] {
                                                          HtmlParseLimits l;
                                                          l.memoryBase = 64 * 1024;
                                                          l.memoryPerByte = 1;
                                                          return l;
                                                      }()},
                                           BudgetCase{"time",
                                                      [] {
                                                          HtmlParseLimits l;
                                                          l.timeBase = std::chrono::milliseconds(0);
                                                          l.timePerKiB = std::chrono::milliseconds(0);
                                                          return l;
                                                      }()}),
                         testsupport::CaseName());

TEST(HostileHtml, AnOrdinaryDocumentIsComplete)
{
    QString html = QStringLiteral("<html><head><style>p{color:red}</style></head><body><table>");
    for (int i = 0; i < 300; ++i)
        html += QStringLiteral("<tr><td><p>row %1<td><img src=\"i%1.png\"></tr>").arg(i);
    html += QStringLiteral("</table></body></html>");
    HtmlDocument doc(html);
    EXPECT_TRUE(doc.isComplete());
    EXPECT_EQ(doc.imageReferences().size(), 300);
}

TEST(HostileHtml, AFormattingElementReopenedInLaterParagraphsIsEditedOnce)
{
    // The parser copies the unclosed <b> into each later paragraph; the copies
    // point at the same start tag, whose style must be written once.
    const QString html = QStringLiteral("<style>b{color:red}</style><p><b style=\"x:1\">a</p><p>b</p><p>c</p>");
    HtmlDocument doc(html);
    doc.inlineStyles();
    EXPECT_EQ(doc.toHtml(),
              QStringLiteral("<style>b{color:red}</style><p><b style=\"x:1; color:red\">a</p><p>b</p><p>c</p>"));
    EXPECT_EQ(doc.elementCount(), 5); // style, p, b, p, p
}

TEST(HostileHtml, ThousandsOfEditedElementsAreWrittenOutInOnePass)
{
    // Each edit used to move the rest of the document once.
    constexpr int cells = 50000;
    QString html = QStringLiteral("<table><tr>");
    for (int i = 0; i < cells; ++i)
        html += QStringLiteral("<td title=t%1>%1</td>").arg(i);
    html += QStringLiteral("</tr></table>");
    HtmlDocument doc(html);
    ASSERT_TRUE(doc.isComplete());
    QString expected = QStringLiteral("<table><tr>");
    int edited = 0;
    for (int e = 0; e < doc.elementCount(); ++e) {
        if (doc.tagName(e) != QStringLiteral("td"))
            continue;
        const QString value = QStringLiteral("cell %1 ").arg(edited).repeated(4);
        doc.setAttribute(e, QStringLiteral("title"), value);
        // Every other cell also gets an attribute it lacks: added after the name.
        if (edited % 2 == 0)
            doc.setAttribute(e, QStringLiteral("class"), QStringLiteral("c"));
        expected += QStringLiteral("<td%1 title=\"%2\">%3</td>")
                        .arg(edited % 2 == 0 ? QStringLiteral(" class=\"c\"") : QString(), value)
                        .arg(edited);
        ++edited;
    }
    expected += QStringLiteral("</tr></table>");
    ASSERT_EQ(edited, cells);
    QElapsedTimer t;
    t.start();
    const QString out = doc.toHtml();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(out, expected);
}

TEST(HostileHtml, AStyleSheetThatSwallowsTheDocumentIsCopiedWithinItsBudget)
{
    // The rule for p never closes its brace: the paragraphs written in the
    // sheet become its declarations, 24 KB copied into each paragraph after it.
    QString html = QStringLiteral("<style>p{color:red;") + QString::fromLatin1(times("<p>x</p>", 3000)) +
                   QStringLiteral("}</style>") + QString::fromLatin1(times("<p>y</p>", 3000));
    HtmlDocument doc(html);
    QElapsedTimer t;
    t.start();
    doc.inlineStyles();
    const QString out = doc.toHtml();
    EXPECT_LT(t.elapsed(), 1000);
    const qsizetype budget =
        HtmlDocument::InlineStyleBudgetBase + HtmlDocument::InlineStyleBudgetPerByte * html.toUtf8().size();
    EXPECT_GT(out.size(), html.size());
    // Escaped, a copied character takes up to six ("&quot;"); without the
    // budget the copies came to 180 MB.
    EXPECT_LE(out.size(), html.size() + 6 * budget + 3000 * 20);
    // The first paragraphs got the rule; the document is otherwise whole.
    EXPECT_TRUE(out.contains(QStringLiteral("}</style><p style=\"color:red;")));
    EXPECT_EQ(out.count(QStringLiteral(">y</p>")), 3000);
}

TEST(HostileHtml, ALongRuleCopiedIntoEveryParagraphOfASmallDocumentStaysSmall)
{
    // 3 KB of declarations for each of a thousand paragraphs: 3 MB from 11 KB.
    const QString html = QStringLiteral("<style>p{") + QStringLiteral("color:red;").repeated(300) +
                         QStringLiteral("}</style>") + QString::fromLatin1(times("<p>x</p>", 1000));
    HtmlDocument doc(html);
    doc.inlineStyles();
    const QString out = doc.toHtml();
    EXPECT_GT(out.size(), html.size() + 200 * 1024);
    EXPECT_LT(out.size(), 512 * 1024);
    EXPECT_EQ(out.count(QStringLiteral(">x</p>")), 1000);
}
