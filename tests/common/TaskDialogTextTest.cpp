/*
 * Checks TaskDialogText, which turns message text into label rich text and plain text. In rich
 * text all markup is escaped except anchor tags whose address is an openable web or mail link.
 * Those tags are rewritten in lower case with their label escaped, and line breaks become <br>.
 * Anchors with other addresses keep only their label.
 */
#include "common/TaskDialogText.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// A message text and the exact rich text expected from it.
struct RichCase
{
    const char* name;
    const char* text;
    const char* html;
};

class TaskDialogRichText : public ::testing::TestWithParam<RichCase>
{
};

} // namespace

TEST_P(TaskDialogRichText, EscapesDataAndKeepsOnlyOpenableLinks)
{
    const RichCase& c = GetParam();
    EXPECT_EQ(TaskDialogText::toRichText(QString::fromUtf8(c.text)).toStdString(), std::string(c.html));
}

// HREF in any case is rewritten as lower-case "a href", and the & in an address becomes &amp;. A
// quote inside the address stops the tag being recognised, so the whole tag is escaped. Both CRLF
// and LF become <br>.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskDialogRichText,
    ::testing::Values(RichCase{"PlainText", "Gruppo eliminato", "Gruppo eliminato"},
                      RichCase{"MarkupFromDataIsEscaped", "<b>Rossi</b> & <script>x</script>",
                               "&lt;b&gt;Rossi&lt;/b&gt; &amp; &lt;script&gt;x&lt;/script&gt;"},
                      RichCase{"LineBreaksKept", "uno\r\ndue\ntre", "uno<br>due<br>tre"},
                      RichCase{"HttpLink", "Vedi <A HREF=\"http://example.org/a?b=1&c=2\">il sito</A>.",
                               "Vedi <a href=\"http://example.org/a?b=1&amp;c=2\">il sito</a>."},
                      RichCase{"MailLinkLowerCase", "<a href=\"mailto:help@example.org\">scrivi</a>",
                               "<a href=\"mailto:help@example.org\">scrivi</a>"},
                      RichCase{"FileLinkShowsLabelOnly", "<A HREF=\"file:///etc/passwd\">apri</A>", "apri"},
                      RichCase{"ScriptLinkShowsLabelOnly", "<A HREF=\"javascript:alert(1)\">x</A>", "x"},
                      RichCase{"QuoteInAddressCannotBreakOut", "<A HREF=\"http://a.org/\"onclick=\">x</A>",
                               "&lt;A HREF=&quot;http://a.org/&quot;onclick=&quot;&gt;x&lt;/A&gt;"},
                      RichCase{"LabelIsEscaped", "<A HREF=\"https://a.org\"><i>x</i></A>",
                               "<a href=\"https://a.org\">&lt;i&gt;x&lt;/i&gt;</a>"}),
    testsupport::CaseName{});

namespace {

struct LinkCase
{
    const char* name;
    const char* address;
    bool openable;
};

class TaskDialogLinks : public ::testing::TestWithParam<LinkCase>
{
};

} // namespace

TEST_P(TaskDialogLinks, OnlyWebAndMailAddressesOpen)
{
    EXPECT_EQ(TaskDialogText::isOpenableLink(QString::fromUtf8(GetParam().address)), GetParam().openable);
}

// Scheme letters may be in any case, but http(s) needs a host and mailto needs an address. ftp,
// file, javascript, relative and empty addresses are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskDialogLinks,
    ::testing::Values(LinkCase{"Http", "http://example.org/x", true},
                      LinkCase{"HttpsUpperCase", "HTTPS://Example.org", true},
                      LinkCase{"Mailto", "mailto:info@example.org", true}, LinkCase{"EmptyMailto", "mailto:", false},
                      LinkCase{"HttpWithoutHost", "http://", false}, LinkCase{"File", "file:///tmp/x", false},
                      LinkCase{"Javascript", "javascript:alert(1)", false}, LinkCase{"Relative", "index.html", false},
                      LinkCase{"Empty", "", false}, LinkCase{"Ftp", "ftp://example.org", false}),
    testsupport::CaseName{});

// Plain text drops the anchor tag and keeps its label between the surrounding words.
TEST(TaskDialogText, PlainTextKeepsTheLabelsOfLinks)
{
    EXPECT_EQ(TaskDialogText::toPlainText(QStringLiteral("a <A HREF=\"http://x.org\">sito</A> b")),
              QStringLiteral("a sito b"));
}
