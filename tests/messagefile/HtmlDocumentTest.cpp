#include "messagefile/HtmlDocument.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

TEST(HtmlDocument, ImageReferencesInDocumentOrder)
{
    HtmlDocument d(QStringLiteral("<html><body background='bg.gif'><IMG SRC=\"a&amp;b.png\"><table background=t.png>"
                                  "<td><img src=x.png background=y.png></td></table></body></html>"));
    const auto refs = d.imageReferences();
    ASSERT_EQ(refs.size(), 4);
    EXPECT_EQ(refs[0].attribute, QStringLiteral("background"));
    EXPECT_EQ(refs[0].value, QStringLiteral("bg.gif"));
    EXPECT_EQ(refs[1].value, QStringLiteral("a&b.png"));
    EXPECT_EQ(refs[2].value, QStringLiteral("t.png"));
    EXPECT_EQ(refs[3].attribute, QStringLiteral("src"));
}

TEST(HtmlDocument, EditsKeepTheRestOfTheTextUnchanged)
{
    const QString html = QStringLiteral("<!-- x --><HTML><body background=bg.gif>\r\n<p class=a>àè<img SRC='a.png' "
                                        "alt=\"q\"></p></body></HTML>");
    HtmlDocument d(html);
    const auto refs = d.imageReferences();
    ASSERT_EQ(refs.size(), 2);
    d.setAttribute(refs[0].element, refs[0].attribute, QStringLiteral("cid:1"));
    d.setAttribute(refs[1].element, refs[1].attribute, QStringLiteral("x\"y"));
    EXPECT_EQ(d.toHtml(),
              QStringLiteral("<!-- x --><HTML><body background=\"cid:1\">\r\n<p class=a>àè<img SRC=\"x&quot;y\" "
                             "alt=\"q\"></p></body></HTML>"));
}

TEST(HtmlDocument, InlineStylesApplyTagClassAndIdRulesOnly)
{
    HtmlDocument d(QStringLiteral("<html><head><style>P {color:red} .Text10{font-size:10px;} #head{margin:0}"
                                  " TD P {color:blue} .big{font-weight:bold} p{color:green}</style></head><body>"
                                  "<p class=\"Text10 Big\" id=head style=\"padding:1px\">a</p><td><p>b</p></td>"
                                  "</body></html>"));
    d.inlineStyles();
    const QString out = d.toHtml();
    EXPECT_TRUE(
        out.contains(QStringLiteral("style=\"padding:1px; color:red; font-size:10px; font-weight:bold; margin:0\"")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<p style=\"color:red\">b</p>"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("color:blue\"")));
}

TEST(HtmlDocument, LaterStyleSheetWinsForTheSameSelector)
{
    const auto t =
        HtmlDocument::parseStyleSheets({QStringLiteral("p{a:1}"), QStringLiteral("/* c */ P{b:2} h1, h2 {c:3}"
                                                                                 " @media x { p{d:4} }")});
    EXPECT_EQ(t.value(QStringLiteral("p")), QStringLiteral("b:2"));
    EXPECT_EQ(t.value(QStringLiteral("h2")), QStringLiteral("c:3"));
}

TEST(HtmlDocument, BodyTextSkipsMarkupAndStyles)
{
    HtmlDocument d(QStringLiteral("<html><head><title>T</title><style>p{}</style></head><body><p>Ciao  <b>Mario</b></p>"
                                  "<div>riga<br>due</div><script>x()</script></body></html>"));
    EXPECT_EQ(d.bodyText(), QStringLiteral("Ciao Mario\r\nriga\r\ndue"));
}

struct AttributeCase
{
    const char* name;
    const char* html;
    const char* tag;
    const char* attribute;
    const char* value;
};

class HtmlDocumentAttributes : public ::testing::TestWithParam<AttributeCase>
{
};

// Attribute names compare without regard to case; the first of a repeated
// attribute counts; an element without the attribute gives an empty value.
TEST_P(HtmlDocumentAttributes, FindsTheValueAnElementCarries)
{
    const auto& c = GetParam();
    HtmlDocument d(QString::fromUtf8(c.html));
    int element = -1;
    for (int i = 0; i < d.elementCount(); ++i)
        if (d.tagName(i) == QLatin1String(c.tag))
            element = i;
    ASSERT_GE(element, 0) << c.tag;
    EXPECT_EQ(d.attributeValue(element, QString::fromUtf8(c.attribute)), QString::fromUtf8(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlDocumentAttributes,
    ::testing::Values(AttributeCase{"upper_case_in_text", "<INPUT TYPE=Image SRC=x.png>", "input", "type", "Image"},
                      AttributeCase{"upper_case_asked", "<input type=image>", "input", "TyPe", "image"},
                      AttributeCase{"first_of_repeated", "<img src=a.png SRC=b.png>", "img", "src", "a.png"},
                      AttributeCase{"missing", "<img alt=x>", "img", "src", ""},
                      AttributeCase{"entities_decoded", "<a title='&lt;&eacute;&gt;'>", "a", "title", "<é>"},
                      AttributeCase{"mixed_case_foreign", "<svg viewBox='0 0 1 1'></svg>", "svg", "viewbox", "0 0 1 1"},
                      AttributeCase{"unknown_tag", "<x-card Data-Id=7></x-card>", "x-card", "data-id", "7"}),
    testsupport::CaseName());

TEST(HtmlDocument, EditOfAnAttributeWithoutValueGoesAfterTheTagName)
{
    HtmlDocument d(QStringLiteral("<p><img src alt=a><IMG\tSRC=''></p>"));
    const auto refs = d.imageReferences();
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(refs[0].value, QString());
    d.setAttribute(refs[0].element, refs[0].attribute, QStringLiteral("n.png"));
    d.setAttribute(refs[1].element, refs[1].attribute, QStringLiteral("m.png"));
    EXPECT_EQ(d.toHtml(), QStringLiteral("<p><img src=\"n.png\" src alt=a><IMG\tSRC=\"m.png\"></p>"));
}

TEST(HtmlDocument, ALargeDocumentKeepsEveryElementAndEditsInPlace)
{
    // Tens of megabytes of parse tree: past the first megabyte the parser's
    // memory comes in mapped blocks. Every picture must still be found, in
    // order, a formatting element reopened by each paragraph counted once,
    // and the edits land at their places with the rest of the text unchanged.
    constexpr int pictures = 30000;
    QString html = QStringLiteral("<html><body><p><b>Inizio</p>\r\n");
    for (int i = 0; i < pictures; ++i)
        html += QStringLiteral("<p>Riga %1 àè <img src=\"pic%1.png\" alt=x></p>\r\n").arg(i);
    html += QStringLiteral("</body></html>");
    HtmlDocument d(html);
    ASSERT_TRUE(d.isComplete());
    const auto refs = d.imageReferences();
    ASSERT_EQ(refs.size(), pictures);
    for (int i : {0, 1, pictures / 2, pictures - 1})
        EXPECT_EQ(refs[i].value, QStringLiteral("pic%1.png").arg(i));
    // html, body, the first p and its b (the head is implied: no tag of its
    // own), then a p and an img per line: the b each paragraph reopens is
    // the same start tag.
    EXPECT_EQ(d.elementCount(), 4 + 2 * pictures);
    d.setAttribute(refs.first().element, refs.first().attribute, QStringLiteral("first.png"));
    d.setAttribute(refs.last().element, refs.last().attribute, QStringLiteral("last.png"));
    QString expected = html;
    expected.replace(QStringLiteral("\"pic0.png\""), QStringLiteral("\"first.png\""));
    expected.replace(QStringLiteral("\"pic%1.png\"").arg(pictures - 1), QStringLiteral("\"last.png\""));
    EXPECT_EQ(d.toHtml(), expected);
}
