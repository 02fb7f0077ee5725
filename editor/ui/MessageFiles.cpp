/*
 * Carries out the editor window's message file commands on top of the design view, the session's
 * work folders and the shared context. Every path that shows a new page ends in loadPage, which
 * hands the HTML to the view and records the view's page file in m_pendingPage. documentComplete
 * then finishes that load, and waitForLoad and currentBody block in a nested event loop until it
 * has. Saves and recovery copies take the body through currentBody and give it to
 * MessageFileWriter. Long steps run on a worker thread through runAside, and the Busy count keeps
 * the recovery timer from writing while a procedure is under way.
 */
#include "editor/ui/MessageFiles.h"

#include "editor/ui/DesignEvents.h"

#include "common/MessageCodes.h"
#include "common/ui/bMessage.h"
#include "editor/DocumentImport.h"
#include "editor/EditorSession.h"
#include "editor/HtmlFileText.h"
#include "editor/ImageAdoption.h"
#include "editor/MessageOpening.h"
#include "editor/NewMessagePage.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/bVAR.h"
#include "editor/ui/EditorCommandBars.h"
#include "editor/ui/HtmlView.h"
#include "editor/ui/SourceView.h"
#include "editor/ui/frmAllegati.h"
#include "editor/ui/frmMain.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Paths.h"
#include "platform/ProcessLauncher.h"
#include "platform/TextFile.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

namespace {

// A message file is read and written whole: the memory of those passes goes
// back to the system once they are done, not kept by the allocator.
void releaseFreedMemory()
{
#ifdef __GLIBC__
    // Argument 0 leaves no extra padding at the top of the heap; without glibc the function does
    // nothing.
    malloc_trim(0);
#endif
}

// The same now and once more a moment later, when what the page answered to
// a load or a save (the text it reports back for the caret and the input
// methods, the document it handed over) has been freed too.
void releaseFreedMemoryNowAndSoon(QObject* context)
{
    releaseFreedMemory();
    // The timer is tied to context, so the second pass is dropped if the object is destroyed
    // within the 300 ms.
    QTimer::singleShot(300, context, [] { releaseFreedMemory(); });
}

// Shortcut to the one shared QuilletContext, whose work folder, base folder, origin, format
// version and loading flag this file reads and writes.
QuilletContext& ctx()
{
    return QuilletContext::instance();
}

// Holds the wait cursor for its scope and restores it on every exit, early returns included;
// nested instances stack because Qt keeps a stack of override cursors.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

MessageFiles::MessageFiles(frmMain& window) : QObject(&window), w(window)
{
    // Made before any other documentComplete connection, so this slot runs first and has already
    // cleared m_pendingPage when the connection made in waitForLoad checks it.
    connect(w.DHTML, &HtmlView::documentComplete, this, &MessageFiles::documentComplete);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setInterval(30000);
    // Every 30 s a copy is written, but only when the message changed since the last one and no
    // Busy procedure is running. A tick that fires inside the nested event loop of an open, save
    // or conversion is therefore skipped until a later one.
    connect(m_recoveryTimer, &QTimer::timeout, this, [this] {
        if (m_recoveryDirty && m_busy == 0)
            writeRecovery();
    });
    m_recoveryTimer->start();
}

QString MessageFiles::pageFolder() const
{
    // The current message's work folder when there is one, otherwise the session folder;
    // NuovoMessaggio clears the work folder, so a new message's page goes to the session folder.
    return ctx().CARTELLA_LAVORO.isEmpty() ? w.session().folder() : ctx().CARTELLA_LAVORO;
}

void MessageFiles::reportError(const QString& routine, const QString& text)
{
    bMessage::ShowError(QStringLiteral("frmMain"), routine, 0, 0, text);
}

// ---------------------------------------------------------------- new message

void MessageFiles::NuovoMessaggio()
{
    QuilletContext& c = ctx();
    // The old work folder is removed before the new page is loaded; after the clear, pageFolder
    // falls back to the session folder.
    if (!c.CARTELLA_LAVORO.isEmpty())
        w.session().removeWorkFolder(c.CARTELLA_LAVORO);
    c.CARTELLA_LAVORO.clear();
    // This is the same version SalvaMessaggio sets after a save; ApriMessaggio counts any other
    // version as changed.
    c.VERSIONE_FORMATO = 4;
    bError::wrtErrFree(QStringLiteral(" - Creo il corpo"));
    const QString page = NewMessagePage::text();
    bError::wrtErrFree(QStringLiteral(" - Assegno il corpo"));
    // The new page is not post-processed: nothing of it changes the message.
    m_pendingPage.clear();
    // Because m_pendingPage is empty, documentComplete ignores this load: no loadFinished, no
    // Modificato and no focus come from there, which is why focus is set at the end of this
    // method.
    w.DHTML->loadHtml(page, pageFolder());
    w.setSourceText(page);
    w.setPreviewHtml(page);
    bError::wrtErrFree(QStringLiteral(" - Rinfresco"));
    bError::wrtErrFree(QStringLiteral(" - Form"));
    w.TITOLO_FILE = QStringLiteral("[NuovoFile.pmzx]");
    w.Dks->txtOggetto->clear();
    w.Dks->setChecked(QStringLiteral("cmdPriBassa"), false);
    w.Dks->setChecked(QStringLiteral("cmdPriAlta"), false);
    w.Dks->setChecked(QStringLiteral("cmdShowDetails"), false);
    w.DHTML->setShowDetails(false);
    w.Dks->setChecked(QStringLiteral("cmdShowBorder"), true);
    w.DHTML->setShowBorders(true);
    w.CambiaTitoloEditor();
    c.HA_NOME_FILE = false;
    w.allegati->IniList();
    w.allegati->CheckButton();
    // A new message has nothing to recover, so the copy is deleted and the dirty flag cleared; the
    // timer stays idle until markChanged.
    w.session().removeRecovery();
    m_recoveryDirty = false;
    bError::wrtErrFree(QStringLiteral(" - DHTML.SetFocus"));
    if (w.DHTML->isVisible())
        w.DHTML->setFocusToPage();
    bError::wrtErrFree(QStringLiteral(" - VisualizzaTag"));
}

// ---------------------------------------------------------------- page loading

void MessageFiles::switchWorkFolder(const QString& folder)
{
    QuilletContext& c = ctx();
    const QString old = c.CARTELLA_LAVORO;
    // The new folder is stored with a trailing slash first; the old one is removed only when it
    // existed and differs, so switching to the same folder keeps its files.
    c.CARTELLA_LAVORO = platform::Paths::withSlash(folder);
    if (!old.isEmpty() && old != c.CARTELLA_LAVORO)
        w.session().removeWorkFolder(old);
}

bool MessageFiles::loadPage(const QString& html, bool markModified)
{
    QString error;
    // Raised before the view starts loading. A load that fails to start lowers it here; one that
    // starts is lowered only by documentComplete.
    ctx().CARICAMENTO_IN_CORSO = true;
    if (!w.DHTML->loadHtml(html, pageFolder(), &error)) {
        ctx().CARICAMENTO_IN_CORSO = false;
        reportError(QStringLiteral("LoadDocument()"), error);
        return false;
    }
    // The view's page file identifies this load for documentComplete, and markModified is kept
    // until the view reports the result.
    m_pendingPage = w.DHTML->pageFile();
    m_pendingModified = markModified;
    w.setSourceText(html);
    return true;
}

void MessageFiles::documentComplete(bool ok)
{
    // Only the load handed over last counts; an earlier one that was cut
    // short by a later one is not post-processed.
    if (m_pendingPage.isEmpty() || w.DHTML->pageFile() != m_pendingPage)
        return;
    // Clearing it first lets waitForLoad's loop end and turns a repeated completion for the same
    // file into a no-op.
    m_pendingPage.clear();
    ctx().CARICAMENTO_IN_CORSO = false;
    releaseFreedMemoryNowAndSoon(this);
    // The message counts as modified only when the view loaded the page and the caller asked for
    // it; a failed load still emits loadFinished, so waiters return.
    if (ok && m_pendingModified)
        w.Modificato();
    if (w.DHTML->isVisible())
        w.DHTML->setFocusToPage();
    emit loadFinished();
    emit w.documentLoaded();
}

bool MessageFiles::waitForLoad(int timeoutMs)
{
    // With nothing pending and nothing loading, true is returned at once without entering an event
    // loop.
    if (m_pendingPage.isEmpty() && !w.DHTML->isLoading())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &MessageFiles::loadFinished, &loop, &QEventLoop::quit);
    // This quits only after this object's slot has cleared m_pendingPage; a completion that did
    // not match the pending page keeps the loop waiting.
    connect(w.DHTML, &HtmlView::documentComplete, &loop, [&loop, this] {
        if (m_pendingPage.isEmpty())
            loop.quit();
    });
    timer.start(timeoutMs);
    // Each run of the loop can end early (timer, loadFinished, completion), so the conditions are
    // checked again. User input is held back, but timers and other events are still processed.
    // Example: with the default 30000 ms and a page that never completes, the loop leaves after 30
    // s and false is returned.
    while ((!m_pendingPage.isEmpty() || w.DHTML->isLoading()) && timer.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_pendingPage.isEmpty() && !w.DHTML->isLoading();
}

QString MessageFiles::currentBody(bool* ok)
{
    // An edit in the source view is the document's: the design view takes it first.
    if (w.events())
        w.events()->commitSource();
    // The result is ignored: after a timeout the view is asked anyway, and its answer alone
    // decides *ok.
    waitForLoad();
    bool answered = false;
    const QString html = w.DHTML->documentHtmlNow(&answered);
    if (ok)
        *ok = answered;
    return html;
}

bool MessageFiles::replacePage(const QString& html, int origin, const QString& baseFolder, const QString& newWorkFolder)
{
    // ImageAdoption works the page against the new work folder first; adopted.html, not the input,
    // is what gets loaded, and the load always marks the message modified.
    const ImageAdoption::Result adopted = ImageAdoption::adopt(html, baseFolder, newWorkFolder);
    QuilletContext& c = ctx();
    c.ORIGINE_PAGINA = origin;
    c.CARTELLA_BASE_PAGINA = platform::Paths::withSlash(baseFolder);
    switchWorkFolder(newWorkFolder);
    return loadPage(adopted.html, true);
}

bool MessageFiles::openTemplate(const QString& page)
{
    // Nothing is read or created when the user cancels the save question.
    if (!w.confirmSave())
        return false;
    QString html, error;
    if (!HtmlFileText::read(page, &html, &error)) {
        reportError(QStringLiteral("ApriTemplate()"), error);
        return false;
    }
    // Each replacement gets a fresh work folder; replacePage switches to it, and the old one is
    // removed in switchWorkFolder.
    const QString work = w.session().newWorkFolder(&error);
    if (work.isEmpty()) {
        reportError(QStringLiteral("ApriTemplate()"), error);
        return false;
    }
    return replacePage(html, QuilletContext::FromTemplate, QFileInfo(page).absolutePath(), work);
}

// These are the same steps as openTemplate; only the reported routine name and the origin, 3
// unless the caller gives another, differ.
bool MessageFiles::importHtmlPage(const QString& page, int origin)
{
    if (!w.confirmSave())
        return false;
    QString html, error;
    if (!HtmlFileText::read(page, &html, &error)) {
        reportError(QStringLiteral("Dks_CommandClick()"), error);
        return false;
    }
    const QString work = w.session().newWorkFolder(&error);
    if (work.isEmpty()) {
        reportError(QStringLiteral("Dks_CommandClick()"), error);
        return false;
    }
    return replacePage(html, origin, QFileInfo(page).absolutePath(), work);
}

bool MessageFiles::importTextFile(const QString& path)
{
    if (!w.confirmSave())
        return false;
    const platform::TextReadResult text = platform::TextFile::read(path);
    if (!text.ok) {
        reportError(QStringLiteral("Dks_CommandClick()"), text.error);
        return false;
    }
    // The text goes into the current page, so a load still in progress finishes first; the work
    // folder and origin stay as they are.
    waitForLoad();
    w.DHTML->setBodyText(text.text);
    w.Modificato();
    return true;
}

// ---------------------------------------------------------------- open

bool MessageFiles::ApriMessaggio(const QString& given)
{
    // The whole open counts as busy, so the recovery timer cannot write a copy from a
    // half-switched state while the nested loops below run.
    const Busy busyNow(m_busy);
    QuilletContext& c = ctx();
    // This is set before the dialog, so the origin is FromMessage even when the user cancels.
    c.ORIGINE_PAGINA = QuilletContext::FromMessage;
    bError::wrtErrFree(QStringLiteral("ApriMessaggio()"));
    QString path = given;
    if (path.isEmpty())
        path = w.chooseOpenFile(QStringLiteral("Open message"), QStringLiteral("Postmire Message (*.pmz *.pmzx)"));
    if (path.isEmpty())
        return false;
    bError::wrtErrFree(QStringLiteral("ApriMessaggio() - File: ") + path);
    QString error;
    // Created before reading because the opening unpacks into it; each failure below removes it
    // again.
    const QString work = w.session().newWorkFolder(&error);
    if (work.isEmpty()) {
        reportError(QStringLiteral("ApriMessaggio()"), error);
        return false;
    }
    // The file is read once: the format check is the opening's own.
    std::optional<MessageOpening::Opened> opened;
    MessageOpening::Failure failure = MessageOpening::Failure::None;
    {
        WaitCursor busy;
        opened = MessageOpening::read(path, work, &failure, &error);
    }
    if (!opened) {
        w.session().removeWorkFolder(work);
        // A file that is not a message gets an information box; any other failure shows the error
        // text.
        if (failure == MessageOpening::Failure::NotMessageFile)
            bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, QString(), bVAR::FormatoFileMessaggioErrato,
                                  MessageCodes::IconInformation, MessageCodes::IconProgram);
        else
            reportError(QStringLiteral("ApriMessaggio()"), error);
        return false;
    }
    // A large message gets a new page: it starts while the message is prepared.
    if (opened->body.size() > HtmlView::LargePage)
        w.DHTML->prepareLargePage();
    // The context and the form fields change only after a successful read.
    c.NOME_FILE_MESSAGGIO = platform::Paths::fileName(path);
    c.VERSIONE_FORMATO = opened->version;
    c.CARTELLA_BASE_PAGINA = platform::Paths::withSlash(QFileInfo(path).absolutePath());
    switchWorkFolder(work);
    w.Dks->txtOggetto->setText(opened->subject);
    w.Dks->setChecked(QStringLiteral("cmdPriBassa"), opened->lowPriority);
    w.Dks->setChecked(QStringLiteral("cmdPriAlta"), opened->highPriority);
    w.allegati->IniList();
    w.allegati->CheckButton();
    for (const QString& a : opened->attachments)
        w.allegati->InsFile(a);
    for (const QString& name : opened->missingAttachments)
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, QString(), bVAR::alleg1 + name + bVAR::alleg2,
                              MessageCodes::IconInformation, MessageCodes::IconProgram);
    if (!opened->problems.isEmpty())
        reportError(QStringLiteral("ApriMessaggio()"), opened->problems.join(QStringLiteral("\r\n")));
    // The older form is written anew at the next save: it counts as changed.
    const bool changed = opened->version != 4 || !opened->missingAttachments.isEmpty();
    if (MessageOpening::looksAdopted(*opened)) {
        // Its pictures are in the work folder under the names the body gives
        // them: the view starts on the body as stored while they are checked
        // aside, and only a body whose references change is loaded again.
        const QString stored = opened->body;
        const bool shown = loadPage(stored, changed);
        {
            WaitCursor busy;
            // This runs on a worker thread while the page already shows. opened is captured by
            // reference, which holds because runAside returns only after the thread has finished.
            runAside([&opened] { MessageOpening::adopt(*opened); });
        }
        // A page that could not be written was reported once already.
        if (shown && opened->body != stored)
            loadPage(opened->body, changed);
    } else {
        {
            WaitCursor busy;
            MessageOpening::adopt(*opened);
        }
        loadPage(opened->body, changed);
    }
    // Title, path and name flag are set after the load; recover relies on this and overwrites them
    // afterwards.
    w.setTitleFile(c.NOME_FILE_MESSAGGIO);
    c.HA_NOME_FILE = true;
    w.PercorsoFile = path;
    w.session().removeRecovery();
    m_recoveryDirty = false;
    // This is only the immediate pass; the load's own completion triggers the delayed pass through
    // documentComplete.
    releaseFreedMemory();
    return true;
}

// ---------------------------------------------------------------- save

bool MessageFiles::RiSalva()
{
    bError::wrtErrFree(QStringLiteral("RiSalva(): ") + w.PercorsoFile);
    // Saves to PercorsoFile as it stands, without a dialog.
    return SalvaMessaggio(w.PercorsoFile);
}

bool MessageFiles::SalvaMessaggioConNome()
{
    const QString path =
        w.chooseSaveFile(QStringLiteral("Save message"), QStringLiteral("Postmire 4 message (*.pmzx)"));
    if (path.isEmpty())
        return false;
    return SalvaMessaggio(path);
}

bool MessageFiles::SalvaMessaggio(const QString& path)
{
    // Busy for the whole save, so a recovery tick inside currentBody's wait does not write.
    const Busy busyNow(m_busy);
    MessageFileWriter::Content content;
    content.subject = w.Dks->txtOggetto->text();
    content.priority = MessageFileWriter::priorityCode(w.Dks->isChecked(QStringLiteral("cmdPriBassa")),
                                                       w.Dks->isChecked(QStringLiteral("cmdPriAlta")));
    content.attachments = w.allegati->attachments();
    content.baseFolder = pageFolder();
    bool ok = false;
    // The source view is committed and any load awaited before reading. A view that does not
    // answer stops the save before any file is touched.
    content.body = currentBody(&ok);
    if (!ok) {
        reportError(QStringLiteral("SalvaMessaggio()"),
                    QStringLiteral("The design view did not hand over the message."));
        return false;
    }
    QString written, error;
    bool saved = false;
    {
        WaitCursor busy;
        saved = MessageFileWriter::save(path, content, &written, &error);
    }
    if (!saved) {
        // The reported path and name are those of the chosen path with the writer's extension
        // applied.
        const QString target = MessageFileWriter::withExtension(path);
        reportError(QStringLiteral("SalvaMessaggio()"), error + QStringLiteral("\r\n\r\nPath: ") +
                                                            QDir::toNativeSeparators(QFileInfo(target).absolutePath()) +
                                                            QStringLiteral("\r\n\r\nFile: ") +
                                                            QFileInfo(target).fileName());
        return false;
    }
    // Title and PercorsoFile take the name the writer reports as written, not the chosen path.
    w.setTitleFile(platform::Paths::fileName(written));
    ctx().HA_NOME_FILE = true;
    w.PercorsoFile = written;
    // After a save the message is format 4, whatever version was opened.
    ctx().VERSIONE_FORMATO = 4;
    w.session().removeRecovery();
    m_recoveryDirty = false;
    releaseFreedMemoryNowAndSoon(this);
    return true;
}

bool MessageFiles::SalvaMessaggioPerCheckSpam(const QString& path)
{
    // Returns false without any report when the target's folder does not exist.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    // This gathers the same content as SalvaMessaggio, but writes it through write instead of save
    // and leaves the title, path, format version and recovery state unchanged.
    MessageFileWriter::Content content;
    content.subject = w.Dks->txtOggetto->text();
    content.priority = MessageFileWriter::priorityCode(w.Dks->isChecked(QStringLiteral("cmdPriBassa")),
                                                       w.Dks->isChecked(QStringLiteral("cmdPriAlta")));
    content.attachments = w.allegati->attachments();
    content.baseFolder = pageFolder();
    bool ok = false;
    content.body = currentBody(&ok);
    QString error;
    if (!ok)
        error = QStringLiteral("The design view did not hand over the message.");
    else if (MessageFileWriter::write(path, content, &error))
        return true;
    reportError(QStringLiteral("SalvaMessaggioPerCheckSpam()"), error);
    return false;
}

// ---------------------------------------------------------------- Word and Outlook

bool MessageFiles::runAside(const std::function<void()>& work)
{
    // The thread runs work as given, so any result has to come out through the work's captures.
    QThread* thread = QThread::create(work);
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The window keeps painting; the user's input waits until the work is done.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // wait() makes sure the thread has fully stopped before it is deleted. Because nothing returns
    // before the work ends, references captured by the caller stay valid throughout.
    thread->wait();
    delete thread;
    return true;
}

bool MessageFiles::convert(Kind kind, const QString& path)
{
    const Busy busyNow(m_busy);
    const QString routine = kind == Kind::Word ? QStringLiteral("ApriFileWord()") : QStringLiteral("ApriFileOutlook()");
    if (!w.confirmSave())
        return false;
    QString error;
    const QString work = w.session().newWorkFolder(&error);
    if (work.isEmpty()) {
        reportError(routine, error);
        return false;
    }
    DocumentImport::Result result;
    {
        WaitCursor busy;
        // The help line shows the conversion message only while the conversion runs, then gets its
        // previous text back.
        const QString previousHelp = w.Dks->stcHelp->text();
        w.Dks->stcHelp->setText(bVAR::conversioneInCorso);
        // Word conversions get a profile folder inside the session folder; Outlook conversions
        // take none.
        const QString profile = w.session().folder() + QStringLiteral("office-profile");
        runAside([&] {
            // The launcher is created on the worker thread and lives only for the conversion.
            platform::ProcessLauncher launcher;
            result = kind == Kind::Word ? DocumentImport::convertWord(path, work, profile, launcher)
                                        : DocumentImport::convertOutlook(path, work, launcher);
        });
        w.Dks->stcHelp->setText(previousHelp);
    }
    QString html;
    // A converted page that cannot be read becomes a failed result, so both kinds of failure take
    // the same cleanup path.
    if (result.ok && !HtmlFileText::read(result.page, &html, &error))
        result = DocumentImport::Result{false, QString(), error};
    if (!result.ok) {
        // The unused work folder is removed; the current message and its folder are left
        // untouched.
        w.session().removeWorkFolder(work);
        reportError(routine, result.error);
        return false;
    }
    // The converted page keeps its folder: its pictures lie beside it.
    return replacePage(html, QuilletContext::FromConversion, work, work);
}

bool MessageFiles::ApriFileWord(const QString& path)
{
    return convert(Kind::Word, path);
}

bool MessageFiles::ApriFileOutlook(const QString& path)
{
    return convert(Kind::Outlook, path);
}

// ---------------------------------------------------------------- recovery

void MessageFiles::setRecoveryInterval(int ms)
{
    // An interval of 0 or less stops the copies; a positive one restarts the timer, so the next
    // copy comes a full interval later.
    if (ms <= 0) {
        m_recoveryTimer->stop();
        return;
    }
    m_recoveryTimer->start(ms);
}

bool MessageFiles::writeRecovery()
{
    const Busy busyNow(m_busy);
    // An unmodified message gets no copy, and its dirty flag is left as it is.
    if (!w.DaSalvare())
        return false;
    MessageFileWriter::Content content;
    content.subject = w.Dks->txtOggetto->text();
    content.priority = MessageFileWriter::priorityCode(w.Dks->isChecked(QStringLiteral("cmdPriBassa")),
                                                       w.Dks->isChecked(QStringLiteral("cmdPriAlta")));
    content.attachments = w.allegati->attachments();
    content.baseFolder = pageFolder();
    bool ok = false;
    content.body = currentBody(&ok);
    if (!ok)
        return false;
    const QString target = w.session().recoveryFile();
    QString error;
    bool written = false;
    // Only the file write runs on the worker thread; the body was taken from the view on this
    // thread.
    runAside([&] { written = MessageFileWriter::write(target, content, &error); });
    if (!written) {
        // A failure goes only to the log, with no dialog, and the dirty flag stays set so the next
        // tick tries again.
        bError::wrtErr(QStringLiteral("writeRecovery"), QStringLiteral("0"), 0, error);
        return false;
    }
    // The note records the message's own path only when it has a file name; offerRecovery later
    // passes it back to recover as messagePath.
    w.session().writeRecoveryNote(ctx().HA_NOME_FILE ? w.PercorsoFile : QString());
    m_recoveryDirty = false;
    return true;
}

bool MessageFiles::recover(const QString& recoveryFile, const QString& messagePath)
{
    // ApriMessaggio sets the title and path to the recovery file and removes the recovery; the
    // lines below put back the message's own name.
    if (!ApriMessaggio(recoveryFile))
        return false;
    if (messagePath.isEmpty()) {
        w.setTitleFile(QStringLiteral("NuovoFile.pmzx"));
        ctx().HA_NOME_FILE = false;
    } else {
        w.setTitleFile(platform::Paths::fileName(messagePath));
        ctx().HA_NOME_FILE = true;
        w.PercorsoFile = messagePath;
    }
    // Marked modified so the recovered content still asks to be saved.
    w.Modificato();
    return true;
}
