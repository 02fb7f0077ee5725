#pragma once

#include "main/frame/MainViews.h"
#include "main/listwindow/FilterBar.h"
#include "main/listwindow/GridLayout.h"
#include "main/listwindow/SqlFilter.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class frmExpDati;
class frmInvia;
class frmDelFromTxt;
class frmBlockFromTxt;

#include <functional>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class MailboxChecks;
class MailboxProgressPane;
class MailboxRunner;
class RecipientGridModel;
class RecipientGridPane;
class SearchPane;

// The main window of Postmire: command bars, the groups and recipient panes,
// and in the centre either the recipient grid pane (RecipientGridPane) or the
// search pane (SearchPane). The window keeps the layout, the counters and the
// dispatch of every host's commands.
//
// Controls carry their given names as objectName. Commands are QActions named
// by their command id and owned by their host: the menu bar "Dks" (the
// window's menus, toolbar and status commands), the grid host "DksGrid" and
// the search host "DksRicerca" (plain children inside the panes), so the
// same id may live in two hosts. Menus are QMenus named "mnuFile" and so on;
// the dock panes are "dckGruppi" and "dckDest".
class frmMain : public QMainWindow, public ListViews
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The load step: layouts, language texts, free-field captions, panes,
    // placement, then the root folder in the grid.
    void Form_Load();
    // The shut-down: with save, the three layouts and the placement are saved
    // first; then the log is closed, the connections closed and the program
    // ends (through the quit handler). A failure to save is reported and the
    // program keeps running.
    void ChiudiProgramma(bool save);
    // What ends the program (default: QCoreApplication::exit(0)); tests
    // replace it.
    void setQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }

    // ---- What the groups pane and the recipient editor hook in
    // The windows docked in the panes (before Form_Load docks them).
    void setGroupsWindow(QWidget* w);
    void setRecipientEditor(QWidget* w);
    // Loads a recipient into the editor (0 clears it); called with the
    // grid's current row.
    void setRecipientLoader(std::function<void(qint64 id)> loader) { m_loadRecipient = std::move(loader); }
    // Builds the groups pane and the recipient editor while the window loads
    // (the program supplies it; the panes dock themselves).
    static void setPaneBuilder(std::function<void(frmMain&)> builder);
    // Opens a folder through the groups tree, so its node becomes the
    // selected one; without it the grid opens the folder itself.
    void setFolderOpener(std::function<void(const QString& key, bool force)> opener)
    {
        m_folderOpener = std::move(opener);
    }
    // Builds the tree again (another list was opened or the list compacted).
    void setTreeReloader(std::function<void()> reload) { m_treeReloader = std::move(reload); }
    // A window of a later part of the program takes over a command of the
    // window's bars; the command is enabled from then on.
    void registerCommand(const QString& id, std::function<void()> run);
    // Saves and restores the groups pane's command-bar layout.
    void setGroupsLayoutIO(std::function<QByteArray()> save, std::function<void(const QByteArray&)> restore);

    // The grid part of opening a folder: title, panel, the folder's rows
    // (with the filter bar's filter), counters and command states.
    void OpenFolder(const QString& nodeKey, const QString& plainName);
    QString currentNodeKey() const { return m_nodeKey; }
    QString currentNodeName() const { return m_nodeName; }
    // The root list's name, kept with rows that leave it.
    QString rootFolderName() const;
    void setRootFolderName(const QString& name) { m_rootName = name; }

    // ---- ListViews
    void requeryGrid() override;
    void recount() override;
    void rerunSearch() override;
    QList<qint64> foundIds() const override;

    // ---- Public procedures of the window
    void Dks_ClientResizePublic();
    void ControllaViewDockAndCommandBars();
    void RinominaNomiColonna();
    void ResizeFiltro();
    void GrdFilter_AfterEdit();
    void AzzeraFiltroRicerca();
    void EseguiRicerca();
    void DksRicercaCallCommandClick(const QString& NomeComando);
    void SelectLanguage(const QString& code);
    void CheckLanguage();
    void VisualizzaDatabaseInStatus();
    // Size of the open list in megabytes; a missing file is reported and
    // counts as 0.
    double GetSizeDatabaseMb();
    void OpenList(const QString& chosenPath = {});
    void SaveList(const QString& chosenPath = {});
    void CompactList();
    void UpdateDestInStatus();
    // The recipient editor shows the first row of the recipient grid, or is
    // cleared and locked when the folder shows no row.
    void CaricaDatiUser();
    // The recipient editor shows the search grid's current hit (the first
    // when none is current), or is cleared and locked when there is no hit.
    void CaricaDatiUserSearch();
    void CambiaLabelGruppo(const QString& NomeGruppo);
    void CambiaDescrGruppo(const QString& DescrGruppo);
    void CambiaDescrRicerche(const QString& text);
    void CambiaLabelRicerche(const QString& text);
    qint64 IdDragUser() const;

    // Runs a command of a host by id ("Dks", "DksGrid").
    void Dks_CommandClick(const QString& id);
    void DksGrid_CommandClick(const QString& id);

    // ---- What the panes use of the window
    // Shows a recipient in the editor (0 clears it), when an editor is hooked in.
    void loadRecipient(qint64 id);
    // Logs the error and shows it with the routine's name.
    void reportError(const QString& routine, const QString& text);
    // Runs bulk work with the wait cursor; the commands that close or replace
    // the list connection stay off meanwhile.
    void runLongCommand(const std::function<void()>& work);
    // Builds the groups tree again (a restored group was made).
    void reloadTree();
    // The load step has finished.
    bool isLoaded() const { return m_loaded; }
    // While the list file is in use by long work: the commands that close or
    // replace the list connection stay off.
    void setListInUse(bool inUse);
    // Opens a folder through the groups tree (its node becomes the selected
    // one), or in the grid alone when there is no tree.
    void openFolder(const QString& key, const QString& name, bool force);

    // The command of a host by id (nullptr when none).
    QAction* command(const QString& host, const QString& id) const;
    RecipientGridModel* gridModel() const;
    // The mailbox checks' runner, while one has been started (else nullptr).
    MailboxRunner* currentMailboxRunner() const;
    RecipientGridModel* searchModel() const;
    RecipientGridPane* gridPane() const { return m_gridPane; }
    SearchPane* searchPane() const { return m_searchPane; }
    const FilterBar& filterBar() const;
    FilterBar& filterBar();
    // Placement of the layout files (settings folder) and grid layout (data folder).
    static QString layoutFile(const QString& name);
    QString gridLayoutFile() const;

signals:
    void countsChanged(qint64 total, qint64 selected);
    // A free-field column took a new caption: the recipient editor's item
    // that carried the old one takes it too.
    void columnRenamed(const QString& oldCaption, const QString& newCaption);
    void folderShown(const QString& nodeKey);
    // The shut-down closes the shared connections next: a window that keeps
    // a handle of one (a QSqlDatabase) lets it go.
    void connectionsClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows one of the program's dialog windows, created on first use and
    // kept for the run (they hide instead of closing).
    template <class Window>
    void showOwnedWindow(QPointer<Window>& window);

    // The send command: the send window over the current connections.
    void openSendWindow();

    void buildCommands();
    void buildCentre();
    QAction* addCommand(QObject* host, const QString& id, const QString& caption);
    void applyLanguageTick();
    void notConfigured(const QString& settingsFile);
    static QString ownText(const QString& name, const QString& builtIn);
    void applyOwnTexts();
    // The grid's column layout, the results taking the same columns.
    void applyGridLayout();

    std::function<void()> m_quit;
    std::function<void(const QString&, bool)> m_folderOpener;
    std::function<void()> m_treeReloader;
    QHash<QString, std::function<void()>> m_registered;
    std::function<void(qint64)> m_loadRecipient;
    std::function<QByteArray()> m_saveGroupsLayout;
    std::function<void(const QByteArray&)> m_restoreGroupsLayout;

    QObject* m_dks = nullptr;
    QToolBar* m_toolbar = nullptr;
    QDockWidget* m_dckGruppi = nullptr;
    QDockWidget* m_dckDest = nullptr;
    QLabel* m_stcHelp = nullptr;
    QLabel* m_stcDatabase = nullptr;
    QLabel* m_stcData = nullptr;
    QLabel* m_totals = nullptr;
    QProgressBar* m_prgStatus = nullptr;
    QProgressBar* m_prgStatus2 = nullptr;
    MailboxProgressPane* m_mailboxPane = nullptr;
    MailboxChecks* m_mailboxChecks = nullptr;
    QStackedWidget* m_centre = nullptr;
    RecipientGridPane* m_gridPane = nullptr;
    SearchPane* m_searchPane = nullptr;

    QString m_nodeKey;
    QString m_nodeName;
    QString m_rootName = QStringLiteral("Mailing List");
    bool m_busy = false;
    bool m_loaded = false;
    // The language ticked at start; a new choice applies from the next start.
    QString m_tickedLanguage;
    // Loaded at the first opening and kept, hidden, for the rest of the run.
    QPointer<frmInvia> m_frmInvia;
    QPointer<frmExpDati> m_frmExpDati;
    QPointer<frmDelFromTxt> m_frmDelFromTxt;
    QPointer<frmBlockFromTxt> m_frmBlockFromTxt;
};
