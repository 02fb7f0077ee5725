#include "messagefile/HtmlDocument.h"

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
