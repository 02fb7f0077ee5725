// The HTML pass of the send path and the editor: parse, style inlining,
// image references rewritten in place, the visible text.
#include "fuzz/FuzzSupport.h"

#include "messagefile/HtmlDocument.h"
#include "messagefile/HtmlNesting.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    return 0;
}

namespace {

void test(const QByteArray& input)
{
    const QString html = QString::fromUtf8(input);
    HtmlDocument doc(html);
    if (doc.toHtml() != html)
        fuzzsupport::fail("a document without edits changed");
    doc.inlineStyles();
    for (const HtmlDocument::ImageRef& r : doc.imageReferences())
        doc.setAttribute(r.element, r.attribute, QStringLiteral("cid:") + r.value.left(8));
    (void)doc.toHtml();
    (void)doc.bodyText();
    if (HtmlNesting::limit(input).size() != input.size())
        fuzzsupport::fail("the nesting limit changed the length");
    (void)HtmlDocument::parseStyleSheets({html});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test);
    return 0;
}
