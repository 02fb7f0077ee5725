#include "main/listwindow/ui/frmMain.h"

#include "common/bError.h"
#include "common/bFunctions.h"
#include "common/ui/ShellFunctions.h"
#include "common/ui/bMessage.h"
#include "common/ui/frmInfoSu.h"
#include "main/export/ListCleaningHooks.h"
#include "main/export/ui/frmBlockFromTxt.h"
#include "main/export/ui/frmDelFromTxt.h"
#include "main/export/ui/frmExpDati.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/ui/bImpostazioni.h"
#include "main/frame/ui/frmUpdate.h"
#include "main/language/FieldNames.h"
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/language/ui/bLANGMain.h"
#include "main/listwindow/CommandEnabling.h"
#include "main/listwindow/FolderKey.h"
#include "main/listwindow/GridCommands.h"
#include "main/listwindow/LanguageChoice.h"
#include "main/listwindow/ListColumns.h"
#include "main/listwindow/ListFileCommands.h"
#include "main/listwindow/MailboxRunner.h"
#include "main/listwindow/RecipientCounters.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/SearchCommands.h"
#include "main/listwindow/SearchConditions.h"
#include "main/listwindow/ui/ListPanes.h"
#include "main/listwindow/ui/MailboxChecks.h"
#include "main/listwindow/ui/MailboxProgressPane.h"
#include "main/listwindow/ui/RecipientGridPane.h"
#include "main/listwindow/ui/SearchPane.h"
#include "main/send/ui/frmInvia.h"
#include "platform/AppSettings.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProcessLauncher.h"
#include "platform/ServersIni.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

PostmireContext& ctx()
{
    return PostmireContext::instance();
}

QSqlDatabase listDb()
{
    return PostmireContext::connection(PostmireContext::CONN_DATA);
}

std::function<void(frmMain&)>& paneBuilder()
{
    static std::function<void(frmMain&)> builder;
    return builder;
}

} // namespace

// Texts of the window's own parts that the window text table does not carry
// (section "ListWindow" of the language file): "Dks.<id>" and "DksGrid.<id>"
// commands and menus, other names a control's text.
QString frmMain::ownText(const QString& name, const QString& builtIn)
{
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> t;
        const QString prefix = QStringLiteral("ListWindow.");
        bLANG::CaricaLingua(bLANG::languageFile(QString::fromLatin1(bLANG::PostmireLanguageFile)),
                            [&t, &prefix](const QString& key, const QString& text) {
                                if (key.startsWith(prefix) && !text.isEmpty())
                                    t.insert(key.mid(prefix.size()), text);
                            });
        return t;
    }();
    return texts.value(name, builtIn);
}

void frmMain::applyOwnTexts()
{
    for (const QString& host : {QStringLiteral("Dks"), QStringLiteral("DksGrid")}) {
        QObject* h = host == QLatin1String("Dks") ? m_dks : static_cast<QObject*>(m_gridPane->host());
        for (QAction* a : h->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!a->objectName().isEmpty())
                a->setText(ownText(host + QLatin1Char('.') + a->objectName(), a->text()));
        }
        for (QMenu* m : h->findChildren<QMenu*>()) {
            if (!m->objectName().isEmpty())
                m->setTitle(ownText(host + QLatin1Char('.') + m->objectName(), m->title()));
        }
    }
    QLabel* title = m_searchPane->titleLabel();
    title->setText(ownText(QStringLiteral("lblRicercheTitolo"), title->text()));
    QWidget* filter = m_gridPane->filterGrid();
    filter->setToolTip(ownText(QStringLiteral("GrdFilter.ToolTip"), filter->toolTip()));
}

void frmMain::setPaneBuilder(std::function<void(frmMain&)> builder)
{
    paneBuilder() = std::move(builder);
}

void frmMain::registerCommand(const QString& id, std::function<void()> run)
{
    m_registered.insert(id, std::move(run));
    if (QAction* a = command(QStringLiteral("Dks"), id))
        a->setEnabled(true);
}

void frmMain::openFolder(const QString& key, const QString& name, bool force)
{
    if (m_folderOpener)
        m_folderOpener(key, force);
    else
        OpenFolder(key, name);
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Postmire"));
    resize(10800 / ListPanes::TwipsPerPixel, 7530 / ListPanes::TwipsPerPixel);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    m_quit = [] { QCoreApplication::exit(0); };
    buildCommands();
    buildCentre();
    ctx().views.list = this;
    ListCleaningHooks::instance().refreshGrid = [this] { requeryGrid(); };
    WindowTextsUi::apply(this);
    applyOwnTexts();
    // The status pane's text lives outside the host that names it.
    for (const WindowTexts::Entry& e : WindowTexts::textsOf(objectName())) {
        if (e.target.id == QLatin1String("stcHelp"))
            m_stcHelp->setText(e.text);
    }
}

frmMain::~frmMain()
{
    if (ctx().views.list == this)
        ctx().views.list = nullptr;
    ListCleaningHooks::instance().refreshGrid = nullptr;
}

void frmMain::openSendWindow()
{
    if (ctx().TOT_SEL < 1) {
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::AddDestinatario, QStringLiteral("Postmire"), 3,
                              6, this);
        return;
    }
    // Loaded once and kept, so the options the user set stay from one
    // opening to the next; each opening works on the list open now.
    frmInvia::Connections c;
    c.list = listDb();
    c.stats = PostmireContext::connection(PostmireContext::CONN_HISTORYSTATS);
    c.accounts = PostmireContext::connection(PostmireContext::CONN_ACCOUNT);
    c.historyFolder = ctx().PATH_HISTORY;
    if (!m_frmInvia) {
        m_frmInvia = new frmInvia(c, this);
        connect(m_frmInvia, &frmInvia::mailingFinished, this, [this] {
            // The root folder shows what the mailing left selected.
            openFolder(QStringLiteral("K0"), QString(), true);
            recount();
        });
        connect(m_frmInvia, &frmInvia::closed, this, [this] { requeryGrid(); });
    } else {
        m_frmInvia->setConnections(c);
    }
    m_frmInvia->prepareOpening();
    m_frmInvia->run();
}

template <class Window>
void frmMain::showOwnedWindow(QPointer<Window>& window)
{
    if (!window)
        window = new Window(this);
    window->exec();
}

QAction* frmMain::addCommand(QObject* host, const QString& id, const QString& caption)
{
    auto* a = new QAction(caption, host);
    a->setObjectName(id);
    const QString hostName = host->objectName();
    connect(a, &QAction::triggered, this, [this, id, hostName] {
        if (hostName == QLatin1String("DksGrid"))
            DksGrid_CommandClick(id);
        else if (hostName == QLatin1String("DksRicerca"))
            DksRicercaCallCommandClick(id);
        else
            Dks_CommandClick(id);
    });
    connect(a, &QAction::hovered, this, [this, a] {
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        m_stcHelp->setText(t);
    });
    return a;
}

QAction* frmMain::command(const QString& host, const QString& id) const
{
    QObject* h = host == QLatin1String("Dks") ? m_dks : findChild<QObject*>(host);
    return h ? h->findChild<QAction*>(id, Qt::FindDirectChildrenOnly) : nullptr;
}

void frmMain::buildCommands()
{
    // The menu bar is the host "Dks": it holds the window's commands and its
    // menus, so a command id is looked up there before the grid's.
    m_dks = menuBar();
    m_dks->setObjectName(QStringLiteral("Dks"));
    struct Cmd
    {
        const char* id;
        const char* caption;
    };
    auto menu = [this](const char* id, const char* caption, std::initializer_list<Cmd> cmds, QMenu* parentMenu) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(caption))
                              : menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(id));
        m->menuAction()->setObjectName(QString::fromLatin1(id));
        for (const Cmd& c : cmds)
            m->addAction(addCommand(m_dks, QString::fromLatin1(c.id), QString::fromUtf8(c.caption)));
        return m;
    };
    menu("mnuFile", "&File",
         {{"cmdMailingApri", "&Apri Mailing List"},
          {"cmdMailingSalva", "&Salva Mailing List"},
          {"cmdMailingCompact", "Compatta database"},
          {"cmdPcAuth", "Autenticazione PC"},
          {"cmdEsci", "&Esci"}},
         nullptr);
    menu("mnuApp", "&App",
         {{"cmdFileAccount", "Imposta &Account"},
          {"cmdEditor", "Editor Messaggi"},
          {"cmdInvia", "&Invia messaggi"},
          {"cmdHistory", "History"}},
         nullptr);
    QMenu* tools =
        menu("mnuTools", "&Tools",
             {{"cmdMailingImportaDati", "Importa dati..."}, {"cmdMailingEsportaDati", "Esporta dati..."}}, nullptr);
    menu("mnuToolsSubcribe", "Subscribe",
         {{"cmdSubRemImp", "Impostazioni Iscrizione / Cancellazione..."},
          {"cmdCheckAutomation", "Verifica iscrizioni / cancellazioni"}},
         tools);
    menu("mnuToolsBounce", "Bounce",
         {{"mnuBounceImp", "Impostazioni Bounce..."}, {"mnuBounceVerify", "Verifica Bounce"}}, tools);
    menu("mnuToolsBlockList", "Block List",
         {{"cmdBlockListImp", "Importa block list"},
          {"cmdBlockListExp", "Esporta block list"},
          {"cmdBlockListPulisci", "Pulisci il database dai contatti presenti in block list"}},
         tools);
    tools->addAction(addCommand(m_dks, QStringLiteral("cmdMailingDelFromTxt"),
                                QStringLiteral("Elimina destinatari da file di testo")));
    menu("mnuSMS", "&SMS",
         {{"cmdSmsAccount", "Imposta Account SMS"},
          {"cmdSmsSend", "Invia SMS"},
          {"cmdSmsHistory", "Cronologia e pianificazione"}},
         nullptr);
    QMenu* view = menu("mnuView", "&View",
                       {{"cmdViewToolbar", "Visualizza barra degli strumenti"},
                        {"cmdViewGruppi", "Visualizza riquadro Gruppi"},
                        {"cmdViewDest", "Visualizza riquadro Destinatario"}},
                       nullptr);
    for (QAction* a : view->actions())
        a->setCheckable(true);
    QMenu* lang = menu("mnuLingua", "&Language",
                       {{"cmdLangITA", "Italiano"},
                        {"cmdLangENG", "English"},
                        {"cmdLangESP", "Español"},
                        {"cmdLangBRA", "Brasil"},
                        {"cmdLangRUS", "Russo"},
                        {"cmdLangCIN", "Cinese"}},
                       nullptr);
    for (QAction* a : lang->actions())
        a->setCheckable(true);
    menu("mnuHelp", "&Help",
         {{"cmdHelpHomePage", "Visita la &home page di Postmire"},
          {"cmdHelpInviaMail", "Invia una &email a Postmire"},
          {"cmdHelpGuideVideo", "Guide e Video"},
          {"cmdCheckUpdate", "Controlla aggiornamenti..."},
          {"cmdHelpInfoSu", "&Info su..."}},
         nullptr);
    // Defined but on no bar.
    for (const Cmd& c : {Cmd{"cmdHelpManual", "Manuale"}, Cmd{"cmdPopMailingUserDel", "Elimina destinatario"},
                         Cmd{"cmdPopMailingUserDelAll", "Elimina tutti i destinatari trovati"},
                         Cmd{"cmdMailingBlockFromTxt", "Block list da file di testo"}})
        addCommand(m_dks, QString::fromLatin1(c.id), QString::fromUtf8(c.caption));
    for (const char* id : {"mnuMailing", "Popup1"}) {
        auto* m = new QMenu(menuBar());
        m->setObjectName(QString::fromLatin1(id));
    }
    findChild<QMenu*>(QStringLiteral("mnuMailing"))->setTitle(QStringLiteral("&Mailing"));

    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    for (const char* id :
         {"cmdFileAccount", "cmdEditor", "cmdInvia", "cmdHistory", "cmdMailingImportaDati", "cmdMailingEsportaDati"})
        m_toolbar->addAction(command(QStringLiteral("Dks"), QString::fromLatin1(id)));
    m_toolbar->addAction(addCommand(m_dks, QStringLiteral("cmdRefreshAutomation"),
                                    QStringLiteral("Refresh Subscribe/Remove and Bounce Messages")));
    m_toolbar->addAction(addCommand(m_dks, QStringLiteral("cmdCerca"), QStringLiteral("Search")));
    m_toolbar->addAction(addCommand(m_dks, QStringLiteral("cmdBlockList"), QStringLiteral("Block List")));
    for (const char* id : {"cmdSmsAccount", "cmdSmsSend", "cmdSmsHistory"})
        m_toolbar->addAction(command(QStringLiteral("Dks"), QString::fromLatin1(id)));

    // Commands whose windows are not part of the program yet stay off.
    for (const char* id : {"cmdPcAuth", "cmdHistory", "cmdMailingImportaDati", "cmdBlockListImp", "cmdBlockListExp",
                           "cmdBlockListPulisci", "cmdSmsAccount", "cmdSmsSend", "cmdSmsHistory", "cmdHelpManual"})
        command(QStringLiteral("Dks"), QString::fromLatin1(id))->setEnabled(false);

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_stcHelp = label("stcHelp", QStringLiteral("Pronto..."));
    m_stcDatabase = label("stcDatabase", QStringLiteral("Database: "));
    m_stcData = label("stcData", QString());
    m_totals = label("lblTotali", QString());
    // The mailbox checks' pane holds the two progress bars of the status bar.
    m_mailboxPane = new MailboxProgressPane(this);
    m_prgStatus = m_mailboxPane->prgStatus;
    m_prgStatus2 = m_mailboxPane->prgStatus2;
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(m_stcHelp, 1);
    statusBar()->addWidget(m_stcDatabase, 2);
    statusBar()->addPermanentWidget(m_totals);
    statusBar()->addPermanentWidget(m_mailboxPane);
    m_mailboxChecks = new MailboxChecks(*this, *m_mailboxPane);
    statusBar()->addPermanentWidget(m_stcData);
    // A highlighted menu shows its caption in the help pane, as a command does.
    auto showCaption = [this](QAction* a) {
        if (!a || !a->menu())
            return;
        QString t = a->menu()->title();
        t.remove(QLatin1Char('&'));
        m_stcHelp->setText(t);
    };
    connect(menuBar(), &QMenuBar::hovered, this, showCaption);
    for (QMenu* m : m_dks->findChildren<QMenu*>()) {
        QAction* a = m->menuAction();
        connect(a, &QAction::hovered, this, [showCaption, a] { showCaption(a); });
    }

    m_dckGruppi = new QDockWidget(QStringLiteral("Gruppi mailing"), this);
    m_dckGruppi->setObjectName(QStringLiteral("dckGruppi"));
    m_dckGruppi->setWidget(new QWidget(m_dckGruppi));
    addDockWidget(Qt::LeftDockWidgetArea, m_dckGruppi);
    m_dckDest = new QDockWidget(QStringLiteral("Destinatario"), this);
    m_dckDest->setObjectName(QStringLiteral("dckDest"));
    m_dckDest->setWidget(new QWidget(m_dckDest));
    addDockWidget(Qt::RightDockWidgetArea, m_dckDest);
    for (QDockWidget* d : {m_dckGruppi, m_dckDest})
        connect(d, &QDockWidget::visibilityChanged, this, [this] { ControllaViewDockAndCommandBars(); });
    connect(m_toolbar, &QToolBar::visibilityChanged, this, [this] { ControllaViewDockAndCommandBars(); });
}

void frmMain::buildCentre()
{
    m_centre = new QStackedWidget(this);
    m_centre->setObjectName(QStringLiteral("picClient"));
    setCentralWidget(m_centre);
    m_gridPane = new RecipientGridPane(*this, m_centre);
    m_searchPane = new SearchPane(*this, *m_gridPane, m_centre);
    m_centre->addWidget(m_gridPane);
    m_centre->addWidget(m_searchPane);
    connect(m_gridPane, &RecipientGridPane::hint, m_stcHelp, &QLabel::setText);
    connect(m_searchPane, &SearchPane::hint, m_stcHelp, &QLabel::setText);
    connect(m_gridPane, &RecipientGridPane::columnRenamed, this, &frmMain::columnRenamed);
}

void frmMain::setGroupsWindow(QWidget* w)
{
    m_dckGruppi->setWidget(w);
}

void frmMain::setRecipientEditor(QWidget* w)
{
    m_dckDest->setWidget(w);
}

void frmMain::setGroupsLayoutIO(std::function<QByteArray()> save, std::function<void(const QByteArray&)> restore)
{
    m_saveGroupsLayout = std::move(save);
    m_restoreGroupsLayout = std::move(restore);
}

QString frmMain::layoutFile(const QString& name)
{
    return platform::Paths::settingsFolder() + name;
}

QString frmMain::gridLayoutFile() const
{
    QString folder = ctx().PATH_FILEIMP;
    if (folder.isEmpty())
        folder = platform::Paths::dataFolder();
    return platform::Paths::withSlash(folder) + QString::fromLatin1(GridLayout::FileName);
}

QString frmMain::rootFolderName() const
{
    return m_rootName;
}

void frmMain::reportError(const QString& routine, const QString& text)
{
    QApplication::restoreOverrideCursor();
    bError::Log_Write(routine, QStringLiteral("0"), 0, text);
    bMessage::ShowError(QStringLiteral("frmMain"), routine, 0, 0, text);
}

// ---------------------------------------------------------------- grid pane

RecipientGridModel* frmMain::gridModel() const
{
    return m_gridPane->model();
}

RecipientGridModel* frmMain::searchModel() const
{
    return m_searchPane->model();
}

const FilterBar& frmMain::filterBar() const
{
    return m_gridPane->filterBar();
}

FilterBar& frmMain::filterBar()
{
    return m_gridPane->filterBar();
}

qint64 frmMain::IdDragUser() const
{
    return m_gridPane->IdDragUser();
}

void frmMain::loadRecipient(qint64 id)
{
    if (m_loadRecipient)
        m_loadRecipient(id);
}

void frmMain::reloadTree()
{
    if (m_treeReloader)
        m_treeReloader();
}

void frmMain::applyGridLayout()
{
    m_gridPane->applyGridLayout();
    m_searchPane->setColumns(m_gridPane->model()->columns());
}

void frmMain::RinominaNomiColonna()
{
    m_gridPane->RinominaNomiColonna();
    m_searchPane->RinominaNomiColonna();
}

void frmMain::ResizeFiltro()
{
    m_gridPane->ResizeFiltro();
}

void frmMain::GrdFilter_AfterEdit()
{
    m_gridPane->GrdFilter_AfterEdit();
}

void frmMain::CaricaDatiUser()
{
    if (m_loadRecipient)
        m_gridPane->CaricaDatiUser();
}

void frmMain::CaricaDatiUserSearch()
{
    if (m_loadRecipient)
        m_searchPane->CaricaDatiUserSearch();
}

void frmMain::OpenFolder(const QString& nodeKey, const QString& plainName)
{
    m_nodeKey = nodeKey;
    m_nodeName = plainName;
    m_gridPane->setCommandStates(CommandEnabling::gridAll(false));
    CambiaLabelGruppo(plainName);
    switch (FolderKey::kind(nodeKey)) {
    case FolderKey::Kind::Bin:
        CambiaDescrGruppo(bVAR::GrpCestinoDesc);
        break;
    case FolderKey::Kind::Subscriptions:
        CambiaDescrGruppo(bVAR::GrpSubscribeDesc);
        break;
    case FolderKey::Kind::BlockList:
        CambiaDescrGruppo(bVAR::GrpBlockListDesc);
        break;
    case FolderKey::Kind::Search:
        CambiaDescrRicerche(bVAR::GrpRicercheDesc);
        break;
    default:
        break;
    }
    Dks_ClientResizePublic();
    if (FolderKey::kind(nodeKey) == FolderKey::Kind::Search) {
        if (ctx().TOT_RICERCA > 0)
            EseguiRicerca();
        m_searchPane->ControllaPulsantiRicerca();
        UpdateDestInStatus();
        emit folderShown(nodeKey);
        return;
    }
    applyGridLayout();
    m_gridPane->showFolder(FolderKey::folderNumber(nodeKey));
    UpdateDestInStatus();
    RinominaNomiColonna();
    m_gridPane->ResizeFiltro();
    m_gridPane->ControllaPulsantiMailing();
    emit folderShown(nodeKey);
}

void frmMain::requeryGrid()
{
    if (FolderKey::kind(m_nodeKey) == FolderKey::Kind::Search)
        return m_searchPane->rerun();
    // The grid keeps its current row (or the one that now stands there).
    m_gridPane->requery(qMax(m_gridPane->gridRow(), 0));
}

void frmMain::recount()
{
    UpdateDestInStatus();
}

void frmMain::rerunSearch()
{
    EseguiRicerca();
}

QList<qint64> frmMain::foundIds() const
{
    QList<qint64> ids;
    try {
        QSqlQuery q = platform::Database::exec(
            listDb(), QStringLiteral("SELECT id FROM tb_destinatari WHERE id_grp >= 0") + ctx().FILTRO_RICERCA,
            ctx().FILTRO_RICERCA_VALUES);
        while (q.next())
            ids << q.value(0).toLongLong();
    } catch (const platform::DatabaseError&) {
        ids.clear();
    }
    return ids;
}

void frmMain::UpdateDestInStatus()
{
    try {
        const RecipientCounters::Counts c = RecipientCounters::statusTotals(listDb());
        ctx().TOT_DEST = c.total;
        ctx().TOT_SEL = c.selected;
        m_totals->setText(bVAR::stcTotalDest + RecipientCounters::formatCount(c.total) + QStringLiteral("   ") +
                          bVAR::stcTotalSel + RecipientCounters::formatCount(c.selected));
        emit countsChanged(c.total, c.selected);
    } catch (const platform::DatabaseError& e) {
        bMessage::ShowApplicationError(QStringLiteral("bFunctions.UpdateDestInStatus()"), 1, e.text());
    }
}

void frmMain::CambiaLabelGruppo(const QString& NomeGruppo)
{
    m_gridPane->CambiaLabelGruppo(NomeGruppo);
}

void frmMain::CambiaDescrGruppo(const QString& DescrGruppo)
{
    m_gridPane->CambiaDescrGruppo(DescrGruppo);
}

void frmMain::CambiaDescrRicerche(const QString& text)
{
    m_searchPane->CambiaDescrRicerche(text);
}

void frmMain::CambiaLabelRicerche(const QString& text)
{
    m_searchPane->CambiaLabelRicerche(text);
}

void frmMain::Dks_ClientResizePublic()
{
    const FolderKey::Kind k = FolderKey::kind(m_nodeKey);
    if (k == FolderKey::Kind::Search) {
        m_centre->setCurrentWidget(m_searchPane);
        return;
    }
    m_centre->setCurrentWidget(m_gridPane);
    m_gridPane->showHeadBand(k == FolderKey::Kind::Bin || k == FolderKey::Kind::Subscriptions ||
                             k == FolderKey::Kind::BlockList);
}

void frmMain::ControllaViewDockAndCommandBars()
{
    if (!m_dks)
        return;
    command(QStringLiteral("Dks"), QStringLiteral("cmdViewToolbar"))->setChecked(m_toolbar->isVisibleTo(this));
    command(QStringLiteral("Dks"), QStringLiteral("cmdViewGruppi"))->setChecked(m_dckGruppi->isVisibleTo(this));
    command(QStringLiteral("Dks"), QStringLiteral("cmdViewDest"))->setChecked(m_dckDest->isVisibleTo(this));
}

// ---------------------------------------------------------------- dispatch of the panes

void frmMain::DksGrid_CommandClick(const QString& id)
{
    m_gridPane->DksGrid_CommandClick(id);
}

void frmMain::runLongCommand(const std::function<void()>& work)
{
    // Nothing may close or replace the list connection meanwhile.
    m_busy = true;
    QList<QAction*> off;
    for (const QString& id : CommandEnabling::connectionCommands()) {
        if (QAction* a = command(QStringLiteral("Dks"), id); a && a->isEnabled()) {
            a->setEnabled(false);
            off << a;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        for (QAction* a : off)
            a->setEnabled(true);
        m_busy = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    for (QAction* a : off)
        a->setEnabled(true);
    m_busy = false;
}

void frmMain::DksRicercaCallCommandClick(const QString& NomeComando)
{
    m_searchPane->DksRicercaCallCommandClick(NomeComando);
}

void frmMain::AzzeraFiltroRicerca()
{
    m_searchPane->AzzeraFiltroRicerca();
}

void frmMain::EseguiRicerca()
{
    m_searchPane->EseguiRicerca();
}

// ---------------------------------------------------------------- window commands

void frmMain::Dks_CommandClick(const QString& id)
{
    auto startProgram = [this](const QString& binary, const QStringList& args) {
        platform::ProcessLauncher launcher;
        QString error;
        if (!launcher.startDetached(platform::ProcessLauncher::programPath(binary), args, &error))
            reportError(QStringLiteral("Dks_CommandClick()"), error);
    };
    if (const auto it = m_registered.constFind(id); it != m_registered.constEnd()) {
        if (it.value())
            it.value()();
    } else if (id == QLatin1String("cmdInvia")) {
        openSendWindow();
    } else if (id == QLatin1String("cmdMailingEsportaDati")) {
        showOwnedWindow(m_frmExpDati);
    } else if (id == QLatin1String("cmdMailingDelFromTxt")) {
        showOwnedWindow(m_frmDelFromTxt);
        requeryGrid();
        recount();
    } else if (id == QLatin1String("cmdMailingBlockFromTxt")) {
        showOwnedWindow(m_frmBlockFromTxt);
        requeryGrid();
        recount();
        if (ctx().views.groups)
            ctx().views.groups->refreshBlockListLabel();
    } else if (id == QLatin1String("cmdMailingSalva")) {
        SaveList();
    } else if (id == QLatin1String("cmdMailingApri")) {
        QAction* a = command(QStringLiteral("Dks"), id);
        QString title = a->text();
        title.remove(QLatin1Char('&'));
        ctx().RISPOSTA_APRI_MAILING = false;
        bMessage::ShowMessageYesNo(QStringLiteral("ApriMailing"), title, bVAR::Attenzione, bVAR::msgApriDbMailing,
                                   QStringLiteral("Postmire"), 1, 6);
        if (ctx().RISPOSTA_APRI_MAILING)
            OpenList();
    } else if (id == QLatin1String("cmdMailingCompact")) {
        CompactList();
    } else if (id == QLatin1String("cmdEsci")) {
        ChiudiProgramma(true);
    } else if (id == QLatin1String("cmdFileAccount")) {
        startProgram(QStringLiteral("ledgeron"), {QStringLiteral("0")});
    } else if (id == QLatin1String("cmdSubRemImp")) {
        startProgram(QStringLiteral("ledgeron"), {QStringLiteral("1")});
    } else if (id == QLatin1String("mnuBounceImp")) {
        startProgram(QStringLiteral("ledgeron"), {QStringLiteral("2")});
    } else if (id == QLatin1String("cmdEditor")) {
        startProgram(QStringLiteral("quillet"), {});
    } else if (id == QLatin1String("cmdCheckAutomation")) {
        m_mailboxChecks->runner()->ControllaSubscribe();
    } else if (id == QLatin1String("mnuBounceVerify")) {
        m_mailboxChecks->runner()->ControllaBounce();
    } else if (id == QLatin1String("cmdRefreshAutomation")) {
        m_mailboxChecks->runner()->ControllaTutto();
    } else if (id == QLatin1String("cmdHelpInfoSu")) {
        frmInfoSu::Options about;
        about.versionMajor = 4;
        about.versionMinor = 8;
        frmInfoSu::showAbout(this, about);
    } else if (id == QLatin1String("cmdHelpHomePage") || id == QLatin1String("cmdHelpGuideVideo")) {
        // The language chosen in this run already counts: the file is read anew.
        const QString code = bFunctions::SiglaLingua();
        QString site = platform::ServersIni::host(QStringLiteral("Help") + code);
        if (site.isEmpty())
            site = platform::ServersIni::host(QStringLiteral("Help"));
        const QString page = LanguageChoice::helpPage(code, id == QLatin1String("cmdHelpGuideVideo"), site);
        if (!page.isEmpty())
            bFunctions::Navigate(this, page);
        else if (!LanguageChoice::helpPage(code, false, QStringLiteral("x")).isEmpty())
            notConfigured(platform::ServersIni::filePath());
    } else if (id == QLatin1String("cmdHelpInviaMail")) {
        const QString address = platform::AppSettings::value(QStringLiteral("SupportEmail")).toString().trimmed();
        if (address.isEmpty())
            notConfigured(platform::AppSettings::filePath());
        else
            bFunctions::Navigate(this, QStringLiteral("mailto:") + address);
    } else if (id == QLatin1String("cmdCheckUpdate")) {
        frmUpdate::cmdCheckUpdate(this);
    } else if (id == QLatin1String("cmdCerca")) {
        openFolder(QStringLiteral("T0"), bVAR::GrpRicerche, true);
    } else if (id == QLatin1String("cmdBlockList")) {
        openFolder(QStringLiteral("B0"), bVAR::GrpBlockList, true);
    } else if (id.startsWith(QLatin1String("cmdLang"))) {
        SelectLanguage(id.mid(7));
    } else if (id == QLatin1String("cmdViewGruppi")) {
        m_dckGruppi->setVisible(!m_dckGruppi->isVisibleTo(this));
    } else if (id == QLatin1String("cmdViewDest")) {
        m_dckDest->setVisible(!m_dckDest->isVisibleTo(this));
    } else if (id == QLatin1String("cmdViewToolbar")) {
        m_toolbar->setVisible(!m_toolbar->isVisibleTo(this));
    }
    ControllaViewDockAndCommandBars();
}

void frmMain::notConfigured(const QString& settingsFile)
{
    bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione,
                          ownText(QStringLiteral("NonConfigurato"), QStringLiteral("Indirizzo non configurato: ")) +
                              settingsFile,
                          QStringLiteral("Postmire"), 1, 6);
}

void frmMain::SelectLanguage(const QString& code)
{
    // The choice counts from the next start: the ticks stay as they were
    // (a checkable entry ticks itself when chosen; that is undone here).
    applyLanguageTick();
    QString error;
    if (!LanguageChoice::SelectLanguage(code, platform::Paths::settingsFolder(), &error))
        return reportError(QStringLiteral("SelectLanguage()"), error);
    bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::ChangeLang01, QStringLiteral("Postmire"), 3, 6);
}

void frmMain::applyLanguageTick()
{
    for (const QString& code : LanguageChoice::codes()) {
        if (QAction* a = command(QStringLiteral("Dks"), QStringLiteral("cmdLang") + code))
            a->setChecked(code == m_tickedLanguage);
    }
}

void frmMain::CheckLanguage()
{
    QString ticked;
    QString error;
    const bool ok = LanguageChoice::CheckLanguage(platform::Paths::settingsFolder(), &ticked, &error);
    m_tickedLanguage = ticked;
    applyLanguageTick();
    if (ok)
        return;
    // Before the first choice there is no file yet: nothing to tell.
    const QString file =
        QDir(platform::Paths::settingsFolder()).filePath(QString::fromLatin1(LanguageChoice::FileName));
    if (QFileInfo::exists(file))
        reportError(QStringLiteral("CheckLanguage()"), error);
    else
        bError::Log_Write(QStringLiteral("CheckLanguage"), QStringLiteral("2"), 0, error);
}

double frmMain::GetSizeDatabaseMb()
{
    const double mb = ListFileCommands::sizeMb(ctx().PATH_DATABASE);
    if (mb >= 0)
        return mb;
    reportError(QStringLiteral("GetSizeDatabaseMb()"),
                QStringLiteral("%1: the file does not exist").arg(ctx().PATH_DATABASE));
    return 0;
}

void frmMain::VisualizzaDatabaseInStatus()
{
    m_stcDatabase->setText(ListFileCommands::statusText(ctx().PATH_DATABASE, GetSizeDatabaseMb()));
}

void frmMain::OpenList(const QString& chosenPath)
{
    QString path = chosenPath;
    if (path.isEmpty())
        path = QFileDialog::getOpenFileName(this, bVAR::MailingOpen, QString(), QStringLiteral("*.mdb (*.mdb)"));
    if (!path.isEmpty() && !m_busy) {
        QString error;
        ListFileCommands::Format format = ListFileCommands::Format::Ok;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = ListFileCommands::openList(
            path, QString::fromLatin1(PostmireContext::CONN_DATA),
            [](const QSqlDatabase& db) { ListDatabaseSchema::AggiornoDatabaseVer406(db); }, &error, &format);
        QApplication::restoreOverrideCursor();
        if (!ok && format != ListFileCommands::Format::Ok) {
            bMessage::ShowMessage(bVAR::FormatoFileErrato, bVAR::Attenzione, bVAR::FormatoFileMessaggioErrato,
                                  QStringLiteral("Postmire"), 1, 6);
            return;
        }
        if (!ok)
            return reportError(QStringLiteral("OpenList()"), error);
        ctx().PATH_DATABASE = path;
        const QString pathFile = platform::Paths::withSlash(ctx().PATH_FILEIMP.isEmpty() ? platform::Paths::dataFolder()
                                                                                         : ctx().PATH_FILEIMP) +
                                 QStringLiteral("pathDBase.dll");
        if (!ListFileCommands::writePathFile(pathFile, path, &error))
            reportError(QStringLiteral("OpenList()"), error);
        // The filter bar starts empty on the list just opened; a cancelled
        // choice keeps it.
        m_gridPane->filterBar().clear();
        ctx().FILTRO_GRIGLIA.clear();
        ctx().FILTRO_GRIGLIA_VALUES.clear();
    }
    if (m_treeReloader)
        m_treeReloader();
    openFolder(QStringLiteral("K0"), rootFolderName(), false);
    VisualizzaDatabaseInStatus();
}

void frmMain::SaveList(const QString& chosenPath)
{
    QString path = chosenPath;
    if (path.isEmpty())
        path =
            QFileDialog::getSaveFileName(this, bVAR::MailingSalva, QString(), QStringLiteral("Database *.mdb (*.mdb)"));
    if (path.isEmpty())
        return;
    QString error;
    bool ok = false;
    runLongCommand([&] { ok = ListFileCommands::saveCompactedCopy(listDb(), ctx().PATH_DATABASE, path, &error); });
    if (!ok)
        reportError(QStringLiteral("SaveList()"), error);
}

void frmMain::CompactList()
{
    QString error;
    bool ok = false;
    m_gridPane->model()->clear();
    runLongCommand([&] {
        ok = ListFileCommands::compact(QString::fromLatin1(PostmireContext::CONN_DATA), ctx().PATH_DATABASE, &error);
    });
    if (m_treeReloader)
        m_treeReloader();
    openFolder(QStringLiteral("K0"), rootFolderName(), true);
    VisualizzaDatabaseInStatus();
    if (!ok)
        return reportError(QStringLiteral("Dks_CommandClick()"), error);
    bMessage::ShowMessage(bVAR::MsgCompactTitolo, bVAR::MsgCompactTitolo,
                          bVAR::MsgCompactTesto + QLatin1Char(' ') + QLocale().toString(GetSizeDatabaseMb(), 'f', 3) +
                              QStringLiteral(" Mb."),
                          QStringLiteral("Postmire"), 3, 6);
}

// ---------------------------------------------------------------- load and shut-down

void frmMain::Form_Load()
{
    bError::Log_WriteFree(QStringLiteral("FormOnTop frmSplash... "));
    m_gridPane->model()->clear();
    RinominaNomiColonna();
    bError::Log_WriteFree(QStringLiteral("Carico il layout... "));
    QFile main(layoutFile(QStringLiteral("LayoutMain.dll")));
    if (main.open(QIODevice::ReadOnly))
        restoreState(main.readAll());
    QFile grid(layoutFile(QStringLiteral("LayoutGrid.dll")));
    if (grid.open(QIODevice::ReadOnly))
        m_gridPane->host()->restoreState(grid.readAll());
    VisualizzaDatabaseInStatus();
    bError::Log_WriteFree(QStringLiteral("Carico il linguaggio... "));
    bLANG::CaricaLingua();
    bError::Log_WriteFree(QStringLiteral("CheckLanguage... "));
    CheckLanguage();
    bError::Log_WriteFree(QStringLiteral("CaricaNomiCampi... "));
    FieldNames::CaricaNomiCampi(
        platform::Paths::withSlash(ctx().PATH_FILEIMP.isEmpty() ? platform::Paths::dataFolder() : ctx().PATH_FILEIMP) +
        QLatin1String(FieldNames::FileName));
    // The groups pane and the recipient editor load here (the tree opens
    // its first folder) and dock themselves.
    if (paneBuilder())
        paneBuilder()(*this);
    bError::Log_WriteFree(QStringLiteral("Dock... "));
    if (m_restoreGroupsLayout) {
        QFile groups(layoutFile(QStringLiteral("LayoutGruppi.dll")));
        if (groups.open(QIODevice::ReadOnly))
            m_restoreGroupsLayout(groups.readAll());
    }
    bError::Log_WriteFree(QStringLiteral("LeggiIMP Me... "));
    bImpostazioni::LeggiIMP(this);
    ControllaViewDockAndCommandBars();
    bError::Log_WriteFree(QStringLiteral("Clicco sul primo destinatario... "));
    bError::Log_WriteFree(QStringLiteral("UpdateDestInAllGruppi... "));
    bError::Log_WriteFree(QStringLiteral("UpdateLabelIscrizioni... "));
    AzzeraFiltroRicerca();
    openFolder(QStringLiteral("K0"), rootFolderName(), false);
    m_loaded = true;
    bError::Log_WriteFree(QStringLiteral("### FORM MAIN CARICATO - Applicazione Ready... ### "));
}

void frmMain::ChiudiProgramma(bool save)
{
    if (save) {
        const QList<QPair<QString, QByteArray>> layouts = {
            {QStringLiteral("LayoutMain.dll"), saveState()},
            {QStringLiteral("LayoutGrid.dll"), m_gridPane->host()->saveState()},
            {QStringLiteral("LayoutGruppi.dll"), m_saveGroupsLayout ? m_saveGroupsLayout() : QByteArray()}};
        QDir().mkpath(platform::Paths::settingsFolder());
        for (const auto& l : layouts) {
            if (l.first == QLatin1String("LayoutGruppi.dll") && !m_saveGroupsLayout)
                continue;
            QFile f(layoutFile(l.first));
            if (!f.open(QIODevice::WriteOnly) || f.write(l.second) != l.second.size()) {
                reportError(QStringLiteral("ChiudiProgramma()"),
                            QStringLiteral("%1: %2").arg(f.fileName(), f.errorString()));
                return;
            }
        }
        // A placement that cannot be written keeps the program running.
        if (!bImpostazioni::ScriviIMP(this))
            return;
    }
    bError::Log_End();
    m_gridPane->model()->clear();
    m_searchPane->model()->clear();
    // Windows that keep handles of the connections let them go first, so
    // each connection is closed for good rather than left in use.
    emit connectionsClosing();
    delete m_frmInvia.data();
    for (const char* name :
         {PostmireContext::CONN_HISTORYSTATS, PostmireContext::CONN_DATA, PostmireContext::CONN_ACCOUNT,
          PostmireContext::CONN_ACCSMS, PostmireContext::CONN_HISTORYSMS})
        platform::Database::close(QString::fromLatin1(name));
    if (m_quit)
        m_quit();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    ChiudiProgramma(true);
}

// ---------------------------------------------------------------- list in use

MailboxRunner* frmMain::currentMailboxRunner() const
{
    return m_mailboxChecks->current();
}

void frmMain::setListInUse(bool inUse)
{
    m_busy = inUse;
    for (const QString& id : CommandEnabling::connectionCommands()) {
        if (QAction* a = command(QStringLiteral("Dks"), id))
            a->setEnabled(!inUse);
    }
}
