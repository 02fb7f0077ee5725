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
#include "main/listwindow/ui/ListDelegate.h"
#include "main/listwindow/ui/MailboxProgressPane.h"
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

constexpr int TwipsPerPixel = 15;

PostmireContext& ctx()
{
    return PostmireContext::instance();
}

QSqlDatabase listDb()
{
    return PostmireContext::connection(PostmireContext::CONN_DATA);
}

// The caption string of a grid column key (empty for keys without one).
QString captionName(const QString& key)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        const char* pairs[][2] = {{"sel", "xxxSend"},      {"email", "xxxEmail"},    {"rgs", "xxxRagioneSociale"},
                                  {"piva", "xxxPIva"},     {"cog", "xxxCognome"},    {"nom", "xxxNome"},
                                  {"codfis", "xxxCodFis"}, {"ind", "xxxIndirizzo"},  {"cap", "xxxCAP"},
                                  {"loc", "xxxLocalita"},  {"prov", "xxxProvincia"}, {"tel", "xxxTelefono"},
                                  {"fax", "xxxFax"},       {"cell", "xxxCellulare"}};
        for (auto& p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        for (int i = 1; i <= 9; ++i)
            h.insert(QStringLiteral("campo%1").arg(i), QStringLiteral("xxxCampo%1").arg(i));
        for (int i = 1; i <= 3; ++i) {
            h.insert(QStringLiteral("data%1").arg(i), QStringLiteral("xxxData%1").arg(i));
            h.insert(QStringLiteral("ora%1").arg(i), QStringLiteral("xxxOra%1").arg(i));
        }
        return h;
    }();
    return names.value(key);
}

QString captionOf(const QString& key)
{
    const QString n = captionName(key);
    const QString* s = n.isEmpty() ? nullptr : bVAR::byName(n);
    return s ? *s : QString();
}

// The 29 searchable fields in the order of the field list.
QStringList searchColumns()
{
    QStringList l = {QStringLiteral("sel"), QStringLiteral("email"), QStringLiteral("rgs"),    QStringLiteral("piva"),
                     QStringLiteral("cog"), QStringLiteral("nom"),   QStringLiteral("codfis"), QStringLiteral("ind"),
                     QStringLiteral("cap"), QStringLiteral("loc"),   QStringLiteral("prov"),   QStringLiteral("tel"),
                     QStringLiteral("fax"), QStringLiteral("cell")};
    for (const QString& f : ListColumns::fields()) {
        if (ListColumns::isFreeField(f))
            l << f;
    }
    return l;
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
        QObject* h = host == QLatin1String("Dks") ? m_dks : m_dksGrid;
        for (QAction* a : h->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!a->objectName().isEmpty())
                a->setText(ownText(host + QLatin1Char('.') + a->objectName(), a->text()));
        }
        for (QMenu* m : h->findChildren<QMenu*>()) {
            if (!m->objectName().isEmpty())
                m->setTitle(ownText(host + QLatin1Char('.') + m->objectName(), m->title()));
        }
    }
    m_lblRicercheTitolo->setText(ownText(QStringLiteral("lblRicercheTitolo"), m_lblRicercheTitolo->text()));
    m_grdFilter->setToolTip(ownText(QStringLiteral("GrdFilter.ToolTip"), m_grdFilter->toolTip()));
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
    resize(10800 / TwipsPerPixel, 7530 / TwipsPerPixel);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    m_quit = [] { QCoreApplication::exit(0); };
    m_model = new RecipientGridModel(this);
    m_model->setObjectName(QStringLiteral("Adodc"));
    m_model->setConnectionName(QString::fromLatin1(PostmireContext::CONN_DATA));
    m_searchModel = new RecipientGridModel(this);
    m_searchModel->setConnectionName(QString::fromLatin1(PostmireContext::CONN_DATA));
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
    buildGridPanel();
    buildSearchPanel();
    m_centre->addWidget(m_picHead);
    m_centre->addWidget(m_picRicerca);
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

// ---------------------------------------------------------------- grid panel

void frmMain::buildGridPanel()
{
    m_picHead = new QWidget(this);
    m_picHead->setObjectName(QStringLiteral("PicHead"));
    auto* v = new QVBoxLayout(m_picHead);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_rctHead = new QFrame(m_picHead);
    m_rctHead->setObjectName(QStringLiteral("rctHead"));
    m_rctHead->setFixedHeight(66);
    m_rctHead->setStyleSheet(QStringLiteral("#rctHead { background: #E0E0E0; border-bottom: 1px solid #C0C0C0; }"));
    auto* hv = new QVBoxLayout(m_rctHead);
    hv->setContentsMargins(5, 0, 5, 0);
    m_lblHeadTitolo = new QLabel(QStringLiteral("Head"), m_rctHead);
    m_lblHeadTitolo->setObjectName(QStringLiteral("lblHeadTitolo"));
    QFont bold = m_lblHeadTitolo->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    m_lblHeadTitolo->setFont(bold);
    m_lblHeadDescr = new QLabel(QStringLiteral("Descrizione Head"), m_rctHead);
    m_lblHeadDescr->setObjectName(QStringLiteral("lblHeadDescr"));
    m_lblHeadDescr->setWordWrap(true);
    hv->addWidget(m_lblHeadTitolo);
    hv->addWidget(m_lblHeadDescr, 1);
    v->addWidget(m_rctHead);

    m_dksGrid = new QMainWindow(m_picHead, Qt::Widget);
    m_dksGrid->setObjectName(QStringLiteral("DksGrid"));
    v->addWidget(m_dksGrid, 1);
    auto* tool = new QToolBar(QStringLiteral("Tool User"), m_dksGrid);
    tool->setObjectName(QStringLiteral("ToolUser"));
    m_dksGrid->addToolBar(tool);
    struct Cmd
    {
        const char* id;
        const char* caption;
    };
    const Cmd gridCmds[] = {{"cmdPopMailingUserNew", "Nuovo destinatario in questa cartella"},
                            {"cmdPopMailingUserDuplica", "Duplica destinatario"},
                            {"cmdPopMailingUserDel", "Elimina destinatario"},
                            {"cmdUndoUser", "Ripristina"},
                            {"cmdUndoSel", ""},
                            {"cmdPopMailingSelAllGRP", "Seleziona tutti i destinatari della cartella"},
                            {"cmdPopMailingSelNotGRP", "Deseleziona tutti i destinatari della cartella"},
                            {"cmdPopMailingSvuotaCartella", "Svuota cartella"},
                            {"cmdPopMailingDelAllSel", "Elimina destinatari selezionati in questo gruppo"},
                            {"cmdMoveToBlockList", "Sposta in block list"},
                            {"cmdMoveToBlockListAllSel", "Sposta in block list tutti i selezionati"},
                            {"cmdFilterClear", "Cancella il filtro"},
                            {"cmdPopHeadRename", "Rinomina colonna"}};
    m_popMailingGrd = new QMenu(m_dksGrid);
    m_popMailingGrd->setObjectName(QStringLiteral("popMailingGrd"));
    m_popMailingGrdHeader = new QMenu(m_dksGrid);
    m_popMailingGrdHeader->setObjectName(QStringLiteral("popMailingGrdHeader"));
    for (const Cmd& c : gridCmds) {
        QAction* a = addCommand(m_dksGrid, QString::fromLatin1(c.id), QString::fromUtf8(c.caption));
        const QString id = a->objectName();
        if (id == QLatin1String("cmdPopHeadRename")) {
            m_popMailingGrdHeader->addAction(a);
            continue;
        }
        if (id != QLatin1String("cmdUndoSel"))
            tool->addAction(a);
        if (id != QLatin1String("cmdFilterClear"))
            m_popMailingGrd->addAction(a);
    }

    auto* picGrd = new QWidget(m_dksGrid);
    picGrd->setObjectName(QStringLiteral("picGrd"));
    m_dksGrid->setCentralWidget(picGrd);
    auto* gv = new QVBoxLayout(picGrd);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->setSpacing(0);
    m_grdFilter = new QTableWidget(1, 0, picGrd);
    m_grdFilter->setObjectName(QStringLiteral("GrdFilter"));
    m_grdFilter->horizontalHeader()->setVisible(false);
    m_grdFilter->verticalHeader()->setVisible(true);
    m_grdFilter->setVerticalHeaderLabels({QStringLiteral("\u2315")});
    m_grdFilter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdFilter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdFilter->setFixedHeight(m_grdFilter->verticalHeader()->defaultSectionSize() + 4);
    m_grdFilter->setToolTip(QStringLiteral("Filter Bars..."));
    gv->addWidget(m_grdFilter);
    m_grd = new QTableView(picGrd);
    m_grd->setObjectName(QStringLiteral("Grd"));
    m_grd->setModel(m_model);
    m_grd->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grd->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grd->setDragEnabled(true);
    m_grd->setDragDropMode(QAbstractItemView::DragOnly);
    m_grd->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grd->horizontalHeader()->setSectionsMovable(true);
    m_grd->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grd->verticalHeader()->setDefaultSectionSize(20);
    m_grd->installEventFilter(this);
    // Mouse moves over the grids put their hints in the status bar.
    m_grd->viewport()->setMouseTracking(true);
    m_grd->viewport()->installEventFilter(this);
    m_grdFilter->viewport()->setMouseTracking(true);
    m_grdFilter->viewport()->installEventFilter(this);
    gv->addWidget(m_grd, 1);

    connect(m_grdFilter, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_syncingFilter)
            return;
        const QString key = m_model->columns().value(item->column());
        m_filter.setText(key, item->text());
        GrdFilter_AfterEdit();
    });
    connect(m_grd->horizontalScrollBar(), &QScrollBar::valueChanged, m_grdFilter->horizontalScrollBar(),
            &QScrollBar::setValue);
    QHeaderView* h = m_grd->horizontalHeader();
    connect(h, &QHeaderView::sectionMoved, this, [this, h](int logical, int oldVisual, int newVisual) {
        // id, id_grp and sel keep their places; only field columns move.
        if (oldVisual < 3 || newVisual < 3) {
            QSignalBlocker b(h);
            h->moveSection(newVisual, oldVisual);
            return;
        }
        Q_UNUSED(logical);
        ResizeFiltro();
        writeGridLayout();
    });
    connect(h, &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!m_loaded || m_syncingFilter)
            return;
        ResizeFiltro();
        writeGridLayout();
    });
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        const QString key = m_model->columns().value(logical);
        // Each column remembers its own direction: its first click sorts it
        // descending, the next ascending, and so on.
        const bool ascending = m_sortSettings.value(key) == 2;
        m_sortSettings.insert(key, ascending ? 1 : 2);
        const int column = m_grd->currentIndex().column();
        m_model->setSort(key, ascending);
        if (!m_model->reload())
            reportError(QStringLiteral("Grd_MouseUp()"), m_model->lastError());
        m_grd->horizontalHeader()->setSortIndicatorShown(true);
        m_grd->horizontalHeader()->setSortIndicator(logical, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        showGridRow(0, column);
    });
    connect(h, &QHeaderView::customContextMenuRequested, this, [this, h](const QPoint& pos) {
        const int logical = h->logicalIndexAt(pos);
        if (logical < 0)
            return;
        m_headerMenuColumn = logical;
        const QString key = m_model->columns().value(logical);
        if (!ListColumns::isFreeField(key))
            return;
        command(QStringLiteral("DksGrid"), QStringLiteral("cmdPopHeadRename"))
            ->setText(bVAR::RinominaColonna + QLatin1Char(' ') +
                      m_model->headerData(logical, Qt::Horizontal).toString());
        m_popMailingGrdHeader->popup(h->mapToGlobal(pos));
    });
    connect(m_grd, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_grd->indexAt(pos).isValid() && m_model->rowCount() > 0)
            m_popMailingGrd->popup(m_grd->viewport()->mapToGlobal(pos));
    });
    connect(m_grd, &QTableView::pressed, this, [this](const QModelIndex& i) { m_idDragUser = m_model->idAt(i.row()); });
    connect(m_grd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (!m_settingCurrent && now.row() != before.row() && now.row() >= 0 && m_loadRecipient)
                    m_loadRecipient(m_model->idAt(now.row()));
            });
    connect(m_model, &RecipientGridModel::cellRefused, this, [this](const QString&, int outcome) {
        bMessage::ShowMessage(bVAR::ValoreNonCorretto, bVAR::Attenzione, bVAR::RipetereOperazione,
                              QStringLiteral("Postmire"), 3, 6);
        Q_UNUSED(outcome);
    });
    connect(m_model, &RecipientGridModel::cellWritten, this, [this](qint64 id, const QString& key) {
        if (m_loadRecipient)
            m_loadRecipient(id);
        if (key == QLatin1String("sel"))
            UpdateDestInStatus();
    });
    // A value the database refuses leaves the row as it was; the user is told.
    connect(m_model, &RecipientGridModel::cellWriteFailed, this,
            [this](const QString& error) { reportError(QStringLiteral("AggiornaCampoNelDatabase()"), error); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_grd->viewport())
            m_stcHelp->setText(QStringLiteral("Tot.Contacts: ") + QLocale().toString(m_model->rowCount()));
        else if (watched == m_grdFilter->viewport())
            m_stcHelp->setText(QStringLiteral("Filter Bars..."));
    }
    if (watched == m_grd && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QModelIndex cur = m_grd->currentIndex();
        if (k->key() == Qt::Key_Delete && cur.isValid() && (m_model->flags(cur) & Qt::ItemIsEditable))
            m_model->setData(cur, QString(), Qt::EditRole);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::applyGridLayout()
{
    QString error;
    GridLayout layout;
    if (!GridLayout::read(gridLayoutFile(), &layout, &error)) {
        // A missing or unusable layout file gets the installed layout back.
        layout = GridLayout::defaultLayout();
        if (!QFile::exists(gridLayoutFile()))
            layout.write(gridLayoutFile(), nullptr);
        else
            bError::Log_Write(QStringLiteral("LeggiMainGrid"), QStringLiteral("1"), 0, error);
    }
    m_layout = layout;
    const QStringList keys = layout.dataKeys();
    if (keys != m_model->columns()) {
        m_model->setColumns(keys);
        m_searchModel->setColumns(keys);
    }
    m_syncingFilter = true;
    QHeaderView* h = m_grd->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        if (h->visualIndex(i) != i)
            h->moveSection(h->visualIndex(i), i);
    }
    for (int i = 0; i < keys.size(); ++i) {
        const int w = layout.width(i + 1) / TwipsPerPixel;
        const bool hidden = i < 2 || w <= 0;
        m_grd->setColumnHidden(i, hidden);
        if (!hidden)
            m_grd->setColumnWidth(i, w);
    }
    m_syncingFilter = false;
}

void frmMain::writeGridLayout()
{
    QHeaderView* h = m_grd->horizontalHeader();
    QStringList keys = {QString()};
    QList<int> widths = {m_grd->verticalHeader()->width() * TwipsPerPixel};
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        keys << m_model->columns().value(logical);
        widths << (m_grd->isColumnHidden(logical) ? 0 : h->sectionSize(logical) * TwipsPerPixel);
    }
    m_layout.setColumns(keys, widths);
    QString error;
    if (!m_layout.write(gridLayoutFile(), &error))
        reportError(QStringLiteral("grd_AfterUserResize()"), error);
}

void frmMain::RinominaNomiColonna()
{
    const QStringList keys = m_model->columns();
    for (int i = 0; i < keys.size(); ++i) {
        const QString caption = captionOf(keys.at(i));
        const QString shown = caption.isEmpty() ? keys.at(i) : caption;
        m_model->setHeaderData(i, Qt::Horizontal, shown);
        m_searchModel->setHeaderData(i, Qt::Horizontal, shown);
    }
}

void frmMain::ResizeFiltro()
{
    m_syncingFilter = true;
    const QStringList keys = m_model->columns();
    m_grdFilter->setColumnCount(static_cast<int>(keys.size()));
    QHeaderView* gh = m_grd->horizontalHeader();
    QHeaderView* fh = m_grdFilter->horizontalHeader();
    for (int i = 0; i < keys.size(); ++i) {
        auto* item = m_grdFilter->item(0, i);
        if (!item) {
            item = new QTableWidgetItem;
            m_grdFilter->setItem(0, i, item);
        }
        item->setText(m_filter.text(keys.at(i)));
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (ListColumns::kind(keys.at(i)) != ListColumns::Kind::YesNo)
            f |= Qt::ItemIsEditable;
        item->setFlags(f);
        m_grdFilter->setColumnHidden(i, m_grd->isColumnHidden(i));
        m_grdFilter->setColumnWidth(i, gh->sectionSize(i));
        const int fromVisual = fh->visualIndex(i);
        const int toVisual = gh->visualIndex(i);
        if (fromVisual != toVisual)
            fh->moveSection(fromVisual, toVisual);
    }
    m_grdFilter->verticalHeader()->setFixedWidth(m_grd->verticalHeader()->width());
    m_grdFilter->horizontalScrollBar()->setValue(m_grd->horizontalScrollBar()->value());
    const bool active = !ctx().FILTRO_GRIGLIA.isEmpty();
    m_grdFilter->setStyleSheet(active ? QStringLiteral("QTableWidget { background: #FFE9B5; color: #804000; }")
                                      : QString());
    m_syncingFilter = false;
}

void frmMain::GrdFilter_AfterEdit()
{
    SqlFilter f;
    QHeaderView* h = m_grd->horizontalHeader();
    QStringList order;
    for (int visual = 0; visual < h->count(); ++visual)
        order << m_model->columns().value(h->logicalIndex(visual));
    const QStringList refused = m_filter.build(order, &f);
    ctx().FILTRO_GRIGLIA = f.sql;
    ctx().FILTRO_GRIGLIA_VALUES = f.values;
    ResizeFiltro();
    OpenFolder(m_nodeKey, m_nodeName);
    // A date or time that cannot be read filters nothing, and the user is told.
    if (!refused.isEmpty())
        bMessage::ShowMessage(bVAR::ValoreNonCorretto, bVAR::Attenzione,
                              bVAR::IlCampoVerraAzzerato + QStringLiteral("\r\n\r\n") + bVAR::RipetereOperazione,
                              QStringLiteral("Postmire"), 3, 6);
}

void frmMain::CaricaDatiUser()
{
    if (!m_loadRecipient)
        return;
    m_loadRecipient(m_model->rowCount() > 0 ? m_model->idAt(0) : 0);
}

void frmMain::CaricaDatiUserSearch()
{
    if (!m_loadRecipient)
        return;
    if (m_searchModel->rowCount() < 1)
        return m_loadRecipient(0);
    const QModelIndex cur = m_grdRicerca->currentIndex();
    m_loadRecipient(m_searchModel->idAt(cur.isValid() ? cur.row() : 0));
}

int frmMain::gridRow() const
{
    const QModelIndex cur = m_grd->currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

namespace {

// The column to make current: the one asked for when shown, else the first
// shown column from "sel" on.
int shownColumn(const QTableView* view, const RecipientGridModel* model, int column)
{
    if (column >= 0 && column < model->columnCount() && !view->isColumnHidden(column))
        return column;
    const int sel = model->columnOf(QStringLiteral("sel"));
    for (int c = qMax(sel, 0); c < model->columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            return c;
    }
    return qMax(sel, 0);
}

} // namespace

void frmMain::makeCurrent(QTableView* view, const QModelIndex& index)
{
    // The caller loads the editor itself, once.
    m_settingCurrent = true;
    view->setCurrentIndex(index);
    m_settingCurrent = false;
    view->scrollTo(index);
}

void frmMain::showGridRow(int row, int column)
{
    const int rows = m_model->rowCount();
    if (rows <= 0) {
        CaricaDatiUser();
        return;
    }
    row = qBound(0, row, rows - 1);
    if (column < 0)
        column = m_grd->currentIndex().column();
    makeCurrent(m_grd, m_model->index(row, shownColumn(m_grd, m_model, column)));
    if (m_loadRecipient)
        m_loadRecipient(m_model->idAt(row));
}

void frmMain::showSearchRow(int row)
{
    const int rows = m_searchModel->rowCount();
    if (rows > 0) {
        makeCurrent(m_grdRicerca,
                    m_searchModel->index(qBound(0, row, rows - 1), shownColumn(m_grdRicerca, m_searchModel,
                                                                               m_grdRicerca->currentIndex().column())));
    }
    CaricaDatiUserSearch();
}

qint64 frmMain::folderNumber() const
{
    return FolderKey::folderNumber(m_nodeKey);
}

void frmMain::OpenFolder(const QString& nodeKey, const QString& plainName)
{
    m_nodeKey = nodeKey;
    m_nodeName = plainName;
    setStates(m_dksGrid, CommandEnabling::gridAll(false));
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
        ControllaPulsantiRicerca();
        UpdateDestInStatus();
        emit folderShown(nodeKey);
        return;
    }
    applyGridLayout();
    m_model->setFolder(folderNumber());
    m_model->setFilter(SqlFilter{ctx().FILTRO_GRIGLIA, ctx().FILTRO_GRIGLIA_VALUES});
    if (m_model->sortKey() != QLatin1String("rgs") || !m_model->sortAscending()) {
        m_model->setSort(QStringLiteral("rgs"), true);
        m_grd->horizontalHeader()->setSortIndicatorShown(false);
    }
    if (!m_model->reload())
        reportError(QStringLiteral("GrdFilter_AfterEdit()"), m_model->lastError());
    showGridRow(0);
    UpdateDestInStatus();
    RinominaNomiColonna();
    ResizeFiltro();
    ControllaPulsantiMailing();
    emit folderShown(nodeKey);
}

void frmMain::requeryGrid()
{
    if (FolderKey::kind(m_nodeKey) == FolderKey::Kind::Search) {
        const QModelIndex cur = m_grdRicerca->currentIndex();
        runSearch(cur.isValid() ? cur.row() : 0);
        return;
    }
    // The grid keeps its current row (or the one that now stands there).
    requery(qMax(gridRow(), 0));
}

void frmMain::requery(int row, int column)
{
    const int left = m_grd->horizontalScrollBar()->value();
    if (!m_model->reload())
        reportError(QStringLiteral("Grd_AfterDataRefresh()"), m_model->lastError());
    showGridRow(row, column);
    UpdateDestInStatus();
    RinominaNomiColonna();
    m_grd->horizontalScrollBar()->setValue(left);
    ResizeFiltro();
    ControllaPulsantiMailing();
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

void frmMain::setStates(QObject* host, const QMap<QString, bool>& states)
{
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (auto* a = host->findChild<QAction*>(it.key(), Qt::FindDirectChildrenOnly))
            a->setEnabled(it.value());
    }
}

void frmMain::ControllaPulsantiMailing()
{
    setStates(m_dksGrid, CommandEnabling::grid(m_nodeKey, m_model->rowCount() > 0));
}

void frmMain::ControllaPulsantiRicerca()
{
    setStates(m_dksRicerca, CommandEnabling::search(m_searchModel->rowCount() > 0));
}

void frmMain::CambiaLabelGruppo(const QString& NomeGruppo)
{
    m_lblHeadTitolo->setText(NomeGruppo);
}

void frmMain::CambiaDescrGruppo(const QString& DescrGruppo)
{
    m_lblHeadDescr->setText(DescrGruppo);
}

void frmMain::CambiaDescrRicerche(const QString& text)
{
    m_lblRicercheDescr->setText(text);
}

void frmMain::CambiaLabelRicerche(const QString& text)
{
    m_lblRicercheTitolo->setText(text);
}

void frmMain::Dks_ClientResizePublic()
{
    const FolderKey::Kind k = FolderKey::kind(m_nodeKey);
    if (k == FolderKey::Kind::Search) {
        m_centre->setCurrentWidget(m_picRicerca);
        return;
    }
    m_centre->setCurrentWidget(m_picHead);
    m_rctHead->setVisible(k == FolderKey::Kind::Bin || k == FolderKey::Kind::Subscriptions ||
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

// ---------------------------------------------------------------- grid commands

void frmMain::ask(const QString& actionKey, const QString& title, const QString& content)
{
    QString t = title;
    t.remove(QLatin1Char('&'));
    bMessage::ShowMessageYesNo(actionKey, t, bVAR::Attenzione, content, QStringLiteral("Postmire"), 1, 6);
}

void frmMain::refreshAfterChange(bool requery)
{
    if (requery)
        requeryGrid();
    else
        UpdateDestInStatus();
}

void frmMain::DksGrid_CommandClick(const QString& id)
{
    const QSqlDatabase db = listDb();
    const qint64 n = folderNumber();
    const QModelIndex cur = m_grd->currentIndex();
    const int row = cur.isValid() ? cur.row() : -1;
    const qint64 rowId = row >= 0 ? m_model->idAt(row) : 0;
    QAction* a = command(QStringLiteral("DksGrid"), id);
    const QString title = a ? a->text() : id;
    try {
        if (id == QLatin1String("cmdUndoUser")) {
            if (row < 0)
                return ControllaPulsantiMailing();
            const QVariant groupsBefore =
                platform::Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_gruppi"));
            GridCommands::undo(db, rowId);
            // A restored group was made: the tree shows it.
            if (platform::Database::scalar(db, QStringLiteral("SELECT max(id) FROM tb_gruppi")) != groupsBefore &&
                m_treeReloader)
                m_treeReloader();
            requeryGrid();
        } else if (id == QLatin1String("cmdFilterClear")) {
            m_filter.clear();
            GrdFilter_AfterEdit();
        } else if (id == QLatin1String("cmdPopMailingSelAllGRP") || id == QLatin1String("cmdPopMailingSelNotGRP")) {
            runLongCommand([&] { GridCommands::setSelection(db, n, id == QLatin1String("cmdPopMailingSelAllGRP")); });
            requeryGrid();
        } else if (id == QLatin1String("cmdPopMailingUserNew")) {
            const qint64 newId = GridCommands::newRecipient(db, n);
            // The new row becomes current, on its selection cell.
            requery(qMax(m_model->rowOf(newId), 0), m_model->columnOf(QStringLiteral("sel")));
        } else if (id == QLatin1String("cmdPopMailingUserDuplica")) {
            if (row < 0)
                return ControllaPulsantiMailing();
            const qint64 copyId = GridCommands::duplicate(db, rowId);
            // The copy becomes current (it follows its original).
            const int copyRow = m_model->rowOf(copyId);
            requery(copyRow >= 0 ? copyRow : row + 1, m_model->columnOf(QStringLiteral("sel")));
        } else if (id == QLatin1String("cmdPopMailingUserDel")) {
            if (row < 0)
                return ControllaPulsantiMailing();
            GridCommands::deleteOne(db, n, m_nodeName, rowId);
            requeryGrid();
        } else if (id == QLatin1String("cmdMoveToBlockList")) {
            if (row < 0)
                return ControllaPulsantiMailing();
            GridCommands::blockOne(db, n, m_nodeName, rowId);
            requeryGrid();
        } else if (id == QLatin1String("cmdPopMailingSvuotaCartella")) {
            ask(QStringLiteral("GRIGLIA_SvuotaCartella"), title,
                n == FolderKey::Bin ? bVAR::msgSicuroSvuotaCestino : bVAR::msgSicuroSvuotaCartella);
        } else if (id == QLatin1String("cmdPopMailingDelAllSel")) {
            ask(QStringLiteral("GRIGLIA_CancellaSelezionati"), title, bVAR::MsgSicuroDiCancDestSel);
        } else if (id == QLatin1String("cmdMoveToBlockListAllSel")) {
            ask(QStringLiteral("GRIGLIA_MoveToBlockListSelezionati"), title, bVAR::MsgSicuroDiSpostBlock);
        } else if (id == QLatin1String("cmdPopHeadRename")) {
            if (m_headerMenuColumn < 0)
                return;
            const QString key = m_model->columns().value(m_headerMenuColumn);
            if (!ListColumns::isFreeField(key))
                return;
            const QString old = m_model->headerData(m_headerMenuColumn, Qt::Horizontal).toString();
            bool ok = false;
            const QString answer =
                QInputDialog::getText(this, bVAR::fldCambiaNomeTitle, bVAR::fldCambiaNome1 + old + bVAR::fldCambiaNome2,
                                      QLineEdit::Normal, old, &ok)
                    .trimmed();
            if (!ok || answer.isEmpty() || answer == old)
                return;
            // Two columns never share a caption: the recipient editor finds
            // its rows by caption.
            for (const QString& other : m_model->columns()) {
                if (other != key && captionOf(other) == answer) {
                    bMessage::ShowMessage(bVAR::fldCambiaNomeTitle, bVAR::Attenzione, bVAR::fldCambiaNomeImposs,
                                          QStringLiteral("Postmire"), 1, 6);
                    return;
                }
            }
            QString error;
            const QString path = platform::Paths::withSlash(ctx().PATH_FILEIMP.isEmpty() ? platform::Paths::dataFolder()
                                                                                         : ctx().PATH_FILEIMP) +
                                 QLatin1String(FieldNames::FileName);
            if (!FieldNames::Rinomina(path, key, answer, &error))
                throw platform::DatabaseError(path, {}, error);
            emit columnRenamed(old, answer);
            RinominaNomiColonna();
            ResizeFiltro();
        }
    } catch (const platform::DatabaseError& e) {
        reportError(QStringLiteral("DksGrid_CommandClick()"), e.text());
        return;
    }
    ControllaPulsantiMailing();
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

// ---------------------------------------------------------------- search panel

void frmMain::buildSearchPanel()
{
    m_picRicerca = new QWidget(this);
    m_picRicerca->setObjectName(QStringLiteral("PicRicerca"));
    auto* v = new QVBoxLayout(m_picRicerca);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* rct = new QFrame(m_picRicerca);
    rct->setObjectName(QStringLiteral("rctRicerca"));
    rct->setFixedHeight(66);
    rct->setStyleSheet(QStringLiteral("#rctRicerca { background: #E0E0E0; border-bottom: 1px solid #C0C0C0; }"));
    auto* hv = new QVBoxLayout(rct);
    hv->setContentsMargins(5, 0, 5, 0);
    m_lblRicercheTitolo = new QLabel(QStringLiteral("Ricerca"), rct);
    m_lblRicercheTitolo->setObjectName(QStringLiteral("lblRicercheTitolo"));
    m_lblRicercheDescr = new QLabel(QStringLiteral("Descrizione ricerca"), rct);
    m_lblRicercheDescr->setObjectName(QStringLiteral("lblRicercheDescr"));
    m_lblRicercheDescr->setWordWrap(true);
    hv->addWidget(m_lblRicercheTitolo);
    hv->addWidget(m_lblRicercheDescr, 1);
    v->addWidget(rct);

    m_splRicerca = new QSplitter(Qt::Vertical, m_picRicerca);
    m_splRicerca->setObjectName(QStringLiteral("SplRicerca"));
    m_splRicerca->setHandleWidth(4);
    v->addWidget(m_splRicerca, 1);
    m_grdCondizioni = new QTableWidget(0, 7, m_splRicerca);
    m_grdCondizioni->setObjectName(QStringLiteral("GrdCondizioni"));
    m_grdCondizioni->setHorizontalHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Condizione"), QStringLiteral("Valore"), QStringLiteral("Condizione"),
         QStringLiteral("Valore"), QStringLiteral("Condizione"), QStringLiteral("Valore")});
    const int widths[] = {1305, 1305, 1095, 1305, 1095, 1305, 1095};
    for (int i = 0; i < 7; ++i)
        m_grdCondizioni->setColumnWidth(i, widths[i] / TwipsPerPixel);
    m_grdCondizioni->setItemDelegate(new ListDelegate(
        [this](int row, int column) -> QStringList {
            if (column == 0) {
                QStringList l;
                for (const QString& k : searchColumns())
                    l << captionOf(k);
                return l;
            }
            if (column % 2 == 1)
                return operatorsFor(row);
            return {};
        },
        m_grdCondizioni));
    connect(m_grdCondizioni, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { conditionEdited(item->row(), item->column()); });
    connect(m_grdCondizioni, &QTableWidget::currentCellChanged, this, [this] { ControllaRigheCondizioni(); });

    m_dksRicerca = new QMainWindow(m_splRicerca, Qt::Widget);
    m_dksRicerca->setObjectName(QStringLiteral("DksRicerca"));
    auto* tool = new QToolBar(QStringLiteral("Ricerca"), m_dksRicerca);
    tool->setObjectName(QStringLiteral("ToolRicerca"));
    m_dksRicerca->addToolBar(tool);
    struct Cmd
    {
        const char* id;
        const char* caption;
    };
    for (const Cmd& c :
         {Cmd{"cmdEsegui", "Esegui"}, Cmd{"cmdFilterClear", "Azzera"}, Cmd{"cmdUserSelAllGRP", "Seleziona tutti"},
          Cmd{"cmdUserDeselAllGRP", "Deseleziona tutti"}, Cmd{"cmdUserDel", "Elimina destinatario"},
          Cmd{"cmdUserDelAllSel", "Elimina destinatari selezionati"},
          Cmd{"cmdUserSvuotaCartella", "Elimina tutti i destinatari trovati"},
          Cmd{"cmdMoveToBlockList", "Sposta in block list"},
          Cmd{"cmdMoveToBlockListAllSel", "Sposta in block list tutti i selezionati"}})
        tool->addAction(addCommand(m_dksRicerca, QString::fromLatin1(c.id), QString::fromUtf8(c.caption)));
    m_grdRicerca = new QTableView(m_dksRicerca);
    m_grdRicerca->setObjectName(QStringLiteral("GrdRicerca"));
    m_grdRicerca->setModel(m_searchModel);
    m_grdRicerca->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdRicerca->verticalHeader()->setDefaultSectionSize(20);
    m_dksRicerca->setCentralWidget(m_grdRicerca);
    connect(m_grdRicerca->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (!m_settingCurrent && m_loadRecipient)
                    m_loadRecipient(now.isValid() ? m_searchModel->idAt(now.row()) : 0);
            });
    connect(m_searchModel, &RecipientGridModel::cellRefused, this, [] {
        bMessage::ShowMessage(bVAR::ValoreNonCorretto, bVAR::Attenzione, bVAR::RipetereOperazione,
                              QStringLiteral("Postmire"), 3, 6);
    });
    // An edited hit: the editor reads the recipient again; a changed
    // selection flag changes the counters.
    connect(m_searchModel, &RecipientGridModel::cellWritten, this, [this](qint64 id, const QString& key) {
        if (m_loadRecipient)
            m_loadRecipient(id);
        if (key == QLatin1String("sel"))
            UpdateDestInStatus();
    });
    connect(m_searchModel, &RecipientGridModel::cellWriteFailed, this,
            [this](const QString& error) { reportError(QStringLiteral("AggiornaCampoNelDatabase()"), error); });
}

QStringList frmMain::operatorsFor(int row) const
{
    const QTableWidgetItem* field = m_grdCondizioni->item(row, 0);
    if (!field || field->text().isEmpty())
        return m_operatorNames;
    QList<QPair<QString, QString>> captions;
    for (const QString& k : searchColumns())
        captions << qMakePair(captionOf(k), k);
    switch (SearchConditions(captions, m_operatorNames).kindOf(field->text())) {
    case SearchConditions::FieldKind::Date:
    case SearchConditions::FieldKind::Time: {
        // Dates and times have no "contains".
        QStringList l = m_operatorNames;
        if (l.size() > SearchConditions::Contains)
            l.removeAt(SearchConditions::Contains);
        return l;
    }
    case SearchConditions::FieldKind::YesNo:
        return {m_operatorNames.value(SearchConditions::Equal)};
    default:
        return m_operatorNames;
    }
}

void frmMain::AzzeraFiltroRicerca()
{
    bError::Log_WriteFree(QStringLiteral("Form ricerca... "));
    m_operatorNames = bVAR::RicComboOperatori.split(QLatin1Char('|'));
    QSignalBlocker b(m_grdCondizioni);
    m_grdCondizioni->setRowCount(0);
    m_searchModel->clear();
    bError::Log_WriteFree(QStringLiteral("Carico i campo per il filtro la ricerca... "));
    m_grdCondizioni->setRowCount(1);
    for (int c = 0; c < 7; ++c)
        m_grdCondizioni->setItem(0, c, new QTableWidgetItem);
    m_grdCondizioni->item(0, 0)->setText(captionOf(QStringLiteral("email")));
    for (int c : {1, 3, 5})
        m_grdCondizioni->item(0, c)->setText(m_operatorNames.value(SearchConditions::Contains));
    for (int c : {0, 1, 3, 5})
        m_grdCondizioni->item(0, c)->setBackground(QColor(c == 0 ? 0xE0E0E0 : 0xF0F0F0));
    ctx().TOT_RICERCA = 0;
    SettaAltezzaCondizioni();
    ControllaPulsantiRicerca();
    // No hit is left for the editor; node T0 shows 0 with the counters.
    CaricaDatiUserSearch();
    if (m_loaded)
        UpdateDestInStatus();
}

void frmMain::ControllaRigheCondizioni()
{
    const int last = m_grdCondizioni->rowCount() - 1;
    QSignalBlocker b(m_grdCondizioni);
    if (last >= 0 && m_grdCondizioni->item(last, 0) && !m_grdCondizioni->item(last, 0)->text().isEmpty()) {
        // The spare row below the last filled one.
        m_grdCondizioni->insertRow(last + 1);
        for (int c = 0; c < 7; ++c)
            m_grdCondizioni->setItem(last + 1, c, new QTableWidgetItem);
        for (int c : {1, 3, 5})
            m_grdCondizioni->item(last + 1, c)->setText(m_operatorNames.value(SearchConditions::Contains));
        for (int c : {0, 1, 3, 5})
            m_grdCondizioni->item(last + 1, c)->setBackground(QColor(c == 0 ? 0xE0E0E0 : 0xF0F0F0));
    }
    SettaAltezzaCondizioni();
}

void frmMain::SettaAltezzaCondizioni()
{
    // The upper pane holds every row, the header included, plus one row.
    const int row = m_grdCondizioni->verticalHeader()->defaultSectionSize();
    const int h = row * (m_grdCondizioni->rowCount() + 2) + 4;
    const int total = qMax(m_splRicerca->height(), h + 60);
    m_splRicerca->setSizes({h, total - h});
}

void frmMain::conditionEdited(int row, int column)
{
    QTableWidgetItem* item = m_grdCondizioni->item(row, column);
    if (!item)
        return;
    const QString caption = m_grdCondizioni->item(row, 0) ? m_grdCondizioni->item(row, 0)->text() : QString();
    QList<QPair<QString, QString>> captions;
    for (const QString& k : searchColumns())
        captions << qMakePair(captionOf(k), k);
    const SearchConditions sc(captions, m_operatorNames);
    QSignalBlocker b(m_grdCondizioni);
    if (column == 0) {
        // Dates and times have no "contains"; the selection flag only "equal".
        const SearchConditions::FieldKind kind = sc.kindOf(caption);
        for (int c : {1, 3, 5}) {
            QTableWidgetItem* op = m_grdCondizioni->item(row, c);
            if (!op)
                continue;
            if (kind == SearchConditions::FieldKind::YesNo ||
                ((kind == SearchConditions::FieldKind::Date || kind == SearchConditions::FieldKind::Time) &&
                 sc.operatorOf(op->text()) == SearchConditions::Contains))
                op->setText(m_operatorNames.value(SearchConditions::Equal));
        }
        b.unblock();
        ControllaRigheCondizioni();
        return;
    }
    if (column % 2 == 0 && !item->text().isEmpty()) {
        QString value = item->text();
        const SearchConditions::FieldKind kind = sc.kindOf(caption);
        const bool ok = SearchConditions::normaliseValue(kind, &value);
        item->setText(value);
        if (!ok) {
            bMessage::ShowMessage(kind == SearchConditions::FieldKind::Date ? bVAR::InsDataValida : bVAR::InsOraValida,
                                  bVAR::ValoreNonCorretto, bVAR::RipetereOperazione, QStringLiteral("Postmire"), 1, 6);
            // The cell opens again for the value to be corrected (once the
            // editor that wrote it has closed).
            m_grdCondizioni->setCurrentCell(row, column);
            QMetaObject::invokeMethod(
                this,
                [this, row, column] {
                    if (QTableWidgetItem* again = m_grdCondizioni->item(row, column)) {
                        m_grdCondizioni->setCurrentItem(again);
                        m_grdCondizioni->editItem(again);
                    }
                },
                Qt::QueuedConnection);
        }
    }
}

bool frmMain::buildSearch(SqlFilter* filter, QString* error) const
{
    QList<QPair<QString, QString>> captions;
    for (const QString& k : searchColumns())
        captions << qMakePair(captionOf(k), k);
    const SearchConditions sc(captions, m_operatorNames);
    QList<SearchConditions::Row> rows;
    for (int r = 0; r < m_grdCondizioni->rowCount(); ++r) {
        SearchConditions::Row row;
        auto text = [this, r](int c) {
            QTableWidgetItem* i = m_grdCondizioni->item(r, c);
            return i ? i->text() : QString();
        };
        row.caption = text(0);
        for (int p = 0; p < 3; ++p) {
            row.ops[p] = text(1 + 2 * p);
            row.values[p] = text(2 + 2 * p);
        }
        rows << row;
    }
    return sc.build(rows, filter, error);
}

void frmMain::EseguiRicerca()
{
    runSearch(0);
}

void frmMain::runSearch(int currentRow)
{
    SqlFilter f;
    QString error;
    if (!buildSearch(&f, &error)) {
        // A search that cannot run shows no earlier results as current.
        m_searchModel->clear();
        ctx().TOT_RICERCA = 0;
        ControllaPulsantiRicerca();
        CaricaDatiUserSearch();
        UpdateDestInStatus();
        reportError(QStringLiteral("EseguiRicerca()"), error);
        return;
    }
    ctx().FILTRO_RICERCA = f.sql;
    ctx().FILTRO_RICERCA_VALUES = f.values;
    if (m_searchModel->columns().isEmpty())
        applyGridLayout();
    m_searchModel->setSearch(f);
    if (!m_searchModel->reload()) {
        ctx().TOT_RICERCA = 0;
        ControllaPulsantiRicerca();
        CaricaDatiUserSearch();
        UpdateDestInStatus();
        reportError(QStringLiteral("EseguiRicerca()"), m_searchModel->lastError());
        return;
    }
    ctx().TOT_RICERCA = m_searchModel->rowCount();
    for (int i = 0; i < m_searchModel->columnCount(); ++i) {
        m_grdRicerca->setColumnHidden(i, i < 2 || m_grd->isColumnHidden(i));
        if (!m_grd->isColumnHidden(i))
            m_grdRicerca->setColumnWidth(i, m_grd->columnWidth(i));
    }
    RinominaNomiColonna();
    ControllaPulsantiRicerca();
    // The editor shows the current hit, or is cleared and locked; node T0
    // follows the new count with the counters.
    showSearchRow(currentRow);
    UpdateDestInStatus();
}

void frmMain::DksRicercaCallCommandClick(const QString& NomeComando)
{
    const QSqlDatabase db = listDb();
    const SqlFilter found{ctx().FILTRO_RICERCA, ctx().FILTRO_RICERCA_VALUES};
    QAction* a = command(QStringLiteral("DksRicerca"), NomeComando);
    const QString title = a ? a->text() : NomeComando;
    try {
        if (NomeComando == QLatin1String("cmdEsegui")) {
            EseguiRicerca();
        } else if (NomeComando == QLatin1String("cmdFilterClear")) {
            AzzeraFiltroRicerca();
        } else if (NomeComando == QLatin1String("cmdUserSelAllGRP") ||
                   NomeComando == QLatin1String("cmdUserDeselAllGRP")) {
            SqlFilter now;
            QString error;
            if (!buildSearch(&now, &error))
                return reportError(QStringLiteral("RicercaSelTutti()"), error);
            runLongCommand(
                [&] { SearchCommands::setSelection(db, now, NomeComando == QLatin1String("cmdUserSelAllGRP")); });
            EseguiRicerca();
        } else if (NomeComando == QLatin1String("cmdUserDel") || NomeComando == QLatin1String("cmdMoveToBlockList")) {
            const QModelIndex cur = m_grdRicerca->currentIndex();
            if (!cur.isValid())
                return;
            SearchCommands::moveOne(db, m_searchModel->idAt(cur.row()),
                                    NomeComando == QLatin1String("cmdUserDel") ? FolderKey::Bin : FolderKey::BlockList,
                                    rootFolderName());
            // The hit that now stands in its place becomes current.
            runSearch(cur.row());
        } else if (NomeComando == QLatin1String("cmdUserDelAllSel")) {
            ask(QStringLiteral("SEARCH_CancellaSelezionati"), title, bVAR::MsgSicuroDiCancDestSel);
        } else if (NomeComando == QLatin1String("cmdUserSvuotaCartella")) {
            ask(QStringLiteral("SEARCH_SvuotaCartella"), title, bVAR::msgSicuroSvuotaCartella);
        } else if (NomeComando == QLatin1String("cmdMoveToBlockListAllSel")) {
            ask(QStringLiteral("SEARCH_MoveToBlockListSelezionati"), title, bVAR::MsgSicuroDiSpostBlock);
        }
    } catch (const platform::DatabaseError& e) {
        reportError(QStringLiteral("DksRicercaCallCommandClick()"), e.text());
    }
    Q_UNUSED(found);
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
        mailboxRunner()->ControllaSubscribe();
    } else if (id == QLatin1String("mnuBounceVerify")) {
        mailboxRunner()->ControllaBounce();
    } else if (id == QLatin1String("cmdRefreshAutomation")) {
        mailboxRunner()->ControllaTutto();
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
        m_filter.clear();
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
    m_model->clear();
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
                          bVAR::MsgCompactTesto + QLocale().toString(GetSizeDatabaseMb(), 'f', 3) +
                              QStringLiteral(" Mb."),
                          QStringLiteral("Postmire"), 3, 6);
}

// ---------------------------------------------------------------- load and shut-down

void frmMain::Form_Load()
{
    bError::Log_WriteFree(QStringLiteral("FormOnTop frmSplash... "));
    m_model->clear();
    RinominaNomiColonna();
    bError::Log_WriteFree(QStringLiteral("Carico il layout... "));
    QFile main(layoutFile(QStringLiteral("LayoutMain.dll")));
    if (main.open(QIODevice::ReadOnly))
        restoreState(main.readAll());
    QFile grid(layoutFile(QStringLiteral("LayoutGrid.dll")));
    if (grid.open(QIODevice::ReadOnly))
        m_dksGrid->restoreState(grid.readAll());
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
            {QStringLiteral("LayoutGrid.dll"), m_dksGrid->saveState()},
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
        bImpostazioni::ScriviIMP(this);
    }
    bError::Log_End();
    m_model->clear();
    m_searchModel->clear();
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

// ---------------------------------------------------------------- mailbox checks

namespace {

QString textOr(const char* name, const QString& fallback)
{
    const QString* s = bVAR::byName(QString::fromLatin1(name));
    return s && !s->isEmpty() ? *s : fallback;
}

} // namespace

void frmMain::setConnectionCommandsEnabled(bool enabled)
{
    for (const QString& id : CommandEnabling::connectionCommands()) {
        if (QAction* a = command(QStringLiteral("Dks"), id))
            a->setEnabled(enabled);
    }
}

MailboxRunner* frmMain::mailboxRunner()
{
    if (m_mailboxRunner)
        return m_mailboxRunner;
    const QString dataFolder =
        platform::Paths::withSlash(ctx().PATH_FILEIMP.isEmpty() ? platform::Paths::dataFolder() : ctx().PATH_FILEIMP);
    m_mailboxRunner = new MailboxRunner(dataFolder + QStringLiteral("pmr_account.mdb"), ctx().PATH_DATABASE, this);
    m_mailboxPane->setTexts(textOr("MailboxInCorso", QStringLiteral("Controllo delle caselle in corso...")),
                            textOr("MailboxFerma", QStringLiteral("Ferma")));
    m_mailboxPane->attach(m_mailboxRunner);
    // The run works on the list file through a connection of its own: nothing
    // may close or replace the list meanwhile.
    connect(m_mailboxRunner, &MailboxRunner::runStarted, this, [this] {
        m_busy = true;
        setConnectionCommandsEnabled(false);
    });
    connect(m_mailboxRunner, &MailboxRunner::idle, this, [this] {
        m_busy = false;
        setConnectionCommandsEnabled(true);
        // The next run takes the list open then.
        m_mailboxRunner->deleteLater();
        m_mailboxRunner = nullptr;
    });
    connect(m_mailboxRunner, &MailboxRunner::runFinished, this, [this](const MailboxRunReport& report) {
        UpdateDestInStatus();
        if (ctx().views.groups) {
            ctx().views.groups->refreshSubscriptionsLabel();
            ctx().views.groups->refreshBlockListLabel();
        }
        if (FolderKey::kind(m_nodeKey) == FolderKey::Kind::Subscriptions ||
            FolderKey::kind(m_nodeKey) == FolderKey::Kind::BlockList)
            requeryGrid();
        MailboxRunReport::Texts t;
        t.sincroOk = bVAR::SincroOk;
        t.ciSono = bVAR::CiSono;
        t.nuoveIscrizioni = bVAR::NuoveIscrizioni;
        t.nuoveCancellazioni = bVAR::NuoveCancellazioni;
        t.altriMessaggi = bVAR::AltriMessaggi;
        t.emailDiRitorno = bVAR::EmailDiRitorno;
        t.runFailed = textOr("MailboxRunFailed", QStringLiteral("Il controllo delle caselle non è stato completato."));
        t.runStopped = textOr("MailboxRunStopped", QStringLiteral("Il controllo delle caselle è stato interrotto."));
        t.errori = textOr("MailboxErrori", QStringLiteral("Caselle non elaborate"));
        const bool ok = report.outcome == MailboxRunReport::Completed && report.errors.isEmpty();
        bMessage::ShowMessage(bVAR::Esito, ok ? bVAR::Magnifico : bVAR::Attenzione, report.text(t),
                              QStringLiteral("Postmire"), ok ? 3 : 1, 6);
    });
    return m_mailboxRunner;
}
