/*
 * Shows the message's HTML on a WebEngine page that loads only the files it is handed, with the
 * page's own scripts off and the editor's bridge and design script injected into the application
 * world. loadHtml writes the text as a numbered page file, replacing the view's earlier files, and
 * loads it. A text over LargePage is split: its first part loads as a file, and pageLoaded,
 * addRest and wholeDocumentIn then parse the rest inside the page and append it in steps. m_load
 * names the load in hand; endLoad increments it, so answers from an earlier load are ignored.
 * Scripts asked for while the rest goes in wait in m_afterRest and run once it is in.
 */
#include "editor/ui/HtmlView.h"

#include "editor/DocumentImport.h"
#include "editor/HtmlFileText.h"
#include "editor/PagePortions.h"
#include "editor/ui/DesignScript.h"
#include "editor/ui/HtmlViewBridge.h"

#include <QChildEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

// The page of a view: it loads only the files the view hands it, and opens
// no windows.
class HtmlViewPage : public QWebEnginePage
{
public:
    explicit HtmlViewPage(QObject* parent) : QWebEnginePage(parent) {}
    // The only URL the main frame may load; loadFile sets it before each load.
    QUrl expected;

protected:
    // Subframes never navigate, and the main frame only to expected, compared without fragment or
    // query, so links and redirects to other files are refused.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return false;
        return url.matches(expected, QUrl::RemoveFragment | QUrl::RemoveQuery);
    }
    // Returning nullptr refuses every new window or tab.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

namespace {

// Encodes the text as a one-element JSON array and cuts the brackets, leaving the escaped, quoted
// string: a"b gives the array ["a\"b"] and the result "a\"b".
QString quoted(const QString& text)
{
    // A JSON string is a valid JavaScript string literal.
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return json.mid(1, json.size() - 2);
}

QString channelScript()
{
    // Qt's web channel client from its resources; an empty text when the resource cannot be
    // opened.
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Runs once per document (the __quillet guard), turns designMode on where EDITABLE is replaced by
// true, and forwards input, key, mouse, click, double-click and selection events in the capture
// phase to the bridge. Mouse moves are sent at most once every 50 ms. ready() comes last, once
// every listener is in place.
const char* const BridgeScript = R"JS(
(function () {
  if (window.__quillet) return;
  var q = window.__quillet = { bridge: null, sheet: null };
  if (EDITABLE) document.designMode = 'on';
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var b = q.bridge = channel.objects.quilletBridge;
    document.addEventListener('input', function () { b.changed(); }, true);
    document.addEventListener('keyup', function (e) { b.keyUp(e.keyCode); }, true);
    document.addEventListener('mouseup', function (e) { b.mouseUp(e.button, e.clientX, e.clientY); }, true);
    var last = 0;
    document.addEventListener('mousemove', function (e) {
      var now = Date.now();
      if (now - last > 50) { last = now; b.mouseMove(e.clientX, e.clientY); }
    }, true);
    document.addEventListener('click', function () { b.click(); }, true);
    document.addEventListener('dblclick', function (e) { b.doubleClick(e.target && e.target.tagName ? e.target.tagName : ''); }, true);
    document.addEventListener('selectionchange', function () { b.selection(); }, true);
    b.ready();
  });
})();
)JS";

// Serializes the doctype and root element; when the editing script exists, its detachUi and
// attachUi bracket the serialization.
const char* const DocumentHtmlScript = R"JS(
(function () {
  var d = document, s = '', e = window.__qedit;
  if (e) e.detachUi();
  if (d.doctype) s = new XMLSerializer().serializeToString(d.doctype) + '\n';
  s += d.documentElement ? d.documentElement.outerHTML : '';
  if (e) e.attachUi();
  return s;
})()
)JS";

} // namespace

HtmlView::HtmlView(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_view);
    m_channel = new QWebChannel(this);
    m_bridge = new HtmlViewBridge(this);
    m_channel->registerObject(QStringLiteral("quilletBridge"), m_bridge);
    // Page, channel and bridge all exist before the first page is made. The focus proxy, the
    // widget that receives the view's keys and drops, may appear only later, so eventFilter calls
    // watchFocusProxy again when a child is added.
    newPage();
    m_view->installEventFilter(this);
    watchFocusProxy();
}

void HtmlView::endLoad()
{
    // Every callback that captured the old id returns at once; the rest, the whole text and the
    // queued scripts go with it, so a queued script never runs on the next document.
    ++m_load;
    m_restPending = false;
    m_rest.clear();
    m_whole.clear();
    m_afterRest.clear();
}

void HtmlView::dropPage()
{
    endLoad();
    if (m_page) {
        // Disconnected first, so the loadFinished of a page that is going away never reaches
        // pageLoaded; the view lets go of the page before it is deleted.
        m_page->disconnect(this);
        m_view->setPage(nullptr);
        delete m_page;
        m_page = nullptr;
    }
}

void HtmlView::newPage()
{
    // The old page goes first, so its renderer, with the whole old document,
    // ends instead of serving the next page with its memory still held.
    dropPage();
    m_page = new HtmlViewPage(m_view);
    QWebEngineSettings* s = m_page->settings();
    // The page's own scripts never run; the editor's script runs in its own world.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Page files name their pictures by bare file name in the same folder, so file URLs stay
    // reachable while remote ones do not.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // The same world as the injected script and runInPage, so only the editor's code sees the
    // channel objects.
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("quillet-bridge"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    // EDITABLE becomes true only in design mode. The channel library comes first because the
    // bridge script builds a QWebChannel, and the design script follows it.
    script.setSourceCode(channelScript() +
                         QString::fromLatin1(BridgeScript)
                             .replace(QStringLiteral("EDITABLE"),
                                      m_mode == Mode::Design ? QStringLiteral("true") : QStringLiteral("false")) +
                         DesignScript::source());
    m_page->scripts().insert(script);

    // Any load clears m_bridgeReady until the new document's script calls ready() again.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        m_bridgeReady = false;
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &HtmlView::pageLoaded);
    m_view->setPage(m_page);
    m_pageBytes = 0;
    // Marks the page as unused, so prepareLargePage and loadHtml do not replace it once more.
    m_freshPage = true;
}

void HtmlView::prepareLargePage()
{
    // A page that has loaded nothing yet already has a renderer of its own.
    if (!m_freshPage)
        newPage();
}

HtmlView::~HtmlView()
{
    // The page goes while this view is still whole.
    dropPage();
    // Deletes every page file this view wrote that still exists.
    removePageFiles();
}

void HtmlView::watchFocusProxy()
{
    QWidget* proxy = m_view->focusProxy();
    // Each proxy widget is filtered once; m_focusProxy is a QPointer, so a deleted proxy reads as
    // null and its replacement is watched.
    if (proxy && proxy != m_focusProxy) {
        m_focusProxy = proxy;
        proxy->installEventFilter(this);
    }
}

bool HtmlView::eventFilter(QObject* watched, QEvent* event)
{
    // A new child may be a new focus proxy; the check runs from the event loop, after the child is
    // set up.
    if (watched == m_view && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, &HtmlView::watchFocusProxy);
    // While the rest of a large page goes in, the page can be read and
    // scrolled, not changed.
    if (m_restPending && watched == m_focusProxy) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Home, End, the arrows and Page Up/Down (one range in Qt) and the modifier keys still
            // pass, so reading and selecting go on; any other key is swallowed.
            const bool moves = (key >= Qt::Key_Home && key <= Qt::Key_PageDown) || key == Qt::Key_Shift ||
                               key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
            if (!moves)
                return true;
            break;
        }
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            break;
        }
    }
    // Drops are taken here only when their data carries m_dropType; any other drop falls through
    // to the page.
    if (!m_dropType.isEmpty() && watched == m_focusProxy) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData() && e->mimeData()->hasFormat(m_dropType)) {
                e->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData() && e->mimeData()->hasFormat(m_dropType)) {
                e->acceptProposedAction();
                emit customDropped(e->mimeData()->data(m_dropType));
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool HtmlView::loadHtml(const QString& html, const QString& folder, QString* error)
{
    // An empty folder, or one that mkpath cannot create, fails before anything changes.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The counter gives each file a new name, such as .quillet-design-1.html and then -2. The new
    // file never overwrites the one shown, and the previous files are removed only after the new
    // one is written.
    const QString name = QStringLiteral(".quillet-%1-%2.html")
                             .arg(m_mode == Mode::Design ? QStringLiteral("design") : QStringLiteral("preview"))
                             .arg(++m_pageCounter);
    const QString path = QDir(folder).filePath(name);
    PagePortions portions;
    // Example: 300 000 characters exceed LargePage (262 144), so the text is split with FirstPart
    // (65 536). Only the first page is written, and the rest waits for pageLoaded.
    if (html.size() > LargePage)
        portions = PagePortions::split(html, FirstPart);
    if (!DocumentImport::writePage(path, portions.isSplit() ? portions.firstPage : html, error))
        return false;
    const QStringList previous = m_writtenPages;
    m_writtenPages = {path};
    for (const QString& old : previous)
        QFile::remove(old);
    // A large document (or one after it) gets a page of its own.
    const qsizetype bytes = html.size();
    // m_pageBytes still holds the previous text's size here; it is updated only at the end.
    if ((m_pageBytes > LargePage || bytes > LargePage) && !m_freshPage)
        newPage();
    loadFile(path);
    // Set after loadFile, whose endLoad would otherwise clear them.
    if (portions.isSplit()) {
        m_rest = portions.rest;
        m_whole = html;
    }
    m_pageBytes = bytes;
    return true;
}

void HtmlView::loadFile(const QString& path)
{
    endLoad();
    m_freshPage = false;
    // Cleared, so a page that restFailed reloads whole can be handed over as the message again.
    m_incomplete = false;
    m_pageFile = path;
    m_bridgeReady = false;
    m_loading = true;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // Set before the load, so acceptNavigationRequest lets this one URL through.
    m_page->expected = url;
    m_view->load(url);
}

void HtmlView::pageLoaded(bool ok)
{
    if (ok && !m_rest.isEmpty()) {
        // The first part of a large page shows; its rest goes in now, parsed
        // once away from the page and added in steps, so the view stays alive.
        m_restPending = true;
        emit documentShown(true);
        const quint64 id = m_load;
        // Parses the rest into a detached body element kept as window.__qrest and answers 1; the
        // page's document is not touched yet.
        const QString script = QStringLiteral("(function(t){var h=document.createElement('body');h.innerHTML=t;"
                                              "window.__qrest=h;return 1;})(%1)")
                                   .arg(quoted(m_rest));
        // Cleared once it is in the script, so a later loadFinished of the same page takes the
        // other path.
        m_rest.clear();
        runInPage(script, [this, id](const QVariant& v) {
            if (id != m_load)
                return;
            if (v.toInt() != 1)
                restFailed(id);
            else
                addRest(id);
        });
        return;
    }
    if (m_restPending)
        return; // the rest answers for itself
    m_rest.clear();
    m_whole.clear();
    m_loading = false;
    emit documentShown(ok);
    emit documentComplete(ok);
}

void HtmlView::addRest(quint64 id)
{
    // About ten thousand elements at a time, each step laid out before it
    // answers (in one step the view would stand still for the whole rest; in
    // small ones it lays out the growing body again and again). Elements are
    // counted with a static list: a live one (getElementsByTagName) stays
    // cached on every child it was asked of, 10 MB for a large message. The last
    // answer comes once the whole document is laid out, so the first command
    // after it does not wait for that.
    static const QString step = QStringLiteral("(function(){var h=window.__qrest;if(!h||!document.body)return -1;"
                                               "var f=document.createDocumentFragment(),n=0;"
                                               "while(h.firstChild&&n<10000){var c=h.firstChild;"
                                               "n+=c.nodeType===1?1+c.querySelectorAll('*').length:1;f.appendChild(c);}"
                                               "document.body.appendChild(f);void document.body.offsetHeight;"
                                               "if(h.firstChild)return 1;window.__qrest=null;return 0;})()");
    // The step answers -1 when __qrest or the body is gone, 1 while children remain and 0 after
    // the last step; a non-number also counts as failure. The next step starts only after an
    // answer, so steps never overlap. Example: 25 000 childless top-level elements go in three
    // steps that answer 1, 1 and 0.
    runInPage(step, [this, id](const QVariant& v) {
        if (id != m_load)
            return;
        bool number = false;
        const int left = v.toInt(&number);
        if (!number || left < 0)
            restFailed(id);
        else if (left > 0)
            addRest(id);
        else
            wholeDocumentIn();
    });
}

void HtmlView::restFailed(quint64 id)
{
    // The page did not take the rest: it loads whole instead.
    if (id != m_load)
        return;
    const QString path = m_pageFile, whole = m_whole;
    QString error;
    // Rewrites the same page file with the whole text and loads it. That loadFile ends this load,
    // which drops the scripts that were waiting.
    if (!whole.isEmpty() && DocumentImport::writePage(path, whole, &error)) {
        loadFile(path);
        return;
    }
    // Only the first part shows: the view never hands it over as the message.
    m_incomplete = true;
    m_restPending = false;
    m_whole.clear();
    m_afterRest.clear();
    m_loading = false;
    emit documentComplete(false);
}

void HtmlView::wholeDocumentIn()
{
    m_restPending = false;
    m_whole.clear();
    m_loading = false;
    // The queue is taken out before the loop, so runs that touch m_afterRest do not change the
    // list being walked.
    const QList<std::function<void()>> waiting = std::exchange(m_afterRest, {});
    for (const auto& run : waiting)
        run();
    emit documentComplete(true);
}

bool HtmlView::waitForWholeDocument(int timeoutMs) const
{
    if (!m_restPending)
        return true;
    // A local loop without user input runs until documentComplete or the timeout. It is entered
    // again while the rest is still pending and the timer runs, since a documentComplete does not
    // by itself mean the rest is in.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &HtmlView::documentComplete, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    while (m_restPending && timer.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !m_restPending;
}

void HtmlView::runInPage(const QString& script, std::function<void(const QVariant&)> done) const
{
    // Always the application world; without a callback, no result comes back.
    if (done)
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [done](const QVariant& v) { done(v); });
    else
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void HtmlView::removePageFiles()
{
    for (const QString& old : std::as_const(m_writtenPages))
        QFile::remove(old);
    m_writtenPages.clear();
}

void HtmlView::runScript(const QString& script, std::function<void(const QVariant&)> done) const
{
    // A script sees the whole document: while the rest of a large page goes
    // in, it waits for it.
    if (m_restPending) {
        // Captures this; the queue lives in the view and is dropped by endLoad.
        m_afterRest.append([this, script, done] { runInPage(script, done); });
        return;
    }
    runInPage(script, done);
}

QVariant HtmlView::runScriptNow(const QString& script, bool* ok, int timeoutMs) const
{
    // Waiting first means runScript below runs at once instead of queueing.
    if (!waitForWholeDocument()) {
        if (ok)
            *ok = false;
        return {};
    }
    QEventLoop loop;
    QVariant result;
    bool answered = false;
    QPointer<const HtmlView> self(this);
    // The answer may come after this function returns. It writes result and answered, which are
    // locals of this frame, only while the shared pointer still holds the loop; the pointer is set
    // to null before return.
    auto state = std::make_shared<QPointer<QEventLoop>>(&loop);
    runScript(script, [state, &result, &answered](const QVariant& v) {
        if (!*state)
            return; // the caller gave up waiting
        result = v;
        answered = true;
        (*state)->quit();
    });
    // Ends the wait after timeoutMs; the loop is its context, so the timer goes with the loop.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // When the answer already came, the loop is not started.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    *state = nullptr;
    if (ok)
        *ok = answered;
    return result;
}

void HtmlView::documentHtml(std::function<void(const QString&)> done) const
{
    runScript(QString::fromLatin1(DocumentHtmlScript),
              [done](const QVariant& v) { done(HtmlFileText::withCrLf(v.toString())); });
}

QString HtmlView::documentHtmlNow(bool* ok, int timeoutMs) const
{
    // A view that shows only the first part of a large page answers nothing, so that part is never
    // taken for the whole message.
    if (m_incomplete) {
        if (ok)
            *ok = false;
        return {};
    }
    bool answered = false;
    const QVariant v = runScriptNow(QString::fromLatin1(DocumentHtmlScript), &answered, timeoutMs);
    // True only for an answer that is a string; a null or other answer gives false.
    if (ok)
        *ok = answered && v.typeId() == QMetaType::QString;
    return HtmlFileText::withCrLf(v.toString());
}

void HtmlView::execCommand(const QString& command, const QString& value)
{
    // Both arguments go in as quoted string literals; an empty value gives "".
    runScript(QStringLiteral("document.execCommand(%1, false, %2);").arg(quoted(command), quoted(value)));
}

// Each argument is JSON-encoded as a one-element array with its brackets cut, so the arguments 3
// and "x" give e.f(3,"x"). A missing __qedit or function, or an undefined result, comes back as
// null.
QVariant HtmlView::call(const QString& function, const QVariantList& args, bool* ok, int timeoutMs) const
{
    QStringList encoded;
    for (const QVariant& a : args)
        encoded << QString::fromUtf8(
                       QJsonDocument(QJsonArray{QJsonValue::fromVariant(a)}).toJson(QJsonDocument::Compact))
                       .mid(1)
                       .chopped(1);
    const QString script = QStringLiteral("(function(){var e=window.__qedit;if(!e||!e.%1)return null;"
                                          "var r=e.%1(%2);return r===undefined?null:r;})()")
                               .arg(function, encoded.join(u','));
    return runScriptNow(script, ok, timeoutMs);
}

void HtmlView::triggerAction(QWebEnginePage::WebAction action)
{
    // Waits for the rest of a large page first, so the action works on the whole document.
    waitForWholeDocument();
    m_page->triggerAction(action);
}

void HtmlView::insertHtml(const QString& html)
{
    // Without a caret in the page the text goes to the end of the body.
    runScript(QStringLiteral("(function(h){var s=window.getSelection();"
                             "if(!s||s.rangeCount===0||!document.body.contains(s.anchorNode)){"
                             "var r=document.createRange();r.selectNodeContents(document.body);r.collapse(false);"
                             "s.removeAllRanges();s.addRange(r);}"
                             "document.execCommand('insertHTML',false,h);})(%1);")
                  .arg(quoted(html)));
}

void HtmlView::setBodyText(const QString& text)
{
    // innerText replaces every child with the text, and the browser turns its line ends into line
    // breaks.
    runScript(QStringLiteral("(function(t){if(document.body)document.body.innerText=t;})(%1);").arg(quoted(text)));
}

void HtmlView::setShowBorders(bool on)
{
    m_showBorders = on;
    applyDecorations();
}

void HtmlView::setShowDetails(bool on)
{
    m_showDetails = on;
    applyDecorations();
}

void HtmlView::applyDecorations()
{
    // A style sheet adopted by the document: it shows, but is never part of
    // the document's HTML.
    QString css;
    if (m_showBorders)
        css += QStringLiteral("table, td, th { outline: 1px dashed #b0b0b0; outline-offset: -1px; } ");
    if (m_showDetails)
        css += QStringLiteral("br::after { content: '\\21B5'; color: #a0a0a0; } "
                              "input[type=hidden] { display: inline-block !important; outline: 1px dotted #c00; } ");
    // The sheet is made once per document and adopted after the existing sheets; later calls
    // replace its rules, and an empty css clears them. Before the bridge script has run there is
    // no __quillet and nothing happens, so onBridgeReady applies the sheet again.
    runScript(QStringLiteral("(function(c){var q=window.__quillet;if(!q)return;"
                             "if(!q.sheet){q.sheet=new CSSStyleSheet();"
                             "document.adoptedStyleSheets=document.adoptedStyleSheets.concat([q.sheet]);}"
                             "q.sheet.replaceSync(c);})(%1);")
                  .arg(quoted(css)));
}

void HtmlView::onBridgeReady()
{
    m_bridgeReady = true;
    // A new document starts without the sheet, so the current settings are applied again.
    applyDecorations();
    emit bridgeConnected();
}

void HtmlView::setFocusToPage()
{
    m_view->setFocus();
}
