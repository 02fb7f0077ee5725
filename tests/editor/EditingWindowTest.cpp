// The editing commands on a real design view (Qt WebEngine): the command
// table, views in step, the tag path and attribute pane, picture resizing,
// page properties, background sound, unsubscribe links and the colour popup.
#include "editor/InsertionHtml.h"
#include "editor/ui/DesignEvents.h"
#include "editor/ui/EditingCommands.h"
#include "editor/ui/EditorCommandBars.h"
#include "editor/ui/SourceView.h"
#include "editor/ui/frmAttributi.h"
#include "editor/ui/frmColor.h"
#include "editor/ui/frmPropBody.h"
#include "editor/ui/frmSelAudio.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccSubRem.h"
#include "messagefile/MessageFile.h"
#include "platform/Database.h"
#include "tests/editor/EditorWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>

using namespace editortest;

namespace {

// Returns s as a single-quoted JavaScript literal so that a selector can be spliced into a script.
// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// just added in front of each quote. Example: a'b becomes 'a\'b', and a\b becomes 'a\\b'.
QString quotedJs(const QString& s)
{
    QString out = s;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + out + u'\'';
}

// Fixture that loads a body into the live design view and drives it by script and by command id.
// Every helper acts on the page that is loaded at the time, so each test calls setBody before it
// selects, clicks or reads anything.
class EditingWindow : public EditorWindow
{
protected:
    // Wraps the fragment in a full document with an empty head and loads it from the page folder,
    // so relative picture names such as logo.png resolve against that folder. An ASSERT failing
    // here leaves only this helper; the calling test goes on unless it checks for a fatal failure.
    void setBody(const QString& body)
    {
        const QString html =
            QStringLiteral("<!DOCTYPE html>\r\n<html><head></head><body>") + body + QStringLiteral("</body></html>");
        // The page must finish loading before the editing script can be polled; otherwise the poll
        // could see the previous page's flag.
        ASSERT_TRUE(window->DHTML->loadHtml(html, window->files().pageFolder()));
        ASSERT_TRUE(waitLoad());
        // The editing script answers once the page is there.
        for (int i = 0; i < 200 && !js(QStringLiteral("!!window.__qedit")).toBool(); ++i)
            QTest::qWait(10);
        // The poll allows up to 200 tries 10 ms apart, about two seconds. A timeout fails here
        // rather than later in a confusing selection or command step.
        ASSERT_TRUE(js(QStringLiteral("!!window.__qedit")).toBool());
    }
    // Every expected string in these tests is compared against this serialisation by the browser,
    // so attribute order and entities such as &nbsp; follow the page's output and not the source
    // text.
    QString inner() { return js(QStringLiteral("document.body.innerHTML")).toString(); }
    // Selects characters [from, to) of the first text node of the element
    // that selector finds (from == to: a caret there).
    void select(const QString& selector, int from, int to)
    {
        // Walks first children down to the first text node and sets the range inside it. When the
        // element has no text node, the range spans the element's contents and collapses to their
        // end, which gives a caret after them.
        js(QStringLiteral("(function(){var e=document.querySelector(%1),n=e;"
                          "while(n&&n.nodeType!==3)n=n.firstChild;var r=document.createRange();"
                          "if(n){r.setStart(n,%2);r.setEnd(n,%3);}else{r.selectNodeContents(e);r.collapse(false);}"
                          "var s=getSelection();s.removeAllRanges();s.addRange(r);})()")
               .arg(quotedJs(selector))
               .arg(from)
               .arg(to));
    }
    // Presses and releases the mouse on an element as a click does.
    void clickOn(const QString& selector)
    {
        // Dispatches synthetic mousedown, mouseup and click events 2 px inside the element's
        // top-left corner. They go straight to the element and do not pass through native input.
        js(QStringLiteral("(function(){var e=document.querySelector(%1),r=e.getBoundingClientRect();"
                          "var o={bubbles:true,cancelable:true,clientX:r.left+2,clientY:r.top+2,button:0};"
                          "e.dispatchEvent(new MouseEvent('mousedown',o));e.dispatchEvent(new MouseEvent('mouseup',o));"
                          "e.dispatchEvent(new MouseEvent('click',o));})()")
               .arg(quotedJs(selector)));
    }
    // Goes through Dks_CommandClick, the same entry the tests use for merge tags and mailbox ids,
    // so a case string here is exactly a command's id.
    void run(const char* id) { window->Dks_CommandClick(QString::fromLatin1(id)); }
    // The serial of the design view's last report, and waiting for a later one.
    int serial() { return window->events()->stateSerial(); }
    bool waitState(int since) { return window->events()->waitForState(since); }
};

// One row of the command table: the body to load, where the selection goes, the command id, and
// the exact inner HTML expected afterwards.
struct CommandCase
{
    const char* id;
    const char* body;
    const char* selector; // where the selection goes
    // Offsets into the first text node of the selected element; from equal to to gives a caret
    // rather than a range.
    int from, to;
    const char* expected; // the body's HTML afterwards
};

TEST_F(EditingWindow, EveryCommandGivesItsHtml)
{
    // Inline styles wrap only the selected characters (4 to 7 of "one two" is "two"). Block
    // commands act on the caret's block, and cmdHR splits the paragraph at the caret: offset 1 in
    // "ab" gives <p>a</p><hr><p>b</p>. The last two rows expect the body to stay as it was.
    const CommandCase cases[] = {
        {"cmdBold", "<p>one two</p>", "p", 4, 7, "<p>one <b>two</b></p>"},
        {"cmdItalic", "<p>one two</p>", "p", 4, 7, "<p>one <i>two</i></p>"},
        {"cmdUnderline", "<p>one two</p>", "p", 4, 7, "<p>one <u>two</u></p>"},
        {"cmdNumerato", "<div>item</div>", "div", 2, 2, "<ol><li>item</li></ol>"},
        {"cmdPuntato", "<div>item</div>", "div", 2, 2, "<ul><li>item</li></ul>"},
        {"cmdDX", "<p>item</p>", "p", 2, 2,
         "<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\"><p>item</p></blockquote>"},
        {"cmdSX", "<blockquote><p>item</p></blockquote>", "p", 2, 2, "<p>item</p>"},
        {"cmdCenter", "<p>item</p>", "p", 2, 2, "<p style=\"text-align: center;\">item</p>"},
        {"cmdRight", "<p>item</p>", "p", 2, 2, "<p style=\"text-align: right;\">item</p>"},
        {"cmdLeft", "<p style=\"text-align: center;\">item</p>", "p", 2, 2, "<p style=\"text-align: left;\">item</p>"},
        {"cmdHR", "<p>ab</p>", "p", 1, 1, "<p>a</p><hr><p>b</p>"},
        {"cmdTable", "<p>ab</p>", "p", 2, 2,
         "<p>ab</p><table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"0\"><tbody><tr><td>Cella1</td>"
         "<td>Cella2</td><td>Cella3</td></tr></tbody></table>"},
        {"cmdModuliForm", "<p>ab</p>", "p", 2, 2, "<p>ab</p><form name=\"form1\" method=\"get\" action=\"\"></form>"},
        {"cmdModuliText", "<p>ab</p>", "p", 2, 2,
         "<p>ab<input name=\"text1\" type=\"text\" value=\"\" size=\"20\"></p>"},
        {"cmdModuliTextArea", "<p>ab</p>", "p", 2, 2,
         "<p>ab<textarea name=\"textarea1\" cols=\"40\" rows=\"6\"></textarea></p>"},
        {"cmdModuliCheckBox", "<p>ab</p>", "p", 2, 2,
         "<p>ab<input type=\"checkbox\" name=\"checkbox1\" value=\"checkbox\"></p>"},
        {"cmdModuliRadioButton", "<p>ab</p>", "p", 2, 2,
         "<p>ab<input type=\"radio\" name=\"radiobutton\" value=\"radiobutton\"></p>"},
        {"cmdModuliList", "<p>ab</p>", "p", 2, 2,
         "<p>ab<select name=\"select1\" size=\"6\"><option value=\"1\">valore1</option><option value=\"2\">valore2"
         "</option></select></p>"},
        {"cmdModuliListMenu", "<p>ab</p>", "p", 2, 2,
         "<p>ab<select name=\"select1\"><option value=\"1\">valore1</option><option value=\"2\">valore2</option>"
         "</select></p>"},
        {"cmdModuliHidden", "<p>ab</p>", "p", 2, 2, "<p>ab</p><input type=\"hidden\" name=\"hiddenField1\">"},
        {"cmdTableInsRow", "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>", "td", 1, 1,
         "<table><tbody><tr><td>&nbsp;</td><td>&nbsp;</td></tr><tr><td>a</td><td>b</td></tr></tbody></table>"},
        {"cmdTableInsCol", "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>", "td", 1, 1,
         "<table><tbody><tr><td>&nbsp;</td><td>a</td><td>b</td></tr></tbody></table>"},
        {"cmdTableDelRow", "<table><tbody><tr><td>a</td></tr><tr><td>b</td></tr></tbody></table>", "td", 1, 1,
         "<table><tbody><tr><td>b</td></tr></tbody></table>"},
        {"cmdTableDelCol", "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>", "td", 1, 1,
         "<table><tbody><tr><td>b</td></tr></tbody></table>"},
        {"cmdGiustify", "<p>ab</p>", "p", 1, 1, "<p>ab</p>"},
        {"cmdImpWeb", "<p>ab</p>", "p", 1, 1, "<p>ab</p>"},
    };
    // Each case reloads its own body, so no case sees another's output, and SCOPED_TRACE names the
    // id of any case that fails.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.id);
        setBody(QString::fromLatin1(c.body));
        select(QString::fromLatin1(c.selector), c.from, c.to);
        window->TITOLO_FILE = QStringLiteral("[a.pmzx]");
        run(c.id);
        EXPECT_EQ(inner(), QString::fromLatin1(c.expected));
    }
}

TEST_F(EditingWindow, MergeTagsGoInAtTheCaretAndMarkTheMessage)
{
    // For each id that mergeCommands lists, the caret is put after "Dear " (offset 5), and the tag
    // is expected exactly there, before "x". DaSalvare then has to report true.
    for (const QString& id : InsertionHtml::mergeCommands()) {
        SCOPED_TRACE(id.toStdString());
        setBody(QStringLiteral("<p>Dear x</p>"));
        select(QStringLiteral("p"), 5, 5);
        window->TITOLO_FILE = QStringLiteral("[a.pmzx]");
        window->Dks_CommandClick(id);
        EXPECT_EQ(inner(), QStringLiteral("<p>Dear ") + InsertionHtml::mergeTag(id) + QStringLiteral("x</p>"));
        EXPECT_TRUE(window->DaSalvare());
    }
}

// Undo has to give back the exact original markup, not only remove the rule; redo then puts the
// <hr> back.
TEST_F(EditingWindow, UndoTakesAnInsertionBack)
{
    setBody(QStringLiteral("<p>ab</p>"));
    select(QStringLiteral("p"), 1, 1);
    run("cmdHR");
    ASSERT_TRUE(inner().contains(QStringLiteral("<hr>")));
    run("cmdUndo");
    EXPECT_EQ(inner(), QStringLiteral("<p>ab</p>"));
    run("cmdRedo");
    EXPECT_TRUE(inner().contains(QStringLiteral("<hr>")));
}

// Index 0 of Tbs is the design view, 1 the source and 2 the preview, as the comments below
// describe.
TEST_F(EditingWindow, ViewsStayInStep)
{
    setBody(QStringLiteral("<p>first</p>"));
    select(QStringLiteral("p"), 5, 5);
    // Offset 5 is the end of "first", so the tag lands right after it, as the source check below
    // confirms.
    run("cmdVarNom");
    // Design -> source: the source shows the design view's document.
    window->Tbs->setCurrentIndex(1);
    EXPECT_TRUE(window->CODE->text().contains(QStringLiteral("<p>first:::nom:::</p>")));
    // While the source is shown, the text toolbar and the insert menu are off but the edit menu
    // stays on.
    EXPECT_FALSE(window->Dks->bar(QStringLiteral("TbTesto"))->isEnabled());
    EXPECT_FALSE(window->Dks->menu(QStringLiteral("mnuInsert"))->menuAction()->isEnabled());
    EXPECT_TRUE(window->Dks->menu(QStringLiteral("mnuModifica"))->menuAction()->isEnabled());
    // An edit in the source is the document's: back in design it is there.
    QString text = window->CODE->text();
    text.replace(QStringLiteral("first"), QStringLiteral("edited"));
    window->CODE->setText(text);
    window->TITOLO_FILE = QStringLiteral("[a.pmzx]");
    // Going back to design reloads the page from the source text, which is why the load is awaited
    // before inner() is read.
    window->Tbs->setCurrentIndex(0);
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(inner(), QStringLiteral("<p>edited:::nom:::</p>"));
    EXPECT_TRUE(window->DaSalvare());
    EXPECT_TRUE(window->Dks->bar(QStringLiteral("TbTesto"))->isEnabled());
    // Design -> preview: the preview shows it; nothing comes back.
    window->Tbs->setCurrentIndex(2);
    QString previewed;
    // The preview loads on its own, so its body is polled up to 300 times 10 ms apart until the
    // edited text shows.
    for (int i = 0; i < 300 && !previewed.contains(QStringLiteral("edited")); ++i) {
        QTest::qWait(10);
        previewed = window->WEB->runScriptNow(QStringLiteral("document.body?document.body.innerHTML:''")).toString();
    }
    EXPECT_EQ(previewed, QStringLiteral("<p>edited:::nom:::</p>"));
    // Leaving the preview brings nothing back into design: the document is still the one that was
    // edited in the source.
    window->Tbs->setCurrentIndex(0);
    EXPECT_EQ(inner(), QStringLiteral("<p>edited:::nom:::</p>"));
}

TEST_F(EditingWindow, AnEditInTheSourceViewIsSaved)
{
    setBody(QStringLiteral("<p>old</p>"));
    window->Tbs->setCurrentIndex(1);
    QString text = window->CODE->text();
    text.replace(QStringLiteral("old"), QStringLiteral("new text"));
    window->CODE->setText(text);
    // Inserting while the source is shown goes into the source text.
    ASSERT_TRUE(window->CODE->caretBefore(QStringLiteral("new text")));
    run("cmdVarEmail");
    EXPECT_TRUE(window->CODE->text().contains(QStringLiteral(":::email:::new text")));
    const QString path = scratch(QStringLiteral("saved/source.pmzx"));
    // The saved file is read back with MessageFile to show that the source edit and the insertion
    // both reach the stored body.
    ASSERT_TRUE(window->SalvaMessaggio(path));
    const auto file = MessageFile::read(path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->body.contains(QStringLiteral("<p>:::email:::new text</p>"))) << file->body.toStdString();
}

TEST_F(EditingWindow, TagPathAndAttributePaneFollowTheCaret)
{
    // The cell's colour is given in short form; the attribute pane shows it as three numbers
    // below.
    setBody(QStringLiteral("<table><tbody><tr><td bgcolor=\"#FFF\">cell</td></tr></tbody></table><p>para</p>"));
    {
        const int n = serial();
        select(QStringLiteral("td"), 2, 2);
        ASSERT_TRUE(waitState(n));
    }
    // lblTags lists the ancestors in upper case from HTML down to the parent TR, and lblTag holds
    // only the element at the caret.
    EXPECT_EQ(window->lblTags->text(), QStringLiteral("TAG: <HTML><BODY><TABLE><TBODY><TR>"));
    EXPECT_EQ(window->lblTag->text(), QStringLiteral("<TD>"));
    EXPECT_TRUE(window->lblTag->isVisibleTo(window));
    frmAttributi* pane = window->attributi;
    EXPECT_EQ(pane->categoryCaption(), QStringLiteral("TD"));
    // A TD shows 11 items. Item 3 is the background colour: #FFF is shown as "255;255;255".
    ASSERT_EQ(pane->itemCount(), 11);
    EXPECT_EQ(pane->item(2).caption, QStringLiteral("BG Image"));
    EXPECT_EQ(pane->shownValue(3), QStringLiteral("255;255;255"));
    // A colour edit is written as #RRGGBB and marks the message.
    window->TITOLO_FILE = QStringLiteral("[a.pmzx]");
    // Spaces after the semicolons are accepted, and "255; 0; 0" is stored as #FF0000.
    pane->editItem(3, QStringLiteral("255; 0; 0"));
    EXPECT_EQ(js(QStringLiteral("document.querySelector('td').getAttribute('bgcolor')")).toString(),
              QStringLiteral("#FF0000"));
    EXPECT_TRUE(window->DaSalvare());
    // A colour that is not three numbers is refused and writes nothing.
    DialogAnswerer answers;
    window->TITOLO_FILE = QStringLiteral("[a.pmzx]");
    // "12" is not three numbers, so the attribute keeps #FF0000 and DaSalvare stays false.
    pane->editItem(3, QStringLiteral("12"));
    EXPECT_EQ(js(QStringLiteral("document.querySelector('td').getAttribute('bgcolor')")).toString(),
              QStringLiteral("#FF0000"));
    EXPECT_FALSE(window->DaSalvare());
    EXPECT_EQ(answers.others.size(), 1);

    {
        const int n = serial();
        select(QStringLiteral("p"), 1, 1);
        ASSERT_TRUE(waitState(n));
    }
    EXPECT_EQ(window->lblTag->text(), QStringLiteral("<P>"));
    EXPECT_EQ(pane->categoryCaption(), QStringLiteral("P"));
    // A P shows 4 items, and item 3 is written as the element's title.
    EXPECT_EQ(pane->itemCount(), 4);
    // Angle brackets, ampersand and quotes come back unchanged through .title, so the value is set
    // as text and is not parsed as markup.
    pane->editItem(3, QStringLiteral("A <title> & \"quote\""));
    EXPECT_EQ(js(QStringLiteral("document.querySelector('p').title")).toString(),
              QStringLiteral("A <title> & \"quote\""));
}

TEST_F(EditingWindow, APictureIsSelectedAndResizedWithItsHandles)
{
    // The picture is 40 by 20 px, and the resize below is checked against these numbers.
    writePng(window->files().pageFolder() + QStringLiteral("logo.png"), 40, 20, 0xff336699);
    setBody(QStringLiteral("<p>x<img src=\"logo.png\"></p>"));
    // Pictures load after the page does, so the handles and the click target exist only once
    // picturesShown reports true.
    for (int i = 0; i < 200 && !picturesShown(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(picturesShown());
    // A click selects the picture as an object and writes nothing.
    {
        const int n = serial();
        clickOn(QStringLiteral("img"));
        ASSERT_TRUE(waitState(n));
    }
    EXPECT_EQ(window->lblTag->text(), QStringLiteral("<IMG>"));
    EXPECT_EQ(window->attributi->categoryCaption(), QStringLiteral("IMG"));
    EXPECT_EQ(window->attributi->itemCount(), 11);
    EXPECT_EQ(window->attributi->imageItemValue(), QStringLiteral("logo.png"));
    // Selecting the picture as an object leaves the markup exactly as it was loaded.
    EXPECT_EQ(inner(), QStringLiteral("<p>x<img src=\"logo.png\"></p>"));
    // The corner handle dragged 30 px right and 10 px down: the new size is written.
    js(QStringLiteral("(function(){var h=document.querySelector('quillet-ui [data-handle=se]');"
                      "var r=h.getBoundingClientRect(),x=r.left+3,y=r.top+3;"
                      "h.dispatchEvent(new MouseEvent('mousedown',{bubbles:true,cancelable:true,clientX:x,clientY:y}));"
                      "document.dispatchEvent(new MouseEvent('mousemove',{bubbles:true,clientX:x+30,clientY:y+10}));"
                      "document.dispatchEvent(new MouseEvent('mouseup',{bubbles:true,clientX:x+30,clientY:y+10}));"
                      "})()"));
    // The size grows by the drag: 40 + 30 = 70 wide and 20 + 10 = 30 high.
    EXPECT_EQ(inner(), QStringLiteral("<p>x<img src=\"logo.png\" width=\"70\" height=\"30\"></p>"));
    // The handles never reach the message.
    EXPECT_FALSE(window->files().currentBody().contains(QStringLiteral("quillet-ui")));
    // A merge tag does not replace a picture selected as an object.
    window->TITOLO_FILE = QStringLiteral("[a.pmzx]");
    // The picture is clicked again, so it is selected as an object before the merge command runs.
    clickOn(QStringLiteral("img"));
    run("cmdVarNom");
    EXPECT_TRUE(inner().contains(QStringLiteral("<img")));
    EXPECT_FALSE(inner().contains(QStringLiteral(":::nom:::")));
}

TEST_F(EditingWindow, PagePropertiesWriteOnlyWhatChanged)
{
    setBody(QStringLiteral("<p>x</p>"));
    // The two attributes are set in a short form (#FFF) and as a colour name (red), so later
    // checks show whether untouched values keep their spelling.
    js(QStringLiteral("document.body.setAttribute('bgcolor','#FFF');document.body.setAttribute('text','red');"));
    const QString before = js(QStringLiteral("document.body.outerHTML")).toString();
    EditingCommands* editing = window->editing();
    // Save without edits: the page stays as it was.
    editing->setDialogRunner([](QDialog*) { return int(QDialog::Accepted); });
    run("cmdProprieta");
    frmPropBody* dialog = editing->pageDialog();
    // The left margin shows 10 although the body has no margin attribute. #FFF reads as 0xFFFFFF
    // and "red" as 255, the same value that pick(255) turns into #ff0000 in the colour popup test.
    EXPECT_EQ(dialog->txtSx->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog->colour(QStringLiteral("colSfondo")), 0xFFFFFF);
    EXPECT_EQ(dialog->colour(QStringLiteral("colTesto")), 255);
    // Accepting without edits leaves the body's markup identical, with no defaults written.
    EXPECT_EQ(js(QStringLiteral("document.body.outerHTML")).toString(), before);
    // One margin and one colour changed: only those are written.
    editing->setDialogRunner([](QDialog* d) {
        auto* p = static_cast<frmPropBody*>(d);
        // " 12 " is trimmed and written as leftmargin="12".
        p->txtSx->setText(QStringLiteral(" 12 "));
        p->setColour(QStringLiteral("colLink"), 0x00FF00);
        return int(QDialog::Accepted);
    });
    run("cmdProprieta");
    EXPECT_EQ(js(QStringLiteral("document.body.getAttribute('leftmargin')")).toString(), QStringLiteral("12"));
    // The top margin was not edited, so no topmargin attribute is added even though the dialog
    // holds a value for it.
    EXPECT_FALSE(js(QStringLiteral("document.body.hasAttribute('topmargin')")).toBool());
    EXPECT_EQ(js(QStringLiteral("document.body.getAttribute('link')")).toString().toUpper(), QStringLiteral("#00FF00"));
    // Unedited colours keep their original text, "#FFF" and "red", instead of being rewritten as
    // #RRGGBB.
    EXPECT_EQ(js(QStringLiteral("document.body.getAttribute('bgcolor')")).toString(), QStringLiteral("#FFF"));
    EXPECT_EQ(js(QStringLiteral("document.body.getAttribute('text')")).toString(), QStringLiteral("red"));
    // Closed without Save: nothing.
    const QString saved = js(QStringLiteral("document.body.outerHTML")).toString();
    // Rejecting discards the changed field, so the body stays identical to the one saved just
    // before.
    editing->setDialogRunner([](QDialog* d) {
        static_cast<frmPropBody*>(d)->txtSx->setText(QStringLiteral("99"));
        return int(QDialog::Rejected);
    });
    run("cmdProprieta");
    EXPECT_EQ(js(QStringLiteral("document.body.outerHTML")).toString(), saved);
}

TEST_F(EditingWindow, BackgroundSoundIsInsertedThenUpdated)
{
    setBody(QStringLiteral("<p>x</p>"));
    select(QStringLiteral("p"), 1, 1);
    EditingCommands* editing = window->editing();
    // Closed without OK: no element at all.
    editing->setDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    run("cmdAudio");
    EXPECT_EQ(inner(), QStringLiteral("<p>x</p>"));
    // The runner fills the form and calls the form's own OK handler, then returns d->result(), so
    // the handler decides whether the dialog counts as accepted.
    editing->setDialogRunner([](QDialog* d) {
        auto* s = static_cast<frmSelAudio*>(d);
        s->txtFileAudio->setText(QStringLiteral("/home/u/my music/tune.wav"));
        s->txtNum->setText(QStringLiteral("3"));
        s->cmdOK_Click();
        return d->result();
    });
    run("cmdAudio");
    EXPECT_EQ(js(QStringLiteral("document.querySelectorAll('bgsound').length")).toInt(), 1);
    // A local path becomes a file URL, with the space encoded as %20.
    EXPECT_EQ(js(QStringLiteral("document.querySelector('bgsound').getAttribute('src')")).toString(),
              QStringLiteral("file:///home/u/my%20music/tune.wav"));
    EXPECT_EQ(js(QStringLiteral("document.querySelector('bgsound').getAttribute('loop')")).toString(),
              QStringLiteral("3"));
    // A second OK updates the one existing element and does not add another; the infinite box
    // writes loop="infinite" in place of a count.
    editing->setDialogRunner([](QDialog* d) {
        auto* s = static_cast<frmSelAudio*>(d);
        s->txtFileAudio->setText(QStringLiteral("/tmp/other.mp3"));
        s->chkInfinito->setChecked(true);
        s->cmdOK_Click();
        return d->result();
    });
    run("cmdAudio");
    EXPECT_EQ(js(QStringLiteral("document.querySelectorAll('bgsound').length")).toInt(), 1);
    EXPECT_EQ(js(QStringLiteral("document.querySelector('bgsound').getAttribute('src')")).toString(),
              QStringLiteral("file:///tmp/other.mp3"));
    EXPECT_EQ(js(QStringLiteral("document.querySelector('bgsound').getAttribute('loop')")).toString(),
              QStringLiteral("infinite"));
}

TEST_F(EditingWindow, UnsubscribeLinksListTestedMailboxesAndInsertTheirAddress)
{
    // The account database is opened on the shared connection name and is closed again at the end
    // of the test.
    QSqlDatabase db = platform::Database::open(ctx().PATH_ACCOUNT, QString::fromLatin1(QuilletContext::CONN_ACCOUNT));
    AccountSchema::create(db);
    cAccSubRem box;
    box.setAccountConnection(db);
    // Two mailboxes are stored, but only the one with TestState = 1 should be offered in the menu.
    const qint64 tested = box.NewRecord();
    box.SaveRecord(tested, QStringLiteral("remove+list@example.com"), QStringLiteral("127.0.0.1"), 110,
                   QStringLiteral("u"), QStringLiteral("p"), 0, 0, 0, 0, false, false, 0);
    const qint64 untested = box.NewRecord();
    box.SaveRecord(untested, QStringLiteral("other@example.com"), QStringLiteral("127.0.0.1"), 110, QStringLiteral("u"),
                   QStringLiteral("p"), 0, 0, 0, 0, false, false, 0);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE SR01_SUBREM_IMP SET TestState = 1 WHERE AccountID = %1").arg(tested)));
    // A big id (64-bit) travels through the command id unharmed.
    ASSERT_TRUE(
        q.exec(QStringLiteral("UPDATE SR01_SUBREM_IMP SET AccountID = 5000000000 WHERE AccountID = %1").arg(tested)));

    // CheckDestRemove rebuilds the popup from the database, so it has to be called again after the
    // rows change, as it is near the end.
    window->editing()->CheckDestRemove();
    QMenu* popup = window->Dks->menu(QStringLiteral("popSubRem"));
    EXPECT_TRUE(popup->menuAction()->isEnabled());
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions().at(0)->text(), QStringLiteral("remove+list@example.com"));
    // The action's object name is "cmdSubRem_" followed by the mailbox id; that id is the command
    // the action triggers.
    EXPECT_EQ(popup->actions().at(0)->objectName(), QStringLiteral("cmdSubRem_5000000000"));

    setBody(QStringLiteral("<p>x</p>"));
    select(QStringLiteral("p"), 1, 1);
    ctx().CurrLanguage = QStringLiteral("English");
    popup->actions().at(0)->trigger();
    // In the mailto link, '+' is encoded as %2B and the subject is REMOVE.
    EXPECT_EQ(inner(), QStringLiteral("<p>x<a href=\"mailto:remove%2Blist@example.com?subject=REMOVE\">To unsubscribe "
                                      "click here.</a></p>"));
    // Another language: nothing.
    setBody(QStringLiteral("<p>x</p>"));
    select(QStringLiteral("p"), 1, 1);
    // With "Brasil" as the language, triggering the same action inserts nothing.
    ctx().CurrLanguage = QStringLiteral("Brasil");
    popup->actions().at(0)->trigger();
    EXPECT_EQ(inner(), QStringLiteral("<p>x</p>"));
    // A mailbox that is gone: the reason is shown and no link goes in.
    ctx().CurrLanguage = QStringLiteral("Italiano");
    DialogAnswerer answers;
    // No mailbox has id 77, so the command shows one dialog and inserts no link.
    run("cmdSubRem_77");
    EXPECT_EQ(inner(), QStringLiteral("<p>x</p>"));
    EXPECT_EQ(answers.others.size(), 1);
    // No mailbox at all: the menu is disabled.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM SR01_SUBREM_IMP")));
    window->editing()->CheckDestRemove();
    EXPECT_FALSE(popup->menuAction()->isEnabled());
    platform::Database::close(QString::fromLatin1(QuilletContext::CONN_ACCOUNT));
}

TEST_F(EditingWindow, TheColourPopupColoursTheSelection)
{
    setBody(QStringLiteral("<p>one two</p>"));
    {
        const int n = serial();
        select(QStringLiteral("p"), 4, 7);
        ASSERT_TRUE(waitState(n));
    }
    // Colour 255 wraps the selected "two" in a font element with the lower-case colour #ff0000.
    window->colours->pick(255);
    EXPECT_EQ(inner(), QStringLiteral("<p>one <font color=\"#ff0000\">two</font></p>"));
    {
        const int n = serial();
        // A caret inside the coloured text has to bring a new state report before the popup is
        // read.
        select(QStringLiteral("font"), 1, 1);
        ASSERT_TRUE(waitState(n));
    }
    // The popup shows the selection's colour (reported as rgb()).
    EXPECT_EQ(window->colours->colour(), 255);
    EXPECT_TRUE(window->Dks->isChecked(QStringLiteral("cmdBold")) == false);
}

TEST_F(EditingWindow, CommandStatesFollowTheCaret)
{
    setBody(QStringLiteral("<p><b>bold</b> plain</p><p style=\"text-align: center\">mid</p>"));
    {
        const int n = serial();
        // Caret inside the b element: bold is reported as on.
        select(QStringLiteral("b"), 2, 2);
        ASSERT_TRUE(waitState(n));
    }
    EXPECT_TRUE(window->Dks->isChecked(QStringLiteral("cmdBold")));
    {
        const int n = serial();
        // The second paragraph is centred: centre is checked, and neither left nor bold is.
        select(QStringLiteral("p:nth-of-type(2)"), 1, 1);
        ASSERT_TRUE(waitState(n));
    }
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdBold")));
    EXPECT_TRUE(window->Dks->isChecked(QStringLiteral("cmdCenter")));
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdLeft")));
}

} // namespace
