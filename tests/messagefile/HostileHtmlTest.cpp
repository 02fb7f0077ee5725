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
    int blanked; // start tags past a depth of 10 turned into text
};

class HtmlNestingTest : public ::testing::TestWithParam<NestingCase>
{
};

} // namespace

TEST_P(HtmlNestingTest, TagsPastTheDepthBecomeTextAndTheLengthStays)
{
    int blanked = -1;
    const QByteArray out = HtmlNesting::limit(GetParam().html, 10, &blanked);
    EXPECT_EQ(blanked, GetParam().blanked);
    EXPECT_EQ(out.size(), GetParam().html.size());
    if (GetParam().blanked == 0)
        EXPECT_EQ(out, GetParam().html);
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
    const QByteArray out = HtmlNesting::limit(in, 10, &blanked);
    EXPECT_EQ(out, times("<div>", 7) + " div title=' b>x /b>'> i>");
    EXPECT_EQ(blanked, 2);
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

TEST(HostileHtml, AParsePastItsBudgetIsAbandonedAndTheTextKept)
{
    // Unclosed formatting elements the parser reopens in every paragraph:
    // quadratic work in few bytes.
    QString html = QStringLiteral("<p>");
    for (int i = 0; i < 240; ++i)
        html += QStringLiteral("<b x=%1>").arg(i);
    html += QStringLiteral("</p>") + QString::fromLatin1(times("<p>x</p>", 20000));
    QElapsedTimer t;
    t.start();
    HtmlDocument doc(html);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(doc.isComplete());
    EXPECT_EQ(doc.elementCount(), 0);
    EXPECT_TRUE(doc.imageReferences().isEmpty());
    EXPECT_EQ(doc.toHtml(), html);
}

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
