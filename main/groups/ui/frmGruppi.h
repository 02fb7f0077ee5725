#pragma once

#include "main/frame/MainViews.h"
#include "main/groups/GroupCountTracker.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QDropEvent;
class QFrame;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class frmDelDoppi;
class frmMain;
class GroupNodeDelegate;
class GroupsCommandBar;

// The groups pane: the tree of groups and fixed folders with its command
// bar. Opening a node shows its folder in the main window's grid; the
// commands act on the selected node (NODO_SELEZIONATO).
//
// Controls carry their given names: the tree "TREE", the command host "Dks"
// (a QObject holding the commands as QActions named by their ids), the
// toolbar "ToolBar1", the menus "popMailing", "popGruppi", "popCestino",
// "popSubscribe", "popBlockList" and "popGruppiDividi", the status bar
// "stDown" with "stcSelect" and "stcTotal", and under the tree the
// description box "Descr" with "lblTitle" (the shown folder's name) and
// "lblDescription" (its counts).
class frmGruppi : public QMainWindow, public GroupViews
{
    Q_OBJECT

public:
    // Docks itself into the main window's groups pane and registers with
    // the confirmed actions.
    explicit frmGruppi(frmMain* main, QWidget* parent = nullptr);
    ~frmGruppi() override;

    // The pane's load: tree built, root opened, commands set.
    void Form_Load();
    // Captions of the split commands from the current field captions.
    void Form_Activate();

    // Builds the whole tree again from the list database.
    void CaricaGruppiINI();
    // Selects and opens the root.
    void TREENodeClickINIT();
    // Opens the folder of a node key in the main window and makes its node
    // the selected one. Without ForzaClick nothing happens while a group is
    // being dragged.
    void ClickSuTREE(const QString& KeyNode, bool ForzaClick);
    void TREE_NodeClick(QTreeWidgetItem* node);

    // Commands of the pane (and those the main window forwards).
    void Dks_CommandClick(const QString& id);
    void Call_Dks_CommandClick(const QString& id) { Dks_CommandClick(id); }
    void ControllaPulsantiMailing();

    qint64 CreaGruppo(const QString& xNomeGruppo, qint64 xIdPadre);
    void DividiGruppo(const QString& field);
    void CancellaGruppo();

    void AggiornaLabelCestino();
    void AggiornaLabelIscrizioni();
    void AggiornaLabelBlockList();
    void AggiornaLabelRicerche();
    // Group number meaning the selected node.
    static constexpr qint64 SelectedNode = -999;
    // Recounts one group node (SelectedNode: the selected one) and, when it
    // is the selected node, the description box. While a fixed folder is
    // selected its label is refreshed first, and the group only when
    // evenIfFixed is true.
    void UpdateDestInGruppi(qint64 groupId, bool evenIfFixed);
    // Recounts the root node (the rows held directly in folder 0).
    void UpdateDestInGruppoMain();
    // Recounts every group node and the root (one grouped query).
    void RefreshContAllGruppi();
    // The main window's totals changed: the selected node, the description
    // box, the fixed folders' labels, and every group node when rows moved
    // in groups other than the shown one.
    void countsChanged(qint64 total, qint64 selected);

    // A recipient row dropped on the node at pos of the tree's viewport
    // (source: the object the drag started from; only the main grid "Grd"
    // is taken). A group dragged inside the tree onto the node at pos.
    bool TREE_DragDrop(QObject* source, const QPoint& pos);
    // The group drop itself, by keys (also used by the mouse drop).
    bool dropGroup(const QString& dragKey, const QString& dropKey);
    // A rename typed in place for the node.
    void TREE_AfterLabelEdit(QTreeWidgetItem* node, const QString& text);

    QString selectedKey() const;
    QTreeWidgetItem* node(const QString& key) const;
    QAction* command(const QString& id) const;
    QMenu* popupFor(const QString& key) const;
    QTreeWidget* tree() const { return m_tree; }
    // The save dialog of the block-list export (tests replace it); empty = cancel.
    void setSaveFileChooser(std::function<QString()> chooser);
    // When the tree cannot be built: lets the user open another list (true:
    // try again). The default runs the database chooser and ends the program
    // when the user gives up. Tests replace it.
    void setOtherListChooser(std::function<bool()> chooser) { m_chooseOtherList = std::move(chooser); }

    // ---- GroupViews
    std::optional<Node> selectedNode() const override;
    QString rootFolderName() const override;
    void refreshTrashLabel() override { AggiornaLabelCestino(); }
    void refreshSubscriptionsLabel() override { AggiornaLabelIscrizioni(); }
    void refreshBlockListLabel() override { AggiornaLabelBlockList(); }
    void refreshSearchLabel() override { AggiornaLabelRicerche(); }
    void groupsDeleted(const QList<qint64>& groupIds, const QString& parentKey) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The command host acts on the tree and the folder counts.
    friend class GroupsCommandBar;

    void buildCommands();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& markup, const QString& name,
                             int image);
    void setNodeText(QTreeWidgetItem* item, const QString& markup, const QString& name);
    void setSelected(QTreeWidgetItem* item);
    void buildDescription();
    void fixedLabel(const QString& key, const QString& colour, const QString& name, qint64 count);
    // A fixed folder's label; when it is the selected node, the description
    // box too. Throws platform::DatabaseError.
    void fixedFolderLabel(const QString& key);
    void setGroupCounts(QTreeWidgetItem* item, const QString& name, const GroupCountTracker::Counts& c);
    GroupCountTracker::Counts countsOf(const QTreeWidgetItem* item) const;
    void showDescription(const QString& name, const QString& description);
    bool recountGroup(qint64 id, const QString& routine);
    void outcome();
    void failed(const QString& routine, const QString& text);
    void showPopup(QTreeWidgetItem* item, const QPoint& globalPos);
    QHash<QString, QString> parentLinks() const;
    qint64 folderOfSelected(bool* ok = nullptr) const;

    QPointer<frmMain> m_main;
    QObject* m_dks = nullptr;
    GroupsCommandBar* m_bar = nullptr;
    QTreeWidget* m_tree = nullptr;
    GroupNodeDelegate* m_delegate = nullptr;
    QFrame* m_descr = nullptr;
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblDescription = nullptr;
    GroupCountTracker m_counts;
    QLabel* m_stcSelect = nullptr;
    QLabel* m_stcTotal = nullptr;
    QMenu* m_popMailing = nullptr;
    QMenu* m_popGruppi = nullptr;
    QMenu* m_popCestino = nullptr;
    QMenu* m_popSubscribe = nullptr;
    QMenu* m_popBlockList = nullptr;
    QMenu* m_popGruppiDividi = nullptr;
    frmDelDoppi* m_delDoppi = nullptr;
    std::function<bool()> m_chooseOtherList;
    QString m_dragNode;
    bool m_labelEditing = false;
    bool m_loaded = false;
};
