/*
 * Checks that BodyImages::shownReferences, which may parse a long body in two parts, returns
 * exactly the pictures that one HtmlDocument parse of the whole body reports as shown, in the same
 * order. The expected list comes from wholeParse, which filters HtmlDocument::imageReferences
 * through BodyImages::showsImage. Parameterised cases put forty filler paragraphs on each side of
 * the middle inside markup that either allows a split or must force one parse, and they check the
 * split flag too. A seeded random test and a long message sized like the benchmark's cover bodies
 * the fixed cases miss. The second argument of shownReferences acts as the size from which a split
 * is tried: 1 lets any body be split, body.size() + 1 lets none.
 */
#include "messagefile/BodyImages.h"
#include "messagefile/HtmlDocument.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// The pictures of a body as one parse of the whole text finds them.
QStringList wholeParse(const QString& body)
{
    QStringList refs;
    // References the document holds but showsImage rejects are dropped here, the same filter the
    // split path has to apply for the lists to agree.
    const HtmlDocument doc(body);
    for (const HtmlDocument::ImageRef& r : doc.imageReferences())
        if (BodyImages::showsImage(doc, r))
            refs << r.value;
    return refs;
}

// Paragraphs with a picture each, to put on either side of the place where
// a body may be split.
QString filler(const QString& prefix, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("<p>testo %1 <img src=\"%2%1.png\"></p>\n").arg(i).arg(prefix);
    return s;
}

// One shape of markup: before and after each hold %1 where forty filler paragraphs go, and splits
// says whether a call allowed to split any body should report that it did.
struct SplitCase
{
    const char* name;
    const char* before; // %1: pictures before the middle
    const char* after;  // %1: pictures after it
    bool splits;        // the two parts are parsed apart
};

class SplitBodies : public ::testing::TestWithParam<SplitCase>
{
};

} // namespace

// Whatever the body, the pictures found in two parts are those one parse
// of the whole finds, in the same order.
TEST_P(SplitBodies, FindTheSamePicturesAsOneParse)
{
    // With forty pictures on each side, the markup of before and after decides what is still open
    // at the middle of the body.
    const QString body = QString::fromUtf8(GetParam().before).arg(filler(QStringLiteral("a"), 40)) +
                         QString::fromUtf8(GetParam().after).arg(filler(QStringLiteral("b"), 40));
    bool split = false;
    // A split size of 1 makes every body long enough, so the flag shows only whether the markup
    // allowed the cut.
    const QStringList found = BodyImages::shownReferences(body, 1, &split);
    EXPECT_EQ(found, wholeParse(body));
    EXPECT_EQ(split, GetParam().splits);
    // A size past the body's length must leave it whole, and the result must still match the
    // single parse.
    EXPECT_EQ(BodyImages::shownReferences(body, body.size() + 1, &split), wholeParse(body));
    EXPECT_FALSE(split);
}

// The cases expecting a split keep their wrappers such as tables, divs or the document itself open
// across the middle, or close them before it. The cases expecting none leave a bold or form
// element, table rows, a comment, script, svg, template, select or quoted attribute open across
// the middle, or put a doctype or body tag out of place.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SplitBodies,
    ::testing::Values(
        SplitCase{"plainDocument", "<!DOCTYPE html>\n<html><head><title>t</title></head><body>%1",
                  "<p>x</p>%1</body></html>", true},
        SplitCase{"noDoctype", "<html><body><table><tr><td>x</td></tr></table>%1",
                  "%1<table><tr><td>y</td></tr></table>", true},
        SplitCase{"wrapperTable",
                  "<!DOCTYPE html><html><body><table background=\"bg.png\"><tr><td background=\"cell.png\">%1",
                  "%1</td></tr></table></body></html>", true},
        SplitCase{"wrapperDiv", "<html><body><div><div>%1", "%1</div></div>", true},
        SplitCase{"boldLeftOpen", "<html><body><b>%1", "%1</b>", false},
        SplitCase{"boldClosedByParagraph", "<html><body><p><b>x</p>%1", "%1", false},
        SplitCase{"formLeftOpen", "<html><body><form>%1", "<form><img src=\"f.png\"></form>%1", false},
        SplitCase{"pictureAfterTheSplitInsideARow", "<html><body><table><tr><td>x</td></tr>%1",
                  "</table><img src=\"late.png\">%1", false},
        SplitCase{"tableRowsAcrossTheMiddle", "<html><body><table>%1",
                  "<tr><td><img src=\"cell.png\"></td></tr>%1</table>", false},
        SplitCase{"bodyTagInSecondPart", "<html><body>%1", "%1<body background=\"late.png\">", false},
        SplitCase{"endOfBodyInFirstPart", "<html><body>%1</body>", "%1", false},
        SplitCase{"quirksTableInParagraph", "<html><body>%1",
                  "%1<p><table><tr><td><img src=\"t.png\"></td></tr></table><img src=\"p.png\">", true},
        SplitCase{"standardsTableInParagraph", "<!DOCTYPE html><html><body>%1",
                  "%1<p><table><tr><td><img src=\"t.png\"></td></tr></table><img src=\"p.png\">", true},
        SplitCase{"paragraphLeftOpen", "<html><body>%1<p>x<table><tr><td>y</td></tr></table>", "<img src=\"p.png\">%1",
                  false},
        SplitCase{"doctypeLater", "<!-- c --><!DOCTYPE html><html><body>%1", "%1", false},
        SplitCase{"commentAcrossTheMiddle", "<html><body>%1<!--", "%1-->", false},
        SplitCase{"scriptAcrossTheMiddle", "<html><body>%1<script>", "%1</script>", false},
        SplitCase{"svgAcrossTheMiddle", "<html><body><svg>%1", "%1</svg>", false},
        SplitCase{"endTagInAnAttribute", "<html><body>%1<a title=\"", "</p></table></div>\">%1</a>", false},
        SplitCase{"templateAcrossTheMiddle", "<html><body><template>%1", "%1</template>", false},
        SplitCase{"selectAcrossTheMiddle", "<html><body><select><option>%1", "%1</select>", false}),
    testsupport::CaseName());

// Bodies put together at random from pieces that make the parser repair
// them in every way it can: wherever a body is split, the pictures are
// those of one parse.
TEST(SplitBodies, RandomBodiesFindTheSamePicturesAsOneParse)
{
    // Single tags, half pairs and elements the parser treats specially; %1 is replaced by the
    // item's index so each picture gets its own name.
    const QStringList pieces = {QStringLiteral("<p>"),
                                QStringLiteral("</p>"),
                                QStringLiteral("<b>"),
                                QStringLiteral("</b>"),
                                QStringLiteral("<i>"),
                                QStringLiteral("</i>"),
                                QStringLiteral("<a href=x>"),
                                QStringLiteral("</a>"),
                                QStringLiteral("<div>"),
                                QStringLiteral("</div>"),
                                QStringLiteral("<table>"),
                                QStringLiteral("</table>"),
                                QStringLiteral("<tr>"),
                                QStringLiteral("</tr>"),
                                QStringLiteral("<td>"),
                                QStringLiteral("</td>"),
                                QStringLiteral("<td background=\"c%1.png\">"),
                                QStringLiteral("<img src=\"p%1.png\">"),
                                QStringLiteral("<input type=image src=\"i%1.png\">"),
                                QStringLiteral("<form>"),
                                QStringLiteral("</form>"),
                                QStringLiteral("<svg>"),
                                QStringLiteral("</svg>"),
                                QStringLiteral("<!--"),
                                QStringLiteral("-->"),
                                QStringLiteral("<script>"),
                                QStringLiteral("</script>"),
                                QStringLiteral("<select>"),
                                QStringLiteral("</select>"),
                                QStringLiteral("<ul><li>"),
                                QStringLiteral("</ul>"),
                                QStringLiteral("testo "),
                                QStringLiteral("<span>"),
                                QStringLiteral("</span>"),
                                QStringLiteral("<font>"),
                                QStringLiteral("</font>"),
                                QStringLiteral("<textarea>"),
                                QStringLiteral("</textarea>"),
                                QStringLiteral("<template>"),
                                QStringLiteral("</template>"),
                                QStringLiteral("<center>"),
                                QStringLiteral("</center>"),
                                QStringLiteral("<body background=\"b%1.png\">"),
                                QStringLiteral("</body>"),
                                QStringLiteral("<caption>"),
                                QStringLiteral("<object>"),
                                QStringLiteral("</object>"),
                                QStringLiteral("<image src=\"m%1.png\">"),
                                QStringLiteral("<h1>"),
                                QStringLiteral("</h1>"),
                                QStringLiteral("<nobr>"),
                                QStringLiteral("<li>")};
    // Mostly whole, well formed blocks, plus lone div and table openings and closings that leave
    // wrappers open or shut them late.
    const QStringList blocks = {QStringLiteral("<p>testo <img src=\"p%1.png\"></p>"),
                                QStringLiteral("<table><tr><td background=\"c%1.png\">x</td></tr></table>"),
                                QStringLiteral("<div><img src=\"d%1.png\"></div>"),
                                QStringLiteral("<p><b>x</b> <i>y</i></p>"),
                                QStringLiteral("<ul><li>x</li></ul>"),
                                QStringLiteral("<center><img src=\"e%1.png\"></center>"),
                                QStringLiteral("<div>"),
                                QStringLiteral("</div>"),
                                QStringLiteral("<table><tr><td>"),
                                QStringLiteral("</td></tr></table>")};
    // A fixed seed makes the thousand bodies the same on every run, so a failing body can be
    // reproduced.
    quint32 state = 12345;
    auto next = [&state](quint32 bound) {
        // Linear congruential step wrapping modulo 2^32; the low eight bits, the weakest of such a
        // generator, are dropped before reducing to the bound.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    int splits = 0;
    for (int doc = 0; doc < 1000; ++doc) {
        // About half the bodies start with a doctype and half without, so both standards and
        // quirks parsing are covered.
        QString body = next(2) ? QStringLiteral("<!DOCTYPE html><html><body>") : QStringLiteral("<html><body>");
        // Between 10 and 89 items per body.
        const int count = 10 + int(next(80));
        // Mostly whole blocks, as pages are, with a broken piece now and then.
        for (int i = 0; i < count; ++i) {
            // About one item in six is a loose piece; the rest are blocks.
            const QStringList& from = next(6) == 0 ? pieces : blocks;
            const QString& piece = from.at(qsizetype(next(quint32(from.size()))));
            // For example, the img piece drawn at i = 4 becomes p4.png; items without %1 are used
            // as they are.
            body += piece.contains(QStringLiteral("%1")) ? piece.arg(i) : piece;
        }
        bool split = false;
        const QStringList found = BodyImages::shownReferences(body, 1, &split);
        // The assertion stops at the first mismatch and prints the body that caused it.
        ASSERT_EQ(found, wholeParse(body)) << body.toStdString();
        splits += split ? 1 : 0;
    }
    // Enough of them were split for the comparison to mean something.
    EXPECT_GT(splits, 150) << splits;
}

// The benchmark's kind of body, a long run of tables and paragraphs, is
// parsed in two parts.
TEST(SplitBodies, ALongMessageIsParsedInTwoParts)
{
    QString body = QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n");
    for (int i = 0; i < 20; ++i)
        body += QStringLiteral("<p><img src=\"img/pic%1.png\"></p>\n").arg(i);
    // The loop stops once the body passes 600 KiB, which must be enough to split at the default
    // BodyImages::SplitFrom, as the check below expects.
    for (int i = 0; body.size() < 600 * 1024; ++i)
        body += QStringLiteral("<table><tbody><tr><td><b>Articolo %1</b></td><td>testo àè</td></tr></tbody></table>\n"
                               "<p>Paragrafo %1 <a href=\"http://example.com/%1\">link</a></p>\n")
                    .arg(i);
    body += QStringLiteral("<img src=\"img/last.png\"></body></html>");
    bool split = false;
    const QStringList found = BodyImages::shownReferences(body, BodyImages::SplitFrom, &split);
    EXPECT_TRUE(split);
    EXPECT_EQ(found, wholeParse(body));
    // Twenty pictures at the top plus last.png at the end; the tables and paragraphs hold only
    // links and text, so they add none.
    EXPECT_EQ(found.size(), 21);
}
