// The editor window: start-up, message files, the save question, panes and imports.
#include "common/MessageCodes.h"
#include "editor/NewMessagePage.h"
#include "editor/TemplateGallery.h"
#include "editor/ui/EditorCommandBars.h"
#include "editor/ui/SourceView.h"
#include "editor/ui/frmAllegati.h"
#include "editor/ui/frmMemory.h"
#include "editor/ui/frmMemoryPop.h"
#include "editor/ui/frmTemplate.h"
#include "messagefile/MessageFile.h"
#include "messagefile/MessageFileWriter.h"
#include "tests/editor/EditorWindowFixture.h"
#include "tests/support/CaseName.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

using namespace editortest;

namespace {

// A message of the current form with a picture and an attachment, written
// from files in its own folder.
QString currentMessage(const QString& folder, const QString& subject = QStringLiteral("Offerta"))
{
    // The attachment and the picture are created before the writer runs: Content names the
    // attachment by its path, and the body refers to the picture by the relative path
    // img/logo.png. The folder is joined by plain concatenation, so callers pass it with a
    // trailing slash, as scratch("src/") gives.
    writeBytes(folder + QStringLiteral("listino.pdf"), QByteArray(2048, 'p'));
    writePng(folder + QStringLiteral("img/logo.png"), 20, 10, 0xff336699);
    MessageFileWriter::Content c;
    c.subject = subject;
    // HI is the code that the open test expects to check cmdPriAlta; elsewhere in this file LW
    // maps to cmdPriBassa and NR to normal, with neither button checked.
    c.priority = QStringLiteral("HI");
    c.attachments = {folder + QStringLiteral("listino.pdf")};
    c.body = QStringLiteral("<!DOCTYPE html>\r\n<html><head></head><body><p>Corpo del messaggio</p>"
                            "<img src=\"img/logo.png\"></body></html>");
    const QString path = folder + QStringLiteral("offer.pmzx");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void and this helper returns the path.
    EXPECT_TRUE(MessageFileWriter::write(path, c));
    return path;
}

} // namespace

TEST_F(EditorWindow, StartsWithANewEmptyMessage)
{
    // The default name with no trailing asterisk; the template test shows the same title with "*"
    // once the message is modified.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [NuovoFile.pmzx]"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Dks->txtOggetto->text().isEmpty());
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdPriBassa")));
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdPriAlta")));
    EXPECT_EQ(window->allegati->count(), 0);
    EXPECT_FALSE(window->allegati->cmdAllegatiDel->isEnabled());
    // A new message has neither a file name nor a work folder; opening a file sets both, as the
    // next tests check.
    EXPECT_FALSE(ctx().HA_NOME_FILE);
    EXPECT_TRUE(ctx().CARTELLA_LAVORO.isEmpty());
    // Before any view switch, the source text is the new-message page exactly as NewMessagePage
    // gives it.
    EXPECT_EQ(window->sourceText(), NewMessagePage::text());
    // Leaving the design tab, the source view shows the design view's document.
    window->Tbs->setCurrentIndex(1);
    // Switching to tab 1 refreshes CODE from the design view's live document, so it must match
    // documentHtmlNow().
    EXPECT_EQ(window->CODE->text(), window->DHTML->documentHtmlNow());
    EXPECT_TRUE(window->CODE->text().contains(QStringLiteral("charset=utf-8")));
    // Only looking at the source must not count as an edit, or every view switch would bring up
    // the save question.
    EXPECT_FALSE(window->DaSalvare());
    window->Tbs->setCurrentIndex(0);
    // Back on the design tab, the body is empty and designMode is "on", which is what makes the
    // page editable.
    EXPECT_EQ(js(QStringLiteral("document.body.innerHTML.trim()")).toString(), QString());
    EXPECT_EQ(js(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
    // The page's own scripts never run.
    EXPECT_FALSE(window->DaSalvare());
    // Log_Quillet.xt2 is the log written during start-up in the data folder that open() set up for
    // this test.
    const QStringList log = readLines(dataFolder() + QStringLiteral("Log_Quillet.xt2"));
    EXPECT_TRUE(log.contains(QStringLiteral("### Command ###")));
    // open() passed an empty command line, so no file line may be logged.
    EXPECT_TRUE(log.filter(QStringLiteral("-- Command -- File:")).isEmpty());
    // indexOf gives -1 for a missing line, so a missing " - Creo il corpo" fails here, and the
    // body must be logged after the NuovoMessaggio header.
    EXPECT_TRUE(log.indexOf(QStringLiteral(" - Creo il corpo")) >
                log.indexOf(QStringLiteral("### NuovoMessaggio ###")));
    // No placement file: the designed size, never a window of no size.
    EXPECT_GE(window->width(), 700);
    EXPECT_GE(window->height(), 450);
}

// The source view's text waits packed while another view is shown (after an
// open it is the text the design view is loading): it comes back to the
// character, large or small.
TEST_F(EditorWindow, TheSourceTextWaitingForItsViewComesBackUnchanged)
{
    // The large text grows line by line until it reaches at least 600 * 1024 = 614400 UTF-16
    // units; i only numbers the lines.
    QString large = QStringLiteral("<!DOCTYPE html>\r\n<html><head></head><body>\r\n");
    for (int i = 0; large.size() < 600 * 1024; ++i)
        large += QStringLiteral("<p>Riga %1: àèìòù € \U0001F600 &amp; \t fine</p>\r\n").arg(i);
    large += QStringLiteral("</body></html>");
    // The cases are empty, small, an emoji with both CRLF and LF endings, a lone high surrogate
    // with no partner, and the large text; each must come back to the last unit.
    const QString texts[] = {QString(), QStringLiteral("<p>x</p>"), QStringLiteral("\U0001F600\r\n\u00e8\n"),
                             QString(1, QChar(0xD800)) + QStringLiteral("<p>half a pair</p>"), large};
    // The design tab must be current, so that setSourceText takes the waiting path rather than the
    // visible source view.
    ASSERT_EQ(window->Tbs->currentIndex(), 0);
    for (const QString& text : texts) {
        // The trace prints only the size, which is enough to tell the five cases apart without
        // dumping 600 K characters on a failure.
        SCOPED_TRACE(text.size());
        window->setSourceText(text);
        EXPECT_EQ(window->sourceText(), text);
    }
    // Set while the source view shows, the view takes it at once.
    window->Tbs->setCurrentIndex(1);
    // With the source view showing, the text goes straight into CODE, and sourceText() reads it
    // back from there.
    window->setSourceText(large);
    EXPECT_EQ(window->CODE->text(), large);
    EXPECT_EQ(window->sourceText(), large);
}

TEST_F(EditorWindow, PageScriptsDoNotRunAndThePageCannotNavigate)
{
    // The page holds both a zero-second meta refresh to a loopback port and a script that would
    // rewrite the title and the body; both must stay inert.
    const QString page = scratch(QStringLiteral("page/evil.html"));
    writeBytes(page, "<html><head><meta http-equiv=\"refresh\" content=\"0; url=http://127.0.0.1:1/\">"
                     "<script>document.title='ran';document.body.innerHTML='x';</script></head>"
                     "<body><p>Pagina</p></body></html>");
    ASSERT_TRUE(window->files().importHtmlPage(page));
    ASSERT_TRUE(waitLoad());
    EXPECT_TRUE(body().contains(QStringLiteral("<p>Pagina</p>")));
    // A title of "ran" would prove the script ran; the body check above covers its second
    // statement.
    EXPECT_NE(js(QStringLiteral("document.title")).toString(), QStringLiteral("ran"));
    // A local event loop runs for 400 ms, so that a refresh or a late script would have time to
    // act before the page is checked again.
    QEventLoop settle;
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();
    // The view is still on its own .html file with the file: protocol, so the refresh never moved
    // it to the http address.
    EXPECT_TRUE(window->DHTML->pageFile().endsWith(QStringLiteral(".html")));
    EXPECT_TRUE(js(QStringLiteral("location.protocol")).toString() == QStringLiteral("file:"));
}

TEST_F(EditorWindow, OpensTheCurrentFormWithItsPicturesAndAttachments)
{
    const QString path = currentMessage(scratch(QStringLiteral("src/")));
    // ApriMessaggio returns once the file is read; waitLoad then waits for the design view, which
    // the picture check needs.
    ASSERT_TRUE(window->ApriMessaggio(path));
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [offer.pmzx]"));
    // A message that has just been opened in the current form is not modified, so it needs no
    // save.
    EXPECT_FALSE(window->DaSalvare());
    EXPECT_EQ(window->Dks->txtOggetto->text(), QStringLiteral("Offerta"));
    EXPECT_TRUE(window->Dks->isChecked(QStringLiteral("cmdPriAlta")));
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdPriBassa")));
    ASSERT_EQ(window->allegati->count(), 1);
    // The attachment is listed from inside the work folder, not from src/, so it has been unpacked
    // from the message file.
    EXPECT_TRUE(window->allegati->attachments().first().startsWith(ctx().CARTELLA_LAVORO));
    EXPECT_TRUE(window->allegati->cmdAllegatiDel->isEnabled());
    EXPECT_TRUE(ctx().HA_NOME_FILE);
    EXPECT_EQ(window->PercorsoFile, path);
    // The current form reports version 4; the older .pmz form below reports 3.
    EXPECT_EQ(ctx().VERSIONE_FORMATO, 4);
    EXPECT_TRUE(body().contains(QStringLiteral("Corpo del messaggio")));
    // picturesShown needs at least one image and every one of them decoded, so img/logo.png
    // resolved against the unpacked files.
    EXPECT_TRUE(picturesShown());
    const QStringList log = readLines(dataFolder() + QStringLiteral("Log_Quillet.xt2"));
    // The open is logged with the full path, as a whole line.
    EXPECT_TRUE(log.contains(QStringLiteral("ApriMessaggio() - File: ") + path));
}

TEST_F(EditorWindow, OlderFormIsSavedAsTheCurrentFormBesideIt)
{
    const QString folder = scratch(QStringLiteral("old/"));
    writePng(folder + QStringLiteral("pic.png"), 12, 12, 0xffaa0000);
    writeBytes(folder + QStringLiteral("doc.txt"), "allegato");
    const QString old = folder + QStringLiteral("old.pmz");
    // The older form is UTF-16 text with sections between INI and END markers; the attachment list
    // names one file that exists and one that does not, and the body refers to pic.png beside the
    // file.
    const QString text =
        QStringLiteral("[<INI-SUBJ>]Vecchio[<END-SUBJ>]\r\n[<INI-PRIO>]LW[<END-PRIO>]\r\n[<INI-ALLG>]\r\n"
                       "%1\r\n/gone/listino.xls\r\n[<END-ALLG>]\r\n[<INI-MESS>]\r\n<html><body><p>Testo "
                       "vecchio</p><img src=\"pic.png\"></body></html>\r\n[<END-MESS>]\r\n")
            .arg(folder + QStringLiteral("doc.txt"));
    ASSERT_TRUE(platform::TextFile::writeUtf16(old, text));
    // The raw bytes are kept to prove at the end that saving never rewrites the older file.
    const QByteArray oldBytes = readBytes(old);
    // The answerer must exist before the open: the missing-attachment error is a dialog without an
    // action key, so it is answered with OK and logged with its footer.
    DialogAnswerer dialogs;
    ASSERT_TRUE(window->ApriMessaggio(old));
    ASSERT_TRUE(waitLoad());
    // Exactly one report, for /gone/listino.xls only; doc.txt loads without complaint.
    ASSERT_EQ(dialogs.others.size(), 1); // the missing attachment
    EXPECT_TRUE(dialogs.others.first().contains(QStringLiteral("listino.xls")));
    // The missing file is dropped, and the existing one keeps its original path.
    EXPECT_EQ(window->allegati->attachments(), QStringList{folder + QStringLiteral("doc.txt")});
    EXPECT_TRUE(window->Dks->isChecked(QStringLiteral("cmdPriBassa")));
    EXPECT_EQ(ctx().VERSIONE_FORMATO, 3);
    EXPECT_TRUE(picturesShown());
    // An older form opens as modified, so that the next save writes it out again in the current
    // form.
    EXPECT_TRUE(window->DaSalvare()); // written anew at the next save

    // savePath is empty, so the expected old.pmzx comes from the older file's own folder and name
    // with the current extension.
    window->Dks_CommandClick(QStringLiteral("cmdSalva"));
    const QString saved = folder + QStringLiteral("old.pmzx");
    EXPECT_EQ(window->PercorsoFile, saved);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [old.pmzx]"));
    // The .pmz file stays byte for byte as it was; the save creates a new file beside it.
    EXPECT_EQ(readBytes(old), oldBytes);
    const auto m = MessageFile::read(saved);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->version4);
    EXPECT_EQ(m->subject, QStringLiteral("Vecchio"));
    EXPECT_EQ(m->priority, QStringLiteral("LW"));
    // The attachment comes first and the picture second; the missing attachment is not written.
    ASSERT_EQ(m->entries.size(), 2); // the attachment and the picture
    EXPECT_EQ(m->entries.at(1).name(), QStringLiteral("pic.png"));
    EXPECT_TRUE(m->body.contains(QStringLiteral("Testo vecchio")));
    EXPECT_EQ(ctx().VERSIONE_FORMATO, 4);
}

TEST_F(EditorWindow, OpeningAndSavingAgainKeepsEverySection)
{
    const QString first = scratch(QStringLiteral("a/first.pmzx"));
    const QString source = currentMessage(scratch(QStringLiteral("src/")));
    ASSERT_TRUE(window->ApriMessaggio(source));
    ASSERT_TRUE(waitLoad());
    // The first copy is saved from the message opened from src/.
    ASSERT_TRUE(window->SalvaMessaggio(first));
    // The saved message opened again and saved unchanged; the design view
    // shows it with its picture.
    ASSERT_TRUE(window->ApriMessaggio(first));
    // Reopening a file that has just been saved must leave it unmodified.
    ASSERT_TRUE(waitLoad());
    EXPECT_FALSE(window->DaSalvare());
    // The body refers to the picture by its bare name logo.png, no longer by img/logo.png.
    EXPECT_TRUE(body().contains(QStringLiteral("src=\"logo.png\"")));
    EXPECT_TRUE(picturesShown());
    // The second copy goes into a different folder, so that nothing in it can depend on where the
    // first one lay.
    const QString second = scratch(QStringLiteral("b/second.pmzx"));
    ASSERT_TRUE(window->SalvaMessaggio(second));
    const auto a = MessageFile::read(first);
    const auto b = MessageFile::read(second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->subject, b->subject);
    EXPECT_EQ(a->priority, b->priority);
    EXPECT_EQ(a->body, b->body);
    ASSERT_EQ(a->entries.size(), b->entries.size());
    // Entries are compared in order by name and by their base64 content, so a rename or a change
    // of bytes would both fail.
    for (int i = 0; i < a->entries.size(); ++i) {
        EXPECT_EQ(a->entries.at(i).name(), b->entries.at(i).name());
        EXPECT_EQ(a->entries.at(i).base64, b->entries.at(i).base64);
    }
    EXPECT_TRUE(b->body.contains(QStringLiteral("src=\"logo.png\"")));
}

TEST_F(EditorWindow, AFileThatIsNoMessageChangesNothing)
{
    const QString path = currentMessage(scratch(QStringLiteral("src/")));
    ASSERT_TRUE(window->ApriMessaggio(path));
    ASSERT_TRUE(waitLoad());
    // The work folder of the good message is kept, to check that the failed open neither replaces
    // it nor deletes it.
    const QString work = ctx().CARTELLA_LAVORO;
    const QString notMessage = scratch(QStringLiteral("x/notes.pmzx"));
    // The extension is right but the content is plain text, so only the content can reject it.
    writeBytes(notMessage, "just text");
    DialogAnswerer dialogs;
    // The open fails with a single error dialog carrying the wrong-format text, and the title,
    // folder and body stay those of offer.pmzx.
    EXPECT_FALSE(window->ApriMessaggio(notMessage));
    ASSERT_EQ(dialogs.others.size(), 1);
    EXPECT_TRUE(dialogs.others.first().contains(bVAR::FormatoFileMessaggioErrato));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [offer.pmzx]"));
    EXPECT_EQ(ctx().CARTELLA_LAVORO, work);
    EXPECT_TRUE(QFileInfo::exists(work));
    EXPECT_TRUE(body().contains(QStringLiteral("Corpo del messaggio")));
    // A cancelled open dialog changes nothing either.
    openPath.clear();
    // With openPath cleared, the chooser returns an empty path, which counts as a cancel; the
    // message is unmodified, so no question comes first.
    window->Dks_CommandClick(QStringLiteral("cmdApriMess"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [offer.pmzx]"));
}

// ---------------------------------------------------------------- the save question

enum class Command { Close, New, Open };
// What happens to the save after Yes: Saved writes the file, Cancelled is an empty chooser answer,
// Failed is a path into a folder that does not exist, and None means the save is never reached.
enum class SaveOutcome { None, Saved, Cancelled, Failed };

// One row of the table: the command, the answer to the question, how the save then goes, and
// whether the command should go on.
struct QuestionCase
{
    const char* name;
    Command command;
    int answer; // 0 closed, 2 Yes, 4 No, 8 Cancel
    SaveOutcome save;
    // goesOn is true when the command completes: the window closes, a new message appears, or the
    // other message opens.
    bool goesOn;
};

class SaveQuestion : public EditorWindow, public ::testing::WithParamInterface<QuestionCase>
{
};

TEST_P(SaveQuestion, NeverDiscardsWorkUnlessTheUserSaysSo)
{
    const QuestionCase& c = GetParam();
    // The message that Open should load; its subject Altro shows whether it arrived.
    const QString other = currentMessage(scratch(QStringLiteral("other/")), QStringLiteral("Altro"));
    openPath = other;
    // A subject and a body edit make the message modified, so every command must ask first.
    window->Dks->txtOggetto->setText(QStringLiteral("Da salvare"));
    modify();
    switch (c.save) {
    case SaveOutcome::Saved:
        // The path has no extension, and the check below reads out/saved.pmzx, so the save adds
        // the extension.
        savePath = scratch(QStringLiteral("out/saved"));
        break;
    case SaveOutcome::Cancelled:
        savePath.clear();
        break;
    case SaveOutcome::Failed:
        // no/such/folder is never created, so the write fails and an error dialog must follow.
        savePath = scratch(QStringLiteral("out/")) + QStringLiteral("no/such/folder/saved.pmzx");
        break;
    case SaveOutcome::None:
        // A path that should never be written; the else branch below checks that out/never.pmzx
        // does not exist.
        savePath = scratch(QStringLiteral("out/never"));
        break;
    }
    DialogAnswerer dialogs;
    dialogs.saveAnswer = c.answer;
    bool closed = false;
    switch (c.command) {
    case Command::Close:
        // close() returns false when the close event is refused, which is how the window keeps the
        // unsaved work.
        closed = window->close();
        break;
    case Command::New:
        window->Dks_CommandClick(QStringLiteral("cmdNewMess"));
        break;
    case Command::Open:
        window->Dks_CommandClick(QStringLiteral("cmdApriMess"));
        break;
    }
    // The result is ignored: it only waits for any load that New or Open started, so the checks
    // below see the final state.
    waitLoad();
    // Each row asks exactly once, whatever the command; a second question would mean the flow
    // asked again after an answer.
    EXPECT_EQ(dialogs.questions, 1);
    if (c.save == SaveOutcome::Failed) {
        EXPECT_EQ(dialogs.others.size(), 1); // the error of the save
    }
    if (c.save == SaveOutcome::Saved) {
        // Only the Saved rows write a file; there the edited subject and body must be in it.
        const auto m = MessageFile::read(scratch(QStringLiteral("out/saved.pmzx")));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->subject, QStringLiteral("Da salvare"));
        EXPECT_TRUE(m->body.contains(QStringLiteral("changed")));
    } else {
        EXPECT_FALSE(QFileInfo::exists(scratch(QStringLiteral("out/never.pmzx"))));
    }
    // Each command shows that it went on in its own way: the result of close, an empty subject
    // after New, or Altro after Open.
    switch (c.command) {
    case Command::Close:
        EXPECT_EQ(closed, c.goesOn);
        break;
    case Command::New:
        EXPECT_EQ(window->Dks->txtOggetto->text().isEmpty(), c.goesOn);
        break;
    case Command::Open:
        EXPECT_EQ(window->Dks->txtOggetto->text() == QStringLiteral("Altro"), c.goesOn);
        break;
    }
    // When the command stops, the subject, the edit and the modified flag are all kept, and the
    // window stays shown.
    if (!c.goesOn) {
        // The work is all still there, unsaved.
        EXPECT_EQ(window->Dks->txtOggetto->text(), QStringLiteral("Da salvare"));
        EXPECT_TRUE(window->DaSalvare());
        EXPECT_TRUE(body().contains(QStringLiteral("changed")));
        EXPECT_TRUE(window->isVisible());
    }
}

// Yes goes on only when the save succeeds; No always goes on; Cancel and a question closed with
// Escape always stop. New has no Escape row.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveQuestion,
    ::testing::Values(QuestionCase{"closeYesSaved", Command::Close, 2, SaveOutcome::Saved, true},
                      QuestionCase{"closeYesCancelled", Command::Close, 2, SaveOutcome::Cancelled, false},
                      QuestionCase{"closeYesFailed", Command::Close, 2, SaveOutcome::Failed, false},
                      QuestionCase{"closeNo", Command::Close, 4, SaveOutcome::None, true},
                      QuestionCase{"closeCancel", Command::Close, 8, SaveOutcome::None, false},
                      QuestionCase{"closeQuestionClosed", Command::Close, 0, SaveOutcome::None, false},
                      QuestionCase{"newYesSaved", Command::New, 2, SaveOutcome::Saved, true},
                      QuestionCase{"newYesCancelled", Command::New, 2, SaveOutcome::Cancelled, false},
                      QuestionCase{"newYesFailed", Command::New, 2, SaveOutcome::Failed, false},
                      QuestionCase{"newNo", Command::New, 4, SaveOutcome::None, true},
                      QuestionCase{"newCancel", Command::New, 8, SaveOutcome::None, false},
                      QuestionCase{"openYesSaved", Command::Open, 2, SaveOutcome::Saved, true},
                      QuestionCase{"openYesCancelled", Command::Open, 2, SaveOutcome::Cancelled, false},
                      QuestionCase{"openYesFailed", Command::Open, 2, SaveOutcome::Failed, false},
                      QuestionCase{"openNo", Command::Open, 4, SaveOutcome::None, true},
                      QuestionCase{"openCancel", Command::Open, 8, SaveOutcome::None, false},
                      QuestionCase{"openQuestionClosed", Command::Open, 0, SaveOutcome::None, false}),
    testsupport::CaseName());

TEST_F(EditorWindow, YesSavesAMessageWithAFileWithoutADialog)
{
    const QString path = currentMessage(scratch(QStringLiteral("src/")));
    ASSERT_TRUE(window->ApriMessaggio(path));
    ASSERT_TRUE(waitLoad());
    window->Dks->txtOggetto->setText(QStringLiteral("Nuovo oggetto"));
    modify();
    // Set to a path that cannot be written, so a chooser call would end in a failed save with an
    // error dialog, which the check on others would catch.
    savePath = QStringLiteral("/must/not/be/asked");
    DialogAnswerer dialogs;
    dialogs.saveAnswer = MessageCodes::ButtonYes;
    window->Dks_CommandClick(QStringLiteral("cmdNewMess"));
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_TRUE(dialogs.others.isEmpty());
    // Yes wrote the new subject back into the opened file itself, and New then replaced the
    // message.
    EXPECT_EQ(MessageFile::read(path)->subject, QStringLiteral("Nuovo oggetto"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [NuovoFile.pmzx]"));
    // The new message left no work folder behind.
    EXPECT_TRUE(ctx().CARTELLA_LAVORO.isEmpty());
}

TEST_F(EditorWindow, SaveAsAppliesTheExtensionRuleAndAnUnmodifiedMessageIsNotAskedAbout)
{
    window->Dks->txtOggetto->setText(QStringLiteral("Oggetto"));
    // Low priority and a subject make the new message modified.
    window->Dks->command(QStringLiteral("cmdPriBassa"))->trigger();
    EXPECT_TRUE(window->DaSalvare());
    // Saved through a chooser answer ending in .txt, the file becomes news.pmzx: the extension is
    // replaced, not appended.
    savePath = scratch(QStringLiteral("out/news.txt"));
    window->Dks_CommandClick(QStringLiteral("cmdSalva")); // no file yet: save as
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [news.pmzx]"));
    EXPECT_EQ(MessageFile::read(scratch(QStringLiteral("out/news.pmzx")))->priority, QStringLiteral("LW"));
    // The priority buttons are exclusive: Alta unchecks Bassa, and a second trigger of Alta
    // unchecks it too, which leaves normal priority, saved as NR.
    window->Dks->command(QStringLiteral("cmdPriAlta"))->trigger();
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdPriBassa")));
    window->Dks->command(QStringLiteral("cmdPriAlta"))->trigger();
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdPriAlta"))); // back to normal
    window->Dks_CommandClick(QStringLiteral("cmdSalva"));
    EXPECT_EQ(MessageFile::read(scratch(QStringLiteral("out/news.pmzx")))->priority, QStringLiteral("NR"));
    // After the save the message is unmodified, so New replaces it without asking.
    DialogAnswerer dialogs;
    window->Dks_CommandClick(QStringLiteral("cmdNewMess"));
    EXPECT_EQ(dialogs.questions, 0);
}

TEST_F(EditorWindow, CopyForTheSpamTestChangesNothingOfTheMessage)
{
    window->Dks->txtOggetto->setText(QStringLiteral("Spam?"));
    modify();
    const QString path = scratch(QStringLiteral("SPAMASS/tmp.pmz"));
    // The copy is written with the current subject, yet the message stays modified and still has
    // no file name.
    ASSERT_TRUE(window->SalvaMessaggioPerCheckSpam(path));
    EXPECT_EQ(MessageFile::read(path)->subject, QStringLiteral("Spam?"));
    EXPECT_TRUE(window->DaSalvare());
    EXPECT_FALSE(ctx().HA_NOME_FILE);
    // A path inside a folder that does not exist makes the copy fail, and the call returns false.
    EXPECT_FALSE(window->SalvaMessaggioPerCheckSpam(scratch(QStringLiteral("x")) + QStringLiteral("/none/tmp.pmz")));
}

// ---------------------------------------------------------------- pages that replace the message

TEST_F(EditorWindow, TemplateLoadsWithItsPicturesAndMarksTheMessageModified)
{
    // The template files next to the application are provisioned into APP_TEMPLATE before the
    // gallery loads them.
    TemplateGallery::provision(QCoreApplication::applicationDirPath() + QStringLiteral("/Template"),
                               ctx().APP_TEMPLATE);
    frmTemplate* gallery = window->templateGallery();
    gallery->CaricaTemplate();
    // Two tabs of four templates each; the second tab is current and the second item is selected
    // on both.
    ASSERT_EQ(gallery->items(0).size(), 4);
    ASSERT_EQ(gallery->items(1).size(), 4);
    EXPECT_EQ(gallery->tbModelli->currentIndex(), 1);
    EXPECT_EQ(gallery->selected(0), 1);
    EXPECT_EQ(gallery->selected(1), 1);
    gallery->openThumbnail(0, 1); // the Italian newsletter
    ASSERT_TRUE(waitLoad());
    EXPECT_TRUE(body().contains(QStringLiteral("Le novità del mese")));
    EXPECT_TRUE(window->DaSalvare());
    // A template counts as a modified new message: the name stays NuovoFile.pmzx with the
    // asterisk.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [NuovoFile.pmzx*]"));
    EXPECT_EQ(ctx().ORIGINE_PAGINA, QuilletContext::FromTemplate);
    // The template's picture is copied into the work folder, and the body refers to it by its bare
    // name.
    EXPECT_TRUE(QFileInfo::exists(ctx().CARTELLA_LAVORO + QStringLiteral("header.png")));
    EXPECT_TRUE(body().contains(QStringLiteral("src=\"header.png\"")));
    EXPECT_TRUE(picturesShown());
    EXPECT_TRUE(gallery->isHidden());
    // Saved, the template's picture travels with the message.
    ASSERT_TRUE(window->SalvaMessaggio(scratch(QStringLiteral("out/letter.pmzx"))));
    // Saved, the message carries exactly one entry, the template's picture.
    const auto m = MessageFile::read(scratch(QStringLiteral("out/letter.pmzx")));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->entries.size(), 1);
    EXPECT_EQ(m->entries.first().name(), QStringLiteral("header.png"));
}

TEST_F(EditorWindow, ReplacingAModifiedMessageAsksFirstAndCancelKeepsIt)
{
    TemplateGallery::provision(QCoreApplication::applicationDirPath() + QStringLiteral("/Template"),
                               ctx().APP_TEMPLATE);
    modify();
    DialogAnswerer dialogs;
    // 8 is Cancel: the question is asked, and the template is not loaded.
    dialogs.saveAnswer = 8;
    frmTemplate* gallery = window->templateGallery();
    gallery->CaricaTemplate();
    gallery->openThumbnail(1, 4);
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_TRUE(body().contains(QStringLiteral("changed")));
    EXPECT_FALSE(body().contains(QStringLiteral("Kind regards")));
    // No replaces the message without saving it; the question is asked again because the edit is
    // still unsaved.
    dialogs.saveAnswer = MessageCodes::ButtonNo;
    gallery->openThumbnail(1, 4); // the English letter
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(dialogs.questions, 2);
    EXPECT_TRUE(body().contains(QStringLiteral("Kind regards")));
    // The loaded template is itself a modified message.
    EXPECT_TRUE(window->DaSalvare());
}

TEST_F(EditorWindow, HtmlPageAndTextFileImports)
{
    const QString folder = scratch(QStringLiteral("site/"));
    writePng(folder + QStringLiteral("img/a.png"), 3, 3, 0xff00aa00);
    writeBytes(folder + QStringLiteral("index.htm"),
               "<html><body><p>Da pagina</p><img src=\"img/a.png\"></body></html>");
    openPath = folder + QStringLiteral("index.htm");
    // cmdImpHTML reads the page named by openPath; the message is still unmodified, so no question
    // comes before it.
    window->Dks_CommandClick(QStringLiteral("cmdImpHTML"));
    ASSERT_TRUE(waitLoad());
    EXPECT_TRUE(body().contains(QStringLiteral("Da pagina")));
    EXPECT_EQ(ctx().ORIGINE_PAGINA, QuilletContext::FromHtmlPage);
    // The picture is found through its path relative to the page, img/a.png.
    EXPECT_TRUE(picturesShown());
    EXPECT_TRUE(window->DaSalvare());

    const QString txt = scratch(QStringLiteral("t/notes.txt"));
    // UTF-16 text containing markup and CRLF, to show how a text import treats both.
    ASSERT_TRUE(platform::TextFile::writeUtf16(txt, QStringLiteral("<b>non grassetto</b>\r\nriga due")));
    openPath = txt;
    // The HTML import left the message modified, so the text import asks first; No lets it replace
    // the page.
    DialogAnswerer dialogs;
    dialogs.saveAnswer = MessageCodes::ButtonNo;
    window->Dks_CommandClick(QStringLiteral("cmdImpTXT"));
    EXPECT_EQ(dialogs.questions, 1);
    const QString html = body();
    // The markup arrives escaped, as text, and the imported page is gone.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;non grassetto&lt;/b&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Da pagina")));
}

TEST_F(EditorWindow, OutlookMessageImportAndAFailedConversionChangesNothing)
{
    const QString eml = scratch(QStringLiteral("in/mail.eml"));
    writeBytes(
        eml,
        QByteArray("From: a@example.org\r\nTo: b@example.org\r\nSubject: s\r\n"
                   "Content-Type: text/html; charset=utf-8\r\n\r\n<html><body><p>Dalla posta</p></body></html>\r\n"));
    // The .eml file holds a single text/html part; its HTML becomes the body.
    ASSERT_TRUE(window->ApriFileOutlook(eml));
    ASSERT_TRUE(waitLoad());
    EXPECT_TRUE(body().contains(QStringLiteral("Dalla posta")));
    EXPECT_TRUE(window->DaSalvare());
    // The conversion leaves OUTLOOK.HTML in the new work folder.
    EXPECT_TRUE(QFileInfo::exists(ctx().CARTELLA_LAVORO + QStringLiteral("OUTLOOK.HTML")));

    const QString work = ctx().CARTELLA_LAVORO;
    const QString title = window->windowTitle();
    const QString broken = scratch(QStringLiteral("in/broken.msg"));
    writeBytes(broken, "this is not an Outlook message");
    DialogAnswerer dialogs;
    // Set to No so that a save question, if shown, lets the import reach the failing conversion.
    dialogs.saveAnswer = MessageCodes::ButtonNo;
    EXPECT_FALSE(window->ApriFileOutlook(broken));
    ASSERT_EQ(dialogs.others.size(), 1);
    // The error names the file that could not be converted.
    EXPECT_TRUE(dialogs.others.first().contains(QStringLiteral("broken.msg"))) << dialogs.others.first().toStdString();
    // The previous import stays in place: same work folder with its OUTLOOK.HTML, same title, same
    // body.
    EXPECT_EQ(ctx().CARTELLA_LAVORO, work);
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("OUTLOOK.HTML")));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(body().contains(QStringLiteral("Dalla posta")));
    // The failed conversion's folder is gone again.
    EXPECT_EQ(QDir(session->folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// ---------------------------------------------------------------- panes

TEST_F(EditorWindow, AttachmentsPaneAddsAndRemovesFiles)
{
    const QString file = scratch(QStringLiteral("a/report.pdf"));
    writeBytes(file, QByteArray(1536, 'x'));
    // The chooser is replaced, so cmdAllegatiNew adds this file without a dialog.
    window->allegati->setFileChooser([&](QWidget*, const QString&, const QString&) { return file; });
    window->allegati->Dks_CommandClick(QStringLiteral("cmdAllegatiNew"));
    ASSERT_EQ(window->allegati->count(), 1);
    EXPECT_EQ(window->allegati->LIST->item(0, 0)->text(), QStringLiteral("report.pdf"));
    // The size column ends in " Kb" for this 1536-byte file.
    EXPECT_TRUE(window->allegati->LIST->item(0, 1)->text().endsWith(QStringLiteral(" Kb")));
    EXPECT_EQ(window->allegati->LIST->item(0, 2)->text(), file);
    EXPECT_TRUE(window->DaSalvare());
    // The same file can be added twice; each add gives its own row.
    window->allegati->Dks_CommandClick(QStringLiteral("cmdAllegatiNew")); // the same file twice
    EXPECT_EQ(window->allegati->count(), 2);
    for (int row = 0; row < 2; ++row) // each row shows the file picture
        EXPECT_FALSE(window->allegati->LIST->item(row, 0)->icon().pixmap(16).isNull()) << row;
    ASSERT_TRUE(window->SalvaMessaggio(scratch(QStringLiteral("out/m.pmzx"))));
    // Both rows are written, so the saved message holds two entries.
    EXPECT_EQ(MessageFile::read(scratch(QStringLiteral("out/m.pmzx")))->entries.size(), 2);
    // Deleting row 0 twice empties the list; the delete button is then disabled, and the removals
    // still count as changes.
    window->allegati->LIST->setCurrentCell(0, 0);
    window->allegati->Dks_CommandClick(QStringLiteral("cmdAllegatiDel"));
    window->allegati->LIST->setCurrentCell(0, 0);
    window->allegati->Dks_CommandClick(QStringLiteral("cmdAllegatiDel"));
    EXPECT_EQ(window->allegati->count(), 0);
    EXPECT_FALSE(window->allegati->cmdAllegatiDel->isEnabled());
    EXPECT_TRUE(window->DaSalvare());
    // A file that is gone is reported and not listed.
    DialogAnswerer dialogs;
    // A missing file returns false with a single error dialog, and the list stays empty.
    EXPECT_FALSE(window->allegati->InsFile(scratch(QStringLiteral("a/gone.pdf"))));
    EXPECT_EQ(dialogs.others.size(), 1);
    EXPECT_EQ(window->allegati->count(), 0);
}

TEST_F(EditorWindow, SnippetsAreListedAddedAndDroppedIntoTheMessage)
{
    frmMemory* pane = window->memory;
    EXPECT_EQ(pane->LIST->rowCount(), 0);
    EXPECT_FALSE(pane->cmdMemoryMod->isEnabled());
    // The runner replaces the dialog's own run: it fills in the name and text and reports
    // Accepted, as the OK button would.
    pane->setDialogRunner([](frmMemoryPop& dialog) {
        dialog.fill(QStringLiteral("Saluti"), QStringLiteral("Cordiali saluti\r\n<i>Mario</i>"));
        return int(QDialog::Accepted);
    });
    pane->Dks_CommandClick(QStringLiteral("cmdMemoryNew"));
    ASSERT_EQ(pane->LIST->rowCount(), 1);
    EXPECT_EQ(pane->LIST->item(0, 0)->text(), QStringLiteral("Saluti"));
    EXPECT_TRUE(pane->cmdMemoryDel->isEnabled());
    // The snippet is stored as the numbered file 00000001.mem in APP_MEMORY.
    EXPECT_TRUE(QFileInfo::exists(ctx().APP_MEMORY + QStringLiteral("00000001.mem")));

    // Emitting the drop signal with the file name stands in for dragging the snippet onto the
    // page: CRLF becomes <br>, while <i> stays markup, unlike the text import.
    emit window->DHTML->customDropped(QByteArray("00000001.mem"));
    const QString html = body();
    EXPECT_TRUE(html.contains(QStringLiteral("Cordiali saluti<br><i>Mario</i>"))) << html.toStdString();
    EXPECT_TRUE(window->DaSalvare());

    // A closed dialog keeps the snippet as it was.
    pane->setDialogRunner([](frmMemoryPop& dialog) {
        // Rejected means the dialog was closed, so the name Other must not replace Saluti.
        dialog.fill(QStringLiteral("Other"), QStringLiteral("x"));
        return int(QDialog::Rejected);
    });
    pane->LIST->setCurrentCell(0, 0);
    pane->Dks_CommandClick(QStringLiteral("cmdMemoryMod"));
    EXPECT_EQ(pane->LIST->item(0, 0)->text(), QStringLiteral("Saluti"));
    // Row 0 is still current, so delete removes both the row and its .mem file.
    pane->Dks_CommandClick(QStringLiteral("cmdMemoryDel"));
    EXPECT_EQ(pane->LIST->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(ctx().APP_MEMORY + QStringLiteral("00000001.mem")));
}
