// Large pages in the design view: the first part shows at once and the rest
// of the body goes in afterwards. Where the page is cut, and that the view
// ends with the same document as a page loaded whole, which is what a save
// writes even when it is asked for before the rest is in.
#include "editor/PagePortions.h"
#include "messagefile/MessageFile.h"
#include "messagefile/MessageFileWriter.h"
#include "tests/editor/EditorWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace editortest;

namespace {

constexpr qsizetype FirstPart = 64 * 1024;

// Blocks of a newsletter up to about kb kilobytes; block is the markup of
// one block, %1 its number.
QString blocks(int kb, const QString& block)
{
    QString body;
    for (int i = 0; body.size() < kb * 1024; ++i)
        body += block.arg(i);
    return body;
}

const QString Block = QStringLiteral(
    "<table width=\"600\" border=\"0\"><tr><td><b>Article %1</b></td><td>Lorem ipsum &amp; dolor sit amet, "
    "àèìòù :::nom:::<br>second line</td></tr></table>\r\n<!-- block %1 -->\r\n<p>Paragraph %1 with <a "
    "href=\"http://www.example.com/%1\">a link</a>.</p>\r\n");

QString page(const QString& body, const QString& end = QStringLiteral("</body></html>\r\n"))
{
    return QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>T</title></head>\r\n"
                          "<body style=\"font-family: Verdana\">\r\n") +
           body + end;
}

struct CutCase
{
    const char* name;
    QString html;
    bool cut;
};

std::vector<CutCase> cutCases()
{
    const QString many = blocks(300, Block);
    return {
        {"plain newsletter", page(many), true},
        {"blanks after the body and the page", page(many, QStringLiteral("</body>\r\n \r\n</html>\r\n\r\n")), true},
        {"comment after the body", page(many, QStringLiteral("</body>\r\n<!-- end -->\r\n</html>\r\n")), false},
        {"fonts left open inside cells",
         page(blocks(300, QStringLiteral("<table><tr><td><font face=\"Arial\">cell %1</td></tr></table>\r\n"))), true},
        {"small page", page(blocks(40, Block)), false},
        {"bold left open, reopened after a table",
         page(blocks(40, Block) + QStringLiteral("<p><b>bold</p><table><tr><td>cell</td></tr></table>\r\n") + many),
         false},
        {"misnested tags moved by the parser", page(QStringLiteral("<b>1<p>2</b>3</p>\r\n") + many), false},
        {"text put before its table",
         page(blocks(300, QStringLiteral("<table>stray %1<tr><td>x</td></tr></table>\r\n"))), false},
        {"second body start tag", page(many + QStringLiteral("<body bgcolor=\"red\">\r\n") + many), false},
        {"a form", page(QStringLiteral("<form action=\"x\">\r\n") + many + QStringLiteral("</form>")), false},
        {"text after the body's end", page(many, QStringLiteral("</body>tail</html>")), false},
        {"no end tag of the body", page(many, QString()), false},
    };
}

} // namespace

TEST(PagePortions, CutsOnlyWhereTheRestParsesAlike)
{
    for (const CutCase& c : cutCases()) {
        SCOPED_TRACE(c.name);
        const PagePortions p = PagePortions::split(c.html, FirstPart);
        ASSERT_EQ(p.isSplit(), c.cut);
        if (!c.cut) {
            EXPECT_TRUE(p.rest.isEmpty());
            continue;
        }
        // The first page is the page up to a start tag, then the page's own end
        // without its blanks (they go to the end of the body); with the rest
        // put back, it is the page as written.
        const qsizetype end = c.html.lastIndexOf(QStringLiteral("</body"));
        QString tail = c.html.mid(end), blanks;
        for (const QChar ch : QStringView(tail).mid(tail.indexOf(u'>')))
            if (ch.isSpace())
                blanks += ch;
        tail.remove(QRegularExpression(QStringLiteral("\\s")));
        ASSERT_TRUE(p.firstPage.endsWith(tail));
        ASSERT_TRUE(p.rest.endsWith(blanks));
        const QString head = p.firstPage.chopped(tail.size());
        EXPECT_EQ(head + p.rest.chopped(blanks.size()), c.html.left(end));
        EXPECT_TRUE(p.rest.startsWith(u'<'));
        EXPECT_GE(head.size(), FirstPart);
        EXPECT_LT(head.size(), 3 * FirstPart);
    }
}

namespace {

// The document as a page loaded whole shows it, read as the design view
// reads its own.
QString loadedWhole(const QString& html, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("whole.html"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(html.toUtf8());
    f.close();
    QWebEnginePage pageView;
    pageView.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    QSignalSpy done(&pageView, &QWebEnginePage::loadFinished);
    pageView.load(QUrl::fromLocalFile(path));
    if (!done.wait(60000))
        return {};
    QString text;
    bool answered = false;
    pageView.runJavaScript(QStringLiteral("(function(){var d=document,s='';if(d.doctype)s=new "
                                          "XMLSerializer().serializeToString(d.doctype)+'\\n';"
                                          "return s+d.documentElement.outerHTML;})()"),
                           QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                               text = v.toString();
                               answered = true;
                           });
    for (int i = 0; i < 6000 && !answered; ++i)
        QTest::qWait(10);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

class LargePage : public EditorWindow
{
protected:
    // Loads html into the design view and waits until its first part shows.
    void show(const QString& html)
    {
        QSignalSpy shown(window->DHTML, &HtmlView::documentShown);
        ASSERT_TRUE(window->DHTML->loadHtml(html, window->files().pageFolder()));
        ASSERT_TRUE(shown.wait(60000));
    }
    qint64 pageFileSize() { return QFileInfo(window->DHTML->pageFile()).size(); }
};

} // namespace

TEST_F(LargePage, EndsWithTheDocumentOfAWholeLoad)
{
    for (const CutCase& c : cutCases()) {
        SCOPED_TRACE(c.name);
        show(c.html);
        // A page that is cut shows its first part first.
        if (c.cut) {
            EXPECT_LT(pageFileSize(), c.html.size() / 2);
        }
        ASSERT_TRUE(waitLoad());
        const QString viewed = window->DHTML->documentHtmlNow();
        EXPECT_EQ(viewed, loadedWhole(c.html, elaboration));
        EXPECT_TRUE(viewed.contains(QStringLiteral("</body>")));
    }
}

TEST_F(LargePage, ASaveAskedForWhileTheRestGoesInWritesTheWholeMessage)
{
    const QString body = blocks(1200, Block);
    const int last = int(body.count(QStringLiteral("<table"))) - 1;
    show(page(body));
    // Asked for at once: the rest of the body is still going in.
    EXPECT_TRUE(window->DHTML->isLoading());
    const QString saved = QDir(elaboration).filePath(QStringLiteral("large.pmzx"));
    ASSERT_TRUE(window->SalvaMessaggio(saved));
    const auto file = MessageFile::read(saved);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->body.contains(QStringLiteral("Paragraph %1 with").arg(last)));
    EXPECT_EQ(file->body.count(QStringLiteral("<table")), last + 1);
    // A script run meanwhile sees the whole document too.
    show(page(body));
    EXPECT_EQ(js(QStringLiteral("document.getElementsByTagName('table').length")).toInt(), last + 1);
}

TEST_F(LargePage, ANewPageWhileTheRestGoesInTakesItsPlace)
{
    show(page(blocks(1200, Block)));
    ASSERT_TRUE(window->DHTML->loadHtml(page(QStringLiteral("<p>Only this</p>")), window->files().pageFolder()));
    ASSERT_TRUE(waitLoad());
    // Nothing of the first page's rest arrives afterwards.
    QTest::qWait(500);
    const QString shown = window->DHTML->documentHtmlNow();
    EXPECT_TRUE(shown.contains(QStringLiteral("Only this")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Article")));
}

TEST_F(LargePage, TheWindowClosesWhileTheRestGoesIn)
{
    show(page(blocks(1200, Block)));
    EXPECT_TRUE(window->DHTML->isLoading());
    shut();
    EXPECT_EQ(window, nullptr);
    open();
    EXPECT_TRUE(window->DHTML->documentHtmlNow().contains(QStringLiteral("<body")));
}

TEST_F(LargePage, ALargeMessageFileOpensWithItsPicturesAndWholeBody)
{
    // A message with a picture at its top and a long body, as a user keeps it.
    const QString folder = QDir(elaboration).filePath(QStringLiteral("source"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("top.png"))));
    const QString text = blocks(1200, Block);
    const int last = int(text.count(QStringLiteral("<table"))) - 1;
    MessageFileWriter::Content content;
    content.subject = QStringLiteral("Large");
    content.body = page(QStringLiteral("<p><img src=\"top.png\" width=\"64\" height=\"32\"></p>\r\n") + text);
    const QString path = QDir(folder).filePath(QStringLiteral("large.pmzx"));
    ASSERT_TRUE(MessageFileWriter::write(path, content));

    QSignalSpy shown(window->DHTML, &HtmlView::documentShown);
    ASSERT_TRUE(window->ApriMessaggio(path));
    // The open may let the page show while it checks the pictures aside.
    ASSERT_TRUE(!shown.isEmpty() || shown.wait(60000));
    // It shows its first part first, then the whole body.
    EXPECT_LT(pageFileSize(), content.body.size() / 2);
    ASSERT_TRUE(waitLoad());
    EXPECT_TRUE(picturesShown());
    EXPECT_EQ(js(QStringLiteral("document.getElementsByTagName('table').length")).toInt(), last + 1);
    EXPECT_TRUE(body().contains(QStringLiteral("Paragraph %1 with").arg(last)));
    EXPECT_FALSE(window->DaSalvare());
}

TEST_F(LargePage, WhenThePageLosesTheRestItLoadsWhole)
{
    const QString text = blocks(1200, Block);
    const int last = int(text.count(QStringLiteral("<table"))) - 1;
    show(page(text));
    // Something in the page drops the rest before it goes in.
    window->DHTML->webView()->page()->runJavaScript(QStringLiteral("window.__qrest = null;"),
                                                    QWebEngineScript::ApplicationWorld);
    ASSERT_TRUE(waitLoad());
    bool ok = false;
    const QString shown = window->DHTML->documentHtmlNow(&ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown.count(QStringLiteral("<table")), last + 1);
    EXPECT_EQ(QFileInfo(window->DHTML->pageFile()).size(), page(text).toUtf8().size() + 3);
}
