#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>

class QWebChannel;
class QWebEngineView;
class HtmlViewBridge;
class HtmlViewPage;

// One view of the message's HTML on a Qt WebEngine page: the design view
// (editable) or the preview. Every exchange with the page goes through this
// class, so the editing commands grow here.
//
// Pages are always loaded from files (never setHtml, which is limited to
// 2 MB): loadHtml writes the text as a page file into a folder (the message's
// work folder, where its pictures lie under their bare names) and loads it.
// The page's own scripts never run; the editor's script lives in a world of
// its own and talks to this class over a web channel. The page may not
// navigate away nor open windows.
class HtmlView : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Design, Preview };
    explicit HtmlView(Mode mode, QWidget* parent = nullptr);
    ~HtmlView() override;

    // A page past LargePage characters gets a page (and renderer) of its own,
    // and shows its first FirstPart characters of body before the rest.
    static constexpr qsizetype LargePage = 256 * 1024;
    static constexpr qsizetype FirstPart = 64 * 1024;

    Mode mode() const { return m_mode; }
    QWebEngineView* webView() const { return m_view; }

    // Writes html (UTF-8 with byte-order mark) as a page file of this view in
    // folder and loads it. False with the reason when the file cannot be written.
    // A large page shows its first part at once and takes in the rest of its
    // body afterwards; scripts and commands wait for the whole document.
    bool loadHtml(const QString& html, const QString& folder, QString* error = nullptr);
    // A large page comes next: its page, with a renderer of its own, starts
    // now, while the caller still prepares the text (the view shows nothing
    // until then).
    void prepareLargePage();
    // Loads a page file as it is.
    void loadFile(const QString& path);
    // The page file being shown.
    QString pageFile() const { return m_pageFile; }
    // True until the whole document is in the page.
    bool isLoading() const { return m_loading; }
    // Removes the page files this view wrote.
    void removePageFiles();

    // The document as HTML: doctype and root element, CR LF line ends.
    void documentHtml(std::function<void(const QString&)> done) const;
    // The same, waiting for the answer while the window's events go on; an
    // empty text and *ok false when the page did not answer in time.
    QString documentHtmlNow(bool* ok = nullptr, int timeoutMs = 15000) const;

    // Runs a script of the editor (never the page's own world).
    void runScript(const QString& script, std::function<void(const QVariant&)> done = {}) const;
    // The same, waiting for the result.
    QVariant runScriptNow(const QString& script, bool* ok = nullptr, int timeoutMs = 15000) const;

    // Calls an operation of the page's editing script (window.__qedit) with
    // the arguments and waits for its result, as runScriptNow does; an
    // invalid result and *ok false when the page did not answer in time.
    QVariant call(const QString& function, const QVariantList& args = {}, bool* ok = nullptr,
                  int timeoutMs = 15000) const;
    // A page action (clipboard, undo, redo, select all) as the user would run it.
    void triggerAction(QWebEnginePage::WebAction action);

    // document.execCommand on the design page.
    void execCommand(const QString& command, const QString& value = QString());
    // Pastes HTML at the current selection (replacing what is selected).
    void insertHtml(const QString& html);
    // Replaces the body's content with the text as plain text.
    void setBodyText(const QString& text);
    // Outlines of tables and cells; marks of hidden elements.
    void setShowBorders(bool on);
    void setShowDetails(bool on);
    bool showBorders() const { return m_showBorders; }
    bool showDetails() const { return m_showDetails; }

    // True once the editor's script answered on the loaded page.
    bool bridgeReady() const { return m_bridgeReady; }

    // Accepts drops of this type itself (the drop handler decides what to
    // insert); other drops go to the page.
    void setCustomDropType(const QString& mimeType) { m_dropType = mimeType; }

    void setFocusToPage();

signals:
    // A load handed to the page has finished (ok false: it failed).
    void documentComplete(bool ok);
    // The page shows: the whole document, or the first part of a large one
    // (documentComplete follows once the rest is in).
    void documentShown(bool ok);
    // The page's script is connected (after documentComplete in most cases).
    void bridgeConnected();
    // The user changed the document.
    void contentChanged();
    void keyReleased(int key);
    void mouseReleased(int button, int x, int y);
    void mouseMoved(int x, int y);
    void clicked();
    void doubleClicked(const QString& tagName);
    void selectionChanged();
    // The page reported the element at the caret and the formatting there
    // (JSON, see DesignState) after a change of selection or content.
    void stateReported(const QString& json);
    // A drop of the custom drop type arrived over the page.
    void customDropped(const QByteArray& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBridgeReady();
    void pageLoaded(bool ok);
    void addRest(quint64 id);
    void restFailed(quint64 id);
    void wholeDocumentIn();
    // Waits while the rest of a large page goes in; false when it did not in time.
    bool waitForWholeDocument(int timeoutMs = 120000) const;
    void runInPage(const QString& script, std::function<void(const QVariant&)> done) const;
    // The load in hand ends: what its page still answers belongs to no load,
    // and what waited for its rest is dropped.
    void endLoad();
    // The page goes (its renderer with it), its load ended first.
    void dropPage();
    void newPage();
    void applyDecorations();
    void watchFocusProxy();

    Mode m_mode;
    QWebEngineView* m_view = nullptr;
    HtmlViewPage* m_page = nullptr;
    QWebChannel* m_channel = nullptr;
    HtmlViewBridge* m_bridge = nullptr;
    QString m_pageFile;
    QStringList m_writtenPages;
    int m_pageCounter = 0;
    qsizetype m_pageBytes = 0; // size of the page last loaded
    quint64 m_load = 0;        // counts the loads, so answers for an old page are ignored
    QString m_rest;            // the body still to add once the first part shows
    QString m_whole;           // the whole page, while its rest is going in
    bool m_restPending = false;
    bool m_freshPage = false;                         // the page has loaded nothing yet
    bool m_incomplete = false;                        // the rest of a large page could not be shown
    mutable QList<std::function<void()>> m_afterRest; // scripts asked for meanwhile
    bool m_loading = false;
    bool m_bridgeReady = false;
    bool m_showBorders = false;
    bool m_showDetails = false;
    QString m_dropType;
    QPointer<QWidget> m_focusProxy;

    friend class HtmlViewBridge;
};
