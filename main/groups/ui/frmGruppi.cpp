/*
 * Shows the mailing list's folder tree (root, bin, block list, search, subscriptions and nested
 * groups) in a QMainWindow used as a child widget, with a toolbar, popup menus and a box below the
 * tree that describes the folder shown. CaricaGruppiINI builds the tree from GroupTree::build;
 * every node keeps its key, name and markup in item roles, and group nodes also keep their total
 * and selected counts. The selection lives in the context's NODO_SELEZIONATO, and ClickSuTREE
 * keeps it, the tree's current item and the main window's open folder the same. Commands are
 * QActions owned by GroupsCommandBar and shared by the menus and the toolbar; recounts follow the
 * main window's countsChanged, and drops of groups and grid rows go through an event filter on the
 * viewport. Form_Load must run after construction to build the tree and open the root; the hooks
 * the constructor installs are cut off by the destructor or by a QPointer guard.
 */
#include "main/groups/ui/frmGruppi.h"

#include "common/bError.h"
#include "common/ui/bMessage.h"
#include "main/export/ListCleaningHooks.h"
#include "main/export/ui/frmBlockFromTxt.h"
#include "main/export/ui/frmDelDoppi.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/Startup.h"
#include "main/frame/ui/StartupDialogs.h"
#include "main/groups/BlockList.h"
#include "main/groups/DropRules.h"
#include "main/groups/GroupCommands.h"
#include "main/groups/GroupTree.h"
#include "main/groups/ui/GroupNodeDelegate.h"
#include "main/groups/ui/GroupsCommandBar.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/listwindow/CommandEnabling.h"
#include "main/listwindow/GridCommands.h"
#include "main/listwindow/RecipientCounters.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Database.h"
#include "platform/ProcessLauncher.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

PostmireContext& ctx()
{
    return PostmireContext::instance();
}

// The data connection is looked up on each call, so once m_chooseOtherList reopens it every later
// query uses the new one.
QSqlDatabase listDb()
{
    return PostmireContext::connection(PostmireContext::CONN_DATA);
}

// The roles come from GroupNodeDelegate, so the tree and its delegate read the same data.
constexpr int KeyRole = GroupNodeDelegate::KeyRole;
constexpr int NameRole = GroupNodeDelegate::NameRole;
constexpr int MarkupRole = GroupNodeDelegate::MarkupRole;
// The counts a group node shows, kept with it to tell what a recount changed.
constexpr int TotalRole = Qt::UserRole + 10;
constexpr int SelectedRole = Qt::UserRole + 11;

// The icon with a plainly faded look when disabled: some style icons look
// the same in both states, and a command that does nothing would look usable.
QIcon fadedWhenDisabled(const QIcon& icon)
{
    // The icon is drawn at four sizes. A size that gives no pixmap is skipped, so an empty icon
    // gives an empty result.
    QIcon out;
    for (int size : {16, 22, 24, 32}) {
        const QPixmap normal = icon.pixmap(size);
        if (normal.isNull())
            continue;
        QImage faded = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < faded.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x) {
                // Grey is lifted into the upper half, so qGray 0 gives 128 and 255 gives 255.
                // Alpha drops to two fifths, so an opaque 255 becomes 102.
                const int grey = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
            }
        }
        // The untouched pixmap stays the Normal state for each size.
        out.addPixmap(normal, QIcon::Normal);
        out.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    }
    return out;
}

QIcon folderIcon(int image)
{
    // Groups, and any image not listed here, get the standard folder icon.
    QStyle* s = QApplication::style();
    switch (image) {
    case GroupTree::ImageRoot:
        return s->standardIcon(QStyle::SP_DriveHDIcon);
    case GroupTree::ImageBin:
        return s->standardIcon(QStyle::SP_TrashIcon);
    case GroupTree::ImageBlockList:
        return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case GroupTree::ImageSearch:
        return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case GroupTree::ImageSubscriptions:
        return s->standardIcon(QStyle::SP_FileDialogNewFolder);
    default:
        return s->standardIcon(QStyle::SP_DirIcon);
    }
}

} // namespace

frmGruppi::frmGruppi(frmMain* main, QWidget* parent) : QMainWindow(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmGruppi"));
    // Qt::Widget lets this QMainWindow sit inside another window as a plain child while keeping
    // its own toolbar and status bar.
    setWindowFlags(Qt::Widget);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TREE"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // No built-in trigger edits a label. The event filter opens the editor on Space or F2, so it
    // can check DropRules::canDrag first.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    // Copy is the default drop action; dropGroup moves nodes in the tree itself.
    m_tree->setDefaultDropAction(Qt::CopyAction);
    // Mouse tracking makes itemEntered fire on hover, and that signal feeds the help label.
    m_tree->setMouseTracking(true);
    m_delegate = new GroupNodeDelegate(m_tree);
    m_tree->setItemDelegate(m_delegate);
    // The delegate owns the editor and hands a finished label edit to TREE_AfterLabelEdit.
    m_delegate->setRenameHandler([this](const QModelIndex& index, const QString& text) {
        TREE_AfterLabelEdit(m_tree->itemFromIndex(index), text);
    });
    // Any closed editor, accepted or not, ends the editing state that the key handler set.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this] { m_labelEditing = false; });
    // buildDescription moves the tree into the central container, above the description box.
    buildDescription();
    // The viewport receives the drag, drop and mouse events and the tree itself the key events;
    // both kinds go to eventFilter.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TREE_NodeClick(item); });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right-click on empty space shows no menu.
        if (QTreeWidgetItem* item = m_tree->itemAt(pos))
            showPopup(item, m_tree->viewport()->mapToGlobal(pos));
    });
    connect(m_tree, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
        if (m_main && item)
            if (auto* help = m_main->findChild<QLabel*>(QStringLiteral("stcHelp")))
                help->setText(QStringLiteral("Mailing List - ") + item->data(0, NameRole).toString());
    });

    buildCommands();

    statusBar()->setObjectName(QStringLiteral("stDown"));
    // Both labels show zero until the main window reports counts.
    m_stcSelect = new QLabel(bVAR::stcTotalSel + QLatin1Char('0'), this);
    m_stcSelect->setObjectName(QStringLiteral("stcSelect"));
    m_stcTotal = new QLabel(bVAR::stcTotalDest + QLatin1Char('0'), this);
    m_stcTotal->setObjectName(QStringLiteral("stcTotal"));
    statusBar()->addWidget(m_stcSelect, 1);
    statusBar()->addWidget(m_stcTotal, 1);

    // The context points at this pane until the destructor takes the pointer back.
    ctx().views.groups = this;
    ListCleaningHooks& hooks = ListCleaningHooks::instance();
    // List cleaning reaches this pane only through these hooks: the selected key, opening a
    // folder, the block-list label and hiding the duplicates pane.
    hooks.currentNodeKey = [this] { return selectedKey(); };
    hooks.openFolder = [this](const QString& key) { ClickSuTREE(key, true); };
    hooks.refreshBlockListLabel = [this] { AggiornaLabelBlockList(); };
    hooks.hideDuplicatePane = [this] {
        if (m_delDoppi)
            m_delDoppi->hide();
    };

    // Runs when the tree cannot be built. It asks for a list again and ends the process on Quit
    // without saving; otherwise it reopens the data connection on the path left in the context. It
    // returns true even when reopening fails, so CaricaGruppiINI tries again, and the failure is
    // only logged.
    m_chooseOtherList = [this] {
        StartupDialogs dialogs(window());
        if (Startup::OpenDatabasePostmire(ctx(), dialogs) == Startup::Outcome::Quit)
            std::exit(0); // the user chose not to go on: nothing is saved
        try {
            platform::Database::close(QString::fromLatin1(PostmireContext::CONN_DATA));
            platform::Database::open(ctx().PATH_DATABASE, QString::fromLatin1(PostmireContext::CONN_DATA));
        } catch (const platform::DatabaseError& e) {
            bError::Log_Write(QStringLiteral("CaricaGruppiINI"), QStringLiteral("Passo 6"), 0, e.text());
        }
        if (m_main)
            m_main->VisualizzaDatabaseInStatus();
        return true;
    };
    if (m_main) {
        m_main->setGroupsWindow(this);
        // The main window may outlive the pane (and the other way round):
        // its hooks reach the pane only while it exists.
        const QPointer<frmGruppi> self(this);
        // The main window saves and restores this pane's layout through these calls; once the pane
        // is gone they save an empty array and restore nothing.
        m_main->setGroupsLayoutIO([self] { return self ? self->saveState() : QByteArray(); },
                                  [self](const QByteArray& b) {
                                      if (self)
                                          self->restoreState(b);
                                  });
        // The new totals fill the status labels first, then countsChanged recounts the tree.
        connect(m_main, &frmMain::countsChanged, this, [this](qint64 total, qint64 selected) {
            m_stcTotal->setText(bVAR::stcTotalDest + RecipientCounters::formatCount(total));
            m_stcSelect->setText(bVAR::stcTotalSel + RecipientCounters::formatCount(selected));
            countsChanged(total, selected);
        });
        m_main->setRootFolderName(GroupTree::RootName);
        // The main menu's block-list commands are this pane's commands.
        for (const char* id : {"cmdBlockListImp", "cmdBlockListExp", "cmdBlockListPulisci"}) {
            const QString commandId = QString::fromLatin1(id);
            m_main->registerCommand(commandId, [self, commandId] {
                if (self)
                    self->Call_Dks_CommandClick(commandId);
            });
        }
        // Folders open through the tree, so the node shown is the node selected.
        m_main->setFolderOpener([self](const QString& key, bool force) {
            if (self)
                self->ClickSuTREE(key, force);
        });
        // The main window can rebuild the whole tree through CaricaGruppiINI.
        m_main->setTreeReloader([self] {
            if (self)
                self->CaricaGruppiINI();
        });
    }
    WindowTextsUi::apply(this);
}

frmGruppi::~frmGruppi()
{
    // The context entry is cleared only if no later pane has replaced it. The hooks are cleared
    // regardless, so no callback reaches this pane after it is gone.
    if (ctx().views.groups == this)
        ctx().views.groups = nullptr;
    ListCleaningHooks& hooks = ListCleaningHooks::instance();
    hooks.currentNodeKey = nullptr;
    hooks.openFolder = nullptr;
    hooks.refreshBlockListLabel = nullptr;
    hooks.hideDuplicatePane = nullptr;
}

void frmGruppi::buildCommands()
{
    // m_dks and m_bar refer to the same bar, which owns every QAction; command() returns them by
    // id.
    m_bar = new GroupsCommandBar(*this);
    m_dks = m_bar;
    m_popGruppiDividi = new QMenu(QStringLiteral("Suddividi il gruppo per il campo..."), this);
    m_popGruppiDividi->setObjectName(QStringLiteral("popGruppiDividi"));
    // The split submenu holds one action per entry of GroupsCommandBar::splitCommands(), and the
    // popGruppiDividi action opens it.
    for (const auto& s : GroupsCommandBar::splitCommands())
        m_popGruppiDividi->addAction(command(s.first));
    QAction* dividi = command(QStringLiteral("popGruppiDividi"));
    dividi->setMenu(m_popGruppiDividi);

    // Menus only hold the bar's actions, so one action can appear in several menus and the
    // toolbar, and enabling it once changes it everywhere.
    auto menu = [this](const char* name, const QStringList& ids) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        for (const QString& id : ids) {
            m->addAction(command(id));
        }
        return m;
    };
    m_popMailing =
        menu("popMailing", {QStringLiteral("cmdGruppiCopiaSelezionati"), QStringLiteral("cmdGruppiSpostaSelezionati"),
                            QStringLiteral("popGruppiDividi"), QStringLiteral("cmdPopMailingSelAllDB"),
                            QStringLiteral("cmdPopMailingSelNotDB"), QStringLiteral("cmdDelDoppiDatabase"),
                            QStringLiteral("cmdPopMailingNew"), QStringLiteral("cmdPopMailingSelAllGRP"),
                            QStringLiteral("cmdPopMailingSelNotGRP"), QStringLiteral("cmdDelDoppiGroup")});
    m_popGruppi = menu("popGruppi", {QStringLiteral("cmdGruppiCopiaSelezionati"),
                                     QStringLiteral("cmdGruppiSpostaSelezionati"), QStringLiteral("popGruppiDividi"),
                                     QStringLiteral("cmdPopMailingNew"), QStringLiteral("cmdPopMailingCopia"),
                                     QStringLiteral("cmdPopMailingDel"), QStringLiteral("cmdPopMailingHead"),
                                     QStringLiteral("cmdPopMailingRinomina"), QStringLiteral("cmdPopMailingSelAllGRP"),
                                     QStringLiteral("cmdPopMailingSelNotGRP"), QStringLiteral("cmdDelDoppiGroup")});
    m_popCestino = menu("popCestino", {QStringLiteral("cmdCestinoSvuota")});
    m_popSubscribe =
        menu("popSubscribe", {QStringLiteral("cmdSubscribeSetting"), QStringLiteral("cmdSubscribeRefresh")});
    m_popBlockList = menu("popBlockList", {QStringLiteral("cmdBlockListImp"), QStringLiteral("cmdBlockListExp"),
                                           QStringLiteral("cmdBlockListPulisci")});

    auto* bar = new QToolBar(QStringLiteral("ToolBar1"), this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* id :
         {"cmdPopMailingSelAllDB", "cmdPopMailingSelNotDB", "cmdDelDoppiDatabase", "cmdPopMailingSelAllGRP",
          "cmdPopMailingSelNotGRP", "cmdDelDoppiGroup", "cmdPopMailingNew", "cmdPopMailingDel"})
        bar->addAction(command(QString::fromLatin1(id)));
    // Only these toolbar commands get style icons, each passed through fadedWhenDisabled.
    const QList<QPair<const char*, QStyle::StandardPixmap>> icons = {
        {"cmdPopMailingNew", QStyle::SP_FileDialogNewFolder},
        {"cmdPopMailingDel", QStyle::SP_TrashIcon},
        {"cmdPopMailingSelAllDB", QStyle::SP_DialogApplyButton},
        {"cmdPopMailingSelNotDB", QStyle::SP_DialogCancelButton},
        {"cmdPopMailingSelAllGRP", QStyle::SP_DialogYesButton},
        {"cmdPopMailingSelNotGRP", QStyle::SP_DialogNoButton},
        {"cmdDelDoppiDatabase", QStyle::SP_FileDialogDetailedView},
        {"cmdDelDoppiGroup", QStyle::SP_FileDialogListView}};
    for (const auto& i : icons)
        command(QString::fromLatin1(i.first))->setIcon(fadedWhenDisabled(style()->standardIcon(i.second)));
    addToolBar(Qt::TopToolBarArea, bar);
}

void frmGruppi::buildDescription()
{
    // The tree above, the description box of the shown folder below it.
    auto* pic = new QWidget(this);
    pic->setObjectName(QStringLiteral("PicGruppi"));
    auto* v = new QVBoxLayout(pic);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The tree moves into the central container, above a 1-pixel rule, a 3-pixel gap and the
    // description frame.
    m_tree->setParent(pic);
    v->addWidget(m_tree, 1);
    auto* pc1 = new QFrame(pic);
    pc1->setObjectName(QStringLiteral("Pc1"));
    pc1->setFixedHeight(1);
    pc1->setStyleSheet(QStringLiteral("#Pc1 { background: #A0A0A0; }"));
    v->addWidget(pc1);
    auto* pc2 = new QFrame(pic);
    pc2->setObjectName(QStringLiteral("Pc2"));
    pc2->setFixedHeight(3);
    v->addWidget(pc2);
    m_descr = new QFrame(pic);
    m_descr->setObjectName(QStringLiteral("Descr"));
    m_descr->setStyleSheet(QStringLiteral("#Descr { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                          "stop:0 #FFFFFF, stop:1 #E4E4E4); border-top: 1px solid #C0C0C0; }"));
    auto* d = new QVBoxLayout(m_descr);
    d->setContentsMargins(3, 4, 3, 4);
    d->setSpacing(2);
    m_lblTitle = new QLabel(m_descr);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    m_lblTitle->setFont(bold);
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblDescription = new QLabel(m_descr);
    m_lblDescription->setObjectName(QStringLiteral("lblDescription"));
    m_lblDescription->setTextFormat(Qt::PlainText);
    d->addWidget(m_lblTitle);
    d->addWidget(m_lblDescription);
    // Room for the name and the two count lines.
    m_descr->setFixedHeight(8 + 2 * d->spacing() + m_lblTitle->fontMetrics().height() +
                            2 * m_lblDescription->fontMetrics().height() + 2);
    v->addWidget(m_descr);
    setCentralWidget(pic);
}

QAction* frmGruppi::command(const QString& id) const
{
    // Every command lookup, click and file chooser goes through the bar, which buildCommands
    // creates in the constructor.
    return m_bar->command(id);
}

void frmGruppi::Dks_CommandClick(const QString& id)
{
    m_bar->Dks_CommandClick(id);
}

void frmGruppi::setSaveFileChooser(std::function<QString()> chooser)
{
    m_bar->setSaveFileChooser(std::move(chooser));
}

QMenu* frmGruppi::popupFor(const QString& key) const
{
    // The fixed keys are tested first. Any other key with a group id above 0 gets the group menu,
    // and every other node gets no menu.
    if (key == GroupTree::RootKey)
        return m_popMailing;
    if (key == GroupTree::BinKey)
        return m_popCestino;
    if (key == GroupTree::SubscriptionsKey)
        return m_popSubscribe;
    if (key == GroupTree::BlockListKey)
        return m_popBlockList;
    if (GroupTree::groupId(key) > 0)
        return m_popGruppi;
    return nullptr;
}

void frmGruppi::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Each time the pane is shown, the split commands are renamed after the current captions.
    Form_Activate();
}

void frmGruppi::Form_Load()
{
    // The tree must exist before the root can be selected and opened. Form_Activate and the button
    // check follow, so the split texts and enabled states match the open folder.
    CaricaGruppiINI();
    TREENodeClickINIT();
    // The duplicates pane is created only once, as a hidden popup that the hideDuplicatePane hook
    // can close.
    if (!m_delDoppi) {
        m_delDoppi = new frmDelDoppi(this);
        m_delDoppi->setWindowFlags(Qt::Popup);
        m_delDoppi->hide();
    }
    Form_Activate();
    ControllaPulsantiMailing();
    m_loaded = true;
}

void frmGruppi::Form_Activate()
{
    // The captions pair with splitCommands() by position: the i-th split command takes
    // captions[i], so that list must hold at most nine entries, in this order.
    const QStringList captions = {bVAR::xxxRagioneSociale, bVAR::xxxCAP,    bVAR::xxxLocalita,
                                  bVAR::xxxProvincia,      bVAR::xxxCampo1, bVAR::xxxCampo2,
                                  bVAR::xxxCampo3,         bVAR::xxxCampo4, bVAR::xxxCampo5};
    const auto& split = GroupsCommandBar::splitCommands();
    for (int i = 0; i < split.size(); ++i)
        if (QAction* a = command(split.at(i).first))
            a->setText(captions.at(i));
}

// ---------------------------------------------------------------- tree

QTreeWidgetItem* frmGruppi::addNode(QTreeWidgetItem* parent, const QString& key, const QString& markup,
                                    const QString& name, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setData(0, KeyRole, key);
    item->setIcon(0, folderIcon(image));
    // Every node takes drops except fixed folders. Only nodes that DropRules::canDrag allows can
    // be dragged, and only they are editable.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (DropRules::canDrag(key))
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsEditable;
    if (GroupTree::IsFixedGroup(key, false))
        f &= ~Qt::ItemIsDropEnabled;
    item->setFlags(f);
    setNodeText(item, markup, name);
    return item;
}

void frmGruppi::setNodeText(QTreeWidgetItem* item, const QString& markup, const QString& name)
{
    // MarkupRole keeps the formatted text and NameRole the bare name used for the selection and
    // help; the item text is the plain form of the markup.
    item->setData(0, MarkupRole, markup);
    item->setData(0, NameRole, name);
    item->setText(0, GroupTree::plainText(markup));
}

QTreeWidgetItem* frmGruppi::node(const QString& key) const
{
    // The whole tree is walked depth-first. The first node with the key wins, and a missing key
    // gives null.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

QString frmGruppi::selectedKey() const
{
    // Empty when nothing is selected.
    return ctx().NODO_SELEZIONATO ? ctx().NODO_SELEZIONATO->key : QString();
}

std::optional<GroupViews::Node> frmGruppi::selectedNode() const
{
    return ctx().NODO_SELEZIONATO;
}

QString frmGruppi::rootFolderName() const
{
    return GroupTree::RootName;
}

void frmGruppi::setSelected(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The context's selection is set first. The tree's current item follows with the tree's
    // signals blocked, so the move raises none of them.
    ctx().NODO_SELEZIONATO = Node{item->data(0, KeyRole).toString(), item->data(0, NameRole).toString()};
    if (m_tree->currentItem() != item) {
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(item);
    }
}

QHash<QString, QString> frmGruppi::parentLinks() const
{
    // Maps each nested node's key to its parent's key; top-level nodes have no entry. DropRules
    // uses this map to tell descendants apart.
    QHash<QString, QString> links;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->parent())
            links.insert((*it)->data(0, KeyRole).toString(), (*it)->parent()->data(0, KeyRole).toString());
    return links;
}

qint64 frmGruppi::folderOfSelected(bool* ok) const
{
    // A key with no folder number gives 0 with ok false, so callers must check ok rather than the
    // 0.
    qint64 n = 0;
    const bool found = GroupTree::folderNumber(selectedKey(), &n);
    if (ok)
        *ok = found;
    return found ? n : 0;
}

void frmGruppi::CaricaGruppiINI()
{
    // The selected key is kept across the rebuild, so the selection can be dropped if its node is
    // gone.
    const QString before = selectedKey();
    m_tree->clear();
    QList<GroupTree::Node> nodes;
    // Loops until the tree builds or the list chooser returns false. With no chooser, the tree
    // falls back to a single root node with zero counts.
    for (;;) {
        try {
            nodes = GroupTree::build(listDb(), ctx().TOT_RICERCA);
            break;
        } catch (const platform::DatabaseError& e) {
            bError::Log_Write(QStringLiteral("CaricaGruppiINI"), QStringLiteral("Passo 1"), 0, e.text());
            bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::ImpossibileTrovareDatabase,
                                  QStringLiteral("Postmire"), 1, 6);
            // Asked again and again until a list gives a tree, or the user gives up.
            if (!m_chooseOtherList || !m_chooseOtherList()) {
                nodes = {GroupTree::Node{GroupTree::RootKey, QString(), GroupTree::RootName, GroupTree::RootName,
                                         GroupTree::ImageRoot, true, 0, 0}};
                break;
            }
        }
    }
    QHash<QString, QTreeWidgetItem*> byKey;
    // Nodes must come parents first: a parent not yet seen gives null, and the node is placed at
    // top level.
    for (const GroupTree::Node& n : std::as_const(nodes)) {
        QTreeWidgetItem* parent = n.parentKey.isEmpty() ? nullptr : byKey.value(n.parentKey);
        QTreeWidgetItem* item = addNode(parent, n.key, n.text, n.name, n.image);
        // Only nodes with a group id of 0 or more keep counts in the roles; the others show theirs
        // through fixedLabel.
        if (GroupTree::groupId(n.key) >= 0) {
            item->setData(0, TotalRole, n.total);
            item->setData(0, SelectedRole, n.selected);
        }
        byKey.insert(n.key, item);
        item->setExpanded(n.expanded);
    }
    // A selection whose node vanished is cleared; a surviving one stays, although its tree item is
    // not made current here.
    if (!before.isEmpty() && !byKey.contains(before))
        ctx().NODO_SELEZIONATO.reset();
    // Every node was counted just now.
    m_counts.reset();
}

void frmGruppi::TREENodeClickINIT()
{
    // Without a root node nothing is selected or opened.
    QTreeWidgetItem* root = node(GroupTree::RootKey);
    if (!root)
        return;
    setSelected(root);
    TREE_NodeClick(root);
    root->setExpanded(true);
}

void frmGruppi::TREE_NodeClick(QTreeWidgetItem* item)
{
    // Clicks during a label edit or a drag are ignored.
    if (m_labelEditing || !m_dragNode.isEmpty() || !item)
        return;
    setSelected(item);
    ClickSuTREE(item->data(0, KeyRole).toString(), true);
}

void frmGruppi::ClickSuTREE(const QString& KeyNode, bool ForzaClick)
{
    // While a drag is in progress, only forced opens go through.
    if (!m_dragNode.isEmpty() && !ForzaClick)
        return;
    // The folder shown and the node the commands act on are always the same.
    QTreeWidgetItem* item = node(KeyNode);
    // A key with no node still opens in the main window, named by the key itself.
    if (item)
        setSelected(item);
    if (m_main)
        m_main->OpenFolder(KeyNode, item ? item->data(0, NameRole).toString() : KeyNode);
    // The command states follow the folder just opened.
    ControllaPulsantiMailing();
}

void frmGruppi::ControllaPulsantiMailing()
{
    m_bar->ControllaPulsantiMailing();
}

// ---------------------------------------------------------------- labels

void frmGruppi::fixedLabel(const QString& key, const QString& colour, const QString& name, qint64 count)
{
    // The fixed folder shows its colour, name and count and is collapsed each time.
    QTreeWidgetItem* item = node(key);
    if (!item)
        return;
    setNodeText(item, GroupTree::fixedFolderText(colour, name, count), name);
    item->setExpanded(false);
}

void frmGruppi::fixedFolderLabel(const QString& key)
{
    // Only the folder on show also updates the description box.
    const bool shown = key == selectedKey();
    QString colour;
    QString name;
    GroupCountTracker::Counts c;
    bool withSelected = false;
    if (key == GroupTree::SearchKey) {
        colour = GroupTree::SearchColour;
        name = bVAR::GrpRicerche;
        // The search folder's count is the context's TOT_RICERCA; no query runs.
        c.total = ctx().TOT_RICERCA;
    } else {
        qint64 folder = 0;
        GroupTree::folderNumber(key, &folder);
        if (key == GroupTree::BinKey) {
            colour = GroupTree::BinColour;
            name = bVAR::GrpCestino;
        } else if (key == GroupTree::SubscriptionsKey) {
            colour = GroupTree::SubscriptionsColour;
            name = bVAR::GrpSubscribe;
        } else {
            // Any other key, the block list included, takes the block-list colour and name.
            colour = GroupTree::BlockListColour;
            name = bVAR::GrpBlockList;
        }
        // The shown folder's box wants its selected rows too: the same one
        // indexed count gives both.
        if (shown) {
            c = RecipientCounters::folderCounts(listDb(), folder);
            withSelected = true;
        } else {
            // A folder that is not on show needs only its total, from one counter call.
            c.total = key == GroupTree::BinKey             ? RecipientCounters::TotalCestino(listDb())
                      : key == GroupTree::SubscriptionsKey ? RecipientCounters::TotalSubscribe(listDb())
                                                           : RecipientCounters::TotalBlockList(listDb());
        }
    }
    fixedLabel(key, colour, name, c.total);
    // When only a total is known, as for the search folder, the box shows DestinatariTotali
    // followed by the formatted count.
    if (shown)
        showDescription(name, withSelected ? GroupTree::descriptionText(c.total, c.selected)
                                           : bVAR::DestinatariTotali + QLatin1Char(' ') +
                                                 RecipientCounters::formatCount(c.total));
}

void frmGruppi::AggiornaLabelCestino()
{
    try {
        fixedFolderLabel(GroupTree::BinKey);
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("AggiornaLabelCestino()"), e.text());
    }
}

void frmGruppi::AggiornaLabelIscrizioni()
{
    try {
        fixedFolderLabel(GroupTree::SubscriptionsKey);
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("AggiornaLabelIscrizioni()"), e.text());
    }
}

void frmGruppi::AggiornaLabelBlockList()
{
    try {
        fixedFolderLabel(GroupTree::BlockListKey);
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("AggiornaLabelBlockList()"), e.text());
    }
}

// The search label reads only the context, so there is no database error to catch.
void frmGruppi::AggiornaLabelRicerche()
{
    fixedFolderLabel(GroupTree::SearchKey);
}

void frmGruppi::showDescription(const QString& name, const QString& description)
{
    m_lblTitle->setText(name);
    m_lblDescription->setText(description);
}

void frmGruppi::setGroupCounts(QTreeWidgetItem* item, const QString& name, const GroupCountTracker::Counts& c)
{
    // TextBlock builds the node markup from the name, selected count and total; the counts also go
    // into the roles for countsOf.
    setNodeText(item, GroupTree::TextBlock(name, c.selected, c.total), name);
    item->setData(0, TotalRole, c.total);
    item->setData(0, SelectedRole, c.selected);
    // The shown folder's box follows its node.
    if (item->data(0, KeyRole).toString() == selectedKey())
        showDescription(name, GroupTree::descriptionText(c.total, c.selected));
}

GroupCountTracker::Counts frmGruppi::countsOf(const QTreeWidgetItem* item) const
{
    // A null item, or one never given counts, reads as zero total and zero selected.
    if (!item)
        return {};
    return {item->data(0, TotalRole).toLongLong(), item->data(0, SelectedRole).toLongLong()};
}

bool frmGruppi::recountGroup(qint64 id, const QString& routine)
{
    const QString key = GroupTree::groupKey(id);
    QTreeWidgetItem* item = node(key);
    // A group that is missing from the tree is reported and not counted.
    if (!item) {
        bMessage::ShowError(QStringLiteral("bFunctions"), routine, 0, 0,
                            QStringLiteral("The folder %1 is not in the tree.").arg(key));
        return false;
    }
    GroupCountTracker::Counts c;
    try {
        c = RecipientCounters::folderCounts(listDb(), id);
    } catch (const platform::DatabaseError& e) {
        // Any wait cursor a caller set is removed before the error box appears.
        QApplication::restoreOverrideCursor();
        bMessage::ShowError(QStringLiteral("bFunctions"), routine, 0, 0, e.text());
        return false;
    }
    setGroupCounts(item, item->data(0, NameRole).toString(), c);
    return true;
}

void frmGruppi::UpdateDestInGruppi(qint64 groupId, bool evenIfFixed)
{
    const QString selected = selectedKey();
    // When a fixed folder is selected, its label is refreshed instead, and the group is recounted
    // as well only with evenIfFixed.
    if (GroupTree::IsFixedGroup(selected, false)) {
        if (selected == GroupTree::BinKey)
            AggiornaLabelCestino();
        else if (selected == GroupTree::SubscriptionsKey)
            AggiornaLabelIscrizioni();
        else if (selected == GroupTree::BlockListKey)
            AggiornaLabelBlockList();
        else
            AggiornaLabelRicerche();
        if (!evenIfFixed)
            return;
    }
    qint64 id = groupId;
    // SelectedNode asks for the selected node's group. A negative id or a missing node stops here.
    if (groupId == SelectedNode) {
        // Nothing selected yet, or a fixed folder: no group to recount.
        id = GroupTree::groupId(selected);
        if (id < 0 || !node(selected))
            return;
    }
    recountGroup(id, QStringLiteral("UpdateDestInGruppi()"));
}

void frmGruppi::UpdateDestInGruppoMain()
{
    // Recounts group id 0 by the same path as any other group.
    recountGroup(0, QStringLiteral("UpdateDestInGruppoMain()"));
}

void frmGruppi::RefreshContAllGruppi()
{
    QHash<qint64, RecipientCounters::Counts> counts;
    try {
        // One query gives the counts of every folder.
        counts = RecipientCounters::allFolderCounts(listDb());
    } catch (const platform::DatabaseError& e) {
        QApplication::restoreOverrideCursor();
        bMessage::ShowError(QStringLiteral("bFunctions"), QStringLiteral("RefreshContAllGruppi()"), 0, 0, e.text());
        return;
    }
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const qint64 id = GroupTree::groupId((*it)->data(0, KeyRole).toString());
        // A group absent from the result gets default counts of zero and zero.
        if (id >= 0)
            setGroupCounts(*it, (*it)->data(0, NameRole).toString(), counts.value(id));
    }
    // m_counts is reset after every full recount.
    m_counts.reset();
}

void frmGruppi::countsChanged(qint64 total, qint64 selected)
{
    if (m_tree->topLevelItemCount() == 0)
        return; // the pane has not built its tree yet
    const QString key = selectedKey();
    // The shown group's counts are read before and after its recount; a fixed folder gives a null
    // item and zero counts.
    const QTreeWidgetItem* shown = GroupTree::groupId(key) >= 0 ? node(key) : nullptr;
    const GroupCountTracker::Counts before = countsOf(shown);
    UpdateDestInGruppi(SelectedNode, false);
    const GroupCountTracker::Counts after = countsOf(shown);
    // When the tracker reports that other groups changed, every group is recounted. The second
    // call passes the totals again with empty counts, and its result is ignored.
    if (m_counts.othersChanged({total, selected}, before, after)) {
        RefreshContAllGruppi();
        m_counts.othersChanged({total, selected}, {}, {});
    }
    // Rows of the shown folder may have gone to the bin or the block list, or
    // come back from them; the selected fixed folder was done above.
    if (key != GroupTree::BinKey)
        AggiornaLabelCestino();
    if (key != GroupTree::BlockListKey)
        AggiornaLabelBlockList();
    if (key != GroupTree::SubscriptionsKey)
        AggiornaLabelIscrizioni();
    if (key != GroupTree::SearchKey)
        AggiornaLabelRicerche();
}

void frmGruppi::failed(const QString& routine, const QString& text)
{
    // Restores the cursor before the error box for every failure path that calls this.
    QApplication::restoreOverrideCursor();
    bMessage::ShowError(QStringLiteral("frmGruppi"), routine, 0, 0, text);
}

void frmGruppi::outcome()
{
    bMessage::ShowMessage(bVAR::Esito, bVAR::Esito, bVAR::ElaborazioneEseguita, QStringLiteral("Postmire"), 3, 6);
}

// ---------------------------------------------------------------- commands

qint64 frmGruppi::CreaGruppo(const QString& xNomeGruppo, qint64 xIdPadre)
{
    // A non-positive id from createGroup means no group was made, so 0 is returned and no node is
    // added.
    try {
        const qint64 id = GroupCommands::createGroup(listDb(), xNomeGruppo, xIdPadre);
        if (id <= 0)
            return 0;
        // The node shows the cleaned name with zero counts. It is added only when the parent's
        // node exists, though the id is returned either way.
        const QString name = GroupCommands::cleanName(xNomeGruppo);
        QTreeWidgetItem* parent = node(GroupTree::groupKey(xIdPadre));
        if (parent) {
            QTreeWidgetItem* item =
                addNode(parent, GroupTree::groupKey(id), GroupTree::TextBlock(name, 0, 0), name, GroupTree::ImageGroup);
            item->setExpanded(true);
            parent->setExpanded(true);
        }
        return id;
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("CreaGruppo()"), e.text());
        return 0;
    }
}

void frmGruppi::DividiGruppo(const QString& field)
{
    bool ok = false;
    const qint64 folder = folderOfSelected(&ok);
    QTreeWidgetItem* parent = node(selectedKey());
    // Needs a selected folder with a number of 0 or more and a node in the tree.
    if (!ok || folder < 0 || !parent)
        return;
    // The wait cursor stays on through the split; failed restores it on error.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QList<GroupCommands::Group> made = GroupCommands::split(listDb(), folder, field);
        // Each new group comes with its counts and is placed under the split folder.
        for (const GroupCommands::Group& g : made)
            setGroupCounts(addNode(parent, GroupTree::groupKey(g.id), QString(), g.name, GroupTree::ImageGroup), g.name,
                           {g.total, g.selected});
        parent->setExpanded(true);
        // The new groups came with their counts; only the split folder changed.
        recountGroup(folder, QStringLiteral("DividiGruppo()"));
        // The tracker is reset and the grid requeried, so the open folder shows the rows as they
        // are after the split.
        m_counts.reset();
        if (m_main)
            m_main->requeryGrid();
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("DividiGruppo()"), e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frmGruppi::CancellaGruppo()
{
    const QString key = selectedKey();
    // Fixed folders, keys without a group id above 0 and an empty selection are never offered for
    // deletion.
    if (key.isEmpty() || GroupTree::IsFixedGroup(key, true) || GroupTree::groupId(key) <= 0)
        return;
    QString title = command(QStringLiteral("cmdPopMailingDel"))->text();
    // The '&' mnemonic marker is removed, so the title reads as plain text.
    title.remove(QLatin1Char('&'));
    // Only the question is asked here, under the id CancellaGruppo; this method deletes nothing.
    bMessage::ShowMessageYesNo(QStringLiteral("CancellaGruppo"), title, bVAR::Attenzione,
                               bVAR::msgSicuroCancellareGruppo, QStringLiteral("Postmire"), 1, 6);
}

void frmGruppi::groupsDeleted(const QList<qint64>& groupIds, const QString& parentKey)
{
    for (qint64 id : groupIds) {
        QTreeWidgetItem* item = node(GroupTree::groupKey(id));
        if (!item)
            continue;
        // Children listed too may already be gone with their parent.
        delete item;
    }
    // The selection falls back to the root when the parent node is missing.
    QTreeWidgetItem* parent = node(parentKey);
    if (!parent)
        parent = node(GroupTree::RootKey);
    if (parent)
        setSelected(parent);
    // Their rows went to the bin: every count first, then the parent's folder.
    RefreshContAllGruppi();
    // The open is not forced, so it is skipped while a drag is in progress.
    ClickSuTREE(parent ? parent->data(0, KeyRole).toString() : GroupTree::RootKey, false);
}

// ---------------------------------------------------------------- editing and drops

void frmGruppi::TREE_AfterLabelEdit(QTreeWidgetItem* item, const QString& text)
{
    // The editing state ends however the edit turns out.
    m_labelEditing = false;
    if (!item)
        return;
    const QString key = item->data(0, KeyRole).toString();
    const qint64 id = GroupTree::groupId(key);
    // Fixed folders and ids of 0 or less are never renamed.
    if (GroupTree::IsFixedGroup(key, true) || id <= 0)
        return;
    try {
        QString stored;
        if (!GroupCommands::renameGroup(listDb(), id, text, &stored))
            return; // an empty name is refused: the node keeps its name
        // The node takes the stored name together with fresh counts.
        const RecipientCounters::Counts c = RecipientCounters::folderCounts(listDb(), id);
        setGroupCounts(item, stored, c);
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("TREE_AfterLabelEdit()"), e.text());
        return;
    }
    m_dragNode.clear();
    // The shown folder is reopened so the main window gets the new name.
    if (selectedKey() == key)
        ClickSuTREE(key, true);
}

bool frmGruppi::dropGroup(const QString& dragKey, const QString& dropKey)
{
    // parentLinks lets DropRules tell whether the target lies inside the dragged group.
    const DropRules::GroupDrop rule = DropRules::groupDrop(dragKey, dropKey, parentLinks());
    if (rule == DropRules::GroupDrop::Refused)
        return false;
    // A drop onto its own descendant moves nothing but opens the target.
    if (rule == DropRules::GroupDrop::Descendant) {
        m_dragNode.clear();
        ClickSuTREE(dropKey, true);
        return false;
    }
    try {
        const GroupCommands::MoveRefusal refusal =
            GroupCommands::moveGroup(listDb(), GroupTree::groupId(dragKey), GroupTree::groupId(dropKey));
        // A refusal from GroupCommands leaves the tree unchanged.
        if (refusal != GroupCommands::MoveRefusal::None)
            return false;
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("TREE_DragDrop()"), e.text());
        return false;
    }
    // The tree follows the database only once the move is stored.
    QTreeWidgetItem* dragged = node(dragKey);
    QTreeWidgetItem* target = node(dropKey);
    if (dragged && target) {
        QTreeWidgetItem* from = dragged->parent();
        // The expanded state is kept across the take and the re-add, and the target is expanded to
        // show the moved group.
        const bool wasExpanded = dragged->isExpanded();
        if (from)
            from->removeChild(dragged);
        else
            m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(dragged));
        target->addChild(dragged);
        dragged->setExpanded(wasExpanded);
        target->setExpanded(true);
    }
    m_dragNode.clear();
    ClickSuTREE(dropKey, true);
    return true;
}

bool frmGruppi::TREE_DragDrop(QObject* source, const QPoint& pos)
{
    // A drop outside any node is ignored.
    QTreeWidgetItem* target = m_tree->itemAt(pos);
    if (!target)
        return false;
    const QString dropKey = target->data(0, KeyRole).toString();
    // A drag within the tree uses the key recorded in eventFilter; when no key was recorded,
    // nothing moves.
    if (source == m_tree) {
        const QString dragKey = m_dragNode;
        return !dragKey.isEmpty() && dropGroup(dragKey, dropKey);
    }
    // Other sources count only if they are the main grid named Grd; the dragged row's id comes
    // from IdDragUser.
    if (!source || source->objectName() != QLatin1String("Grd") || !m_main)
        return false;
    const qint64 recipient = m_main->IdDragUser();
    qint64 from = -1;
    try {
        // moveRecipient puts the folder the row left into from. A false result or a non-positive
        // id means nothing moved.
        if (recipient <= 0 || !GroupCommands::moveRecipient(listDb(), recipient, dropKey, &from))
            return false;
    } catch (const platform::DatabaseError& e) {
        failed(QStringLiteral("TREE_DragDrop()"), e.text());
        return false;
    }
    // The folder the row left is recounted here; opening the one it joined
    // recounts that node and the fixed-folder labels with the counters.
    if (from >= 0 && node(GroupTree::groupKey(from)))
        recountGroup(from, QStringLiteral("TREE_DragDrop()"));
    m_counts.reset();
    // The target is selected and opened by force, so the open is not skipped while the drag key is
    // still set.
    setSelected(target);
    ClickSuTREE(dropKey, true);
    return true;
}

void frmGruppi::showPopup(QTreeWidgetItem* item, const QPoint& globalPos)
{
    const QString key = item->data(0, KeyRole).toString();
    // The node is selected before the menu appears, so the commands act on the clicked node and
    // show the enabled states for it.
    setSelected(item);
    ControllaPulsantiMailing();
    if (QMenu* menu = popupFor(key))
        menu->popup(globalPos);
}

bool frmGruppi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            QObject* source = e->source();
            // For a drag within the tree, the dragged node is the current item, recorded on the
            // first DragEnter or DragMove.
            if (source == m_tree && m_dragNode.isEmpty() && m_tree->currentItem())
                m_dragNode = m_tree->currentItem()->data(0, KeyRole).toString();
            // The help label follows the node under the cursor during the drag.
            QTreeWidgetItem* over = m_tree->itemAt(e->position().toPoint());
            if (over && m_main)
                if (auto* help = m_main->findChild<QLabel*>(QStringLiteral("stcHelp")))
                    help->setText(QStringLiteral("Mailing List - ") + over->data(0, NameRole).toString());
            // Only the tree and the Grd grid may drop here. The event is consumed either way, so
            // the view's own drag handling never runs.
            if (source == m_tree || (source && source->objectName() == QLatin1String("Grd"))) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            TREE_DragDrop(e->source(), e->position().toPoint());
            // The drag key is cleared whether or not the drop did anything.
            m_dragNode.clear();
            // Never a move for the view: the tree places nodes itself.
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        case QEvent::DragLeave:
            return false;
        case QEvent::MouseButtonPress:
            // A mouse press clears any drag key left over, so a new drag starts fresh.
            m_dragNode.clear();
            return false;
        default:
            return false;
        }
    }
    if (watched == m_tree && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        QTreeWidgetItem* current = m_tree->currentItem();
        // Moving with the keys opens the node that became current, unless a label is being edited.
        if (current && current->data(0, KeyRole).toString() != selectedKey() && !m_labelEditing)
            TREE_NodeClick(current);
        // Space or F2 starts a rename, but only on nodes that DropRules::canDrag allows.
        if ((k->key() == Qt::Key_Space || k->key() == Qt::Key_F2) && current &&
            DropRules::canDrag(current->data(0, KeyRole).toString()) && !m_labelEditing) {
            m_labelEditing = true;
            m_tree->editItem(current);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
