#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>

class DesignEvents;
class EditingCommands;
class EditorCommandBars;
class EditorSession;
class HtmlView;
class MessageFiles;
class QDockWidget;
class QLabel;
class QTabWidget;
class Rectangle;
class SourceView;
class frmAllegati;
class frmAttributi;
class frmColor;
class frmMemory;
class frmMessage;
class frmSplash;
class frmTemplate;

// The editor's main window: the command bars, the attachments, snippets and
// attribute panes, and the tab control with the three views of the one
// message (design, source, preview). The message file commands live in
// MessageFiles; the window loads (Form_Load), dispatches its commands
// (Dks_CommandClick), keeps the title with the modified mark and closes
// through ChiudiEDITOR, which never discards unsaved work without asking.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    frmMain(EditorSession& session, frmMessage* messageHost, QWidget* parent = nullptr);
    ~frmMain() override;

    // The load step: layout, language texts, merge-field captions, placement,
    // a new message, the panes; then the window shows and the message file of
    // the command line (when not empty) is opened.
    void Form_Load(const QString& commandLine, frmSplash* splash = nullptr);
    // Closing: the save question (Yes / No / Cancel), placement, layout, the
    // work folder, the log's closing lines. False when the user chose to stay.
    bool ChiudiEDITOR();

    // ---- Title and modified state ----
    QString TITOLO_FILE;  // "[name]" with "*" before "]" once modified
    QString PercorsoFile; // the message's file path
    void Modificato();
    bool DaSalvare() const;
    void CambiaTitoloEditor();
    // Sets the title part ("[name]") and renews the caption.
    void setTitleFile(const QString& fileName);

    // ---- Commands ----
    // Every command of the bars and menus arrives here by id.
    void Dks_CommandClick(const QString& id);
    // Commands of other parts of the window and of other windows (an action
    // per id; a later one replaces an earlier one, and a registered id is
    // run before the window's own commands).
    void registerCommand(const QString& id, std::function<void()> action);
    // Pastes HTML at the design view's selection and marks the message modified.
    void InsertHtmlCode(const QString& html);

    // ---- Message file procedures (see MessageFiles) ----
    MessageFiles& files() const { return *m_files; }
    void NuovoMessaggio();
    bool ApriMessaggio(const QString& path);
    bool RiSalva();
    bool SalvaMessaggioConNome();
    bool SalvaMessaggio(const QString& path);
    bool SalvaMessaggioPerCheckSpam(const QString& path);
    bool ApriFileWord(const QString& path);
    bool ApriFileOutlook(const QString& path);

    // The save question before the message is replaced or the editor closes:
    // nothing to ask when it is not modified. True when the caller may go on
    // (saved, or the user chose not to save); false for Cancel, a closed
    // question, or a save that was cancelled or failed.
    bool confirmSave();

    // Open and save dialogs (tests hand their own): the chosen path, or empty.
    using FileChooser = std::function<QString(QWidget* owner, const QString& title, const QString& filter)>;
    void setOpenChooser(FileChooser chooser) { m_openChooser = std::move(chooser); }
    void setSaveChooser(FileChooser chooser) { m_saveChooser = std::move(chooser); }
    QString chooseOpenFile(const QString& title, const QString& filter);
    QString chooseSaveFile(const QString& title, const QString& filter);

    // The template gallery, made at its first use.
    frmTemplate* templateGallery();
    EditorSession& session() const { return m_session; }
    frmMessage* messageHost() const { return m_host; }

    // ---- Controls ----
    EditorCommandBars* Dks = nullptr;
    QTabWidget* Tbs = nullptr;
    Rectangle* rDHTML = nullptr;
    HtmlView* DHTML = nullptr;
    SourceView* CODE = nullptr;
    Rectangle* rWEB = nullptr;
    HtmlView* WEB = nullptr;
    QWidget* rctTag = nullptr;
    QLabel* lblTags = nullptr;
    QLabel* lblTag = nullptr;
    QDockWidget* dckAllegati = nullptr;
    QDockWidget* dckMemory = nullptr;
    QDockWidget* dckProperty = nullptr;
    QDockWidget* dckStyle = nullptr;
    frmAllegati* allegati = nullptr;
    frmMemory* memory = nullptr;
    frmAttributi* attributi = nullptr;
    frmColor* colours = nullptr;

    // The editing commands and the views' events (tag path, attribute pane,
    // command states, views in step).
    EditingCommands* editing() const { return m_editing; }
    DesignEvents* events() const { return m_events; }
    // Prints the design view's document with the print dialog.
    void printDocument();

    // The preview shows this page, and the source view this text, when
    // their tab is shown (a large page costs nothing until then).
    void setPreviewHtml(const QString& html);
    void setSourceText(const QString& text);
    // The source view's text, including one not yet put into the view.
    QString sourceText() const;

    // Layout file of the bars and panes ("LayoutEditor.dll").
    static constexpr const char* LayoutFile = "LayoutEditor.dll";

signals:
    // A page handed to the design view has been loaded and post-processed.
    void documentLoaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildViews();
    void buildPanes();
    void LeggiIMP();
    void ScriviIMP();
    void loadLayout();
    void saveLayout();
    void applyMergeFieldCaptions();
    void CheckToolbarStatus();
    void dropSnippet(const QByteArray& dropped);
    void showPreviewIfPending();
    void showSourceIfPending();

    EditorSession& m_session;
    frmMessage* m_host = nullptr;
    MessageFiles* m_files = nullptr;
    EditingCommands* m_editing = nullptr;
    DesignEvents* m_events = nullptr;
    frmTemplate* m_gallery = nullptr;
    QHash<QString, std::function<void()>> m_registered;
    FileChooser m_openChooser;
    FileChooser m_saveChooser;
    QString m_pendingPreview;
    bool m_previewPending = false;
    // The source view's text until the view is shown, packed (a large
    // message's text is not kept whole a second time meanwhile).
    QByteArray m_pendingSource;
    bool m_sourcePending = false;
    bool m_closing = false;
    bool m_closed = false;
    // Placement read at the start of the run (kept when closing maximised).
    double m_imp[4] = {60, 450, 11355, 7395};
};
