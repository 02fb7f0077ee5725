/*
 * Builds the groups pane's commands as QAction children of this object, each named by its id, and
 * sends every trigger to Dks_CommandClick. Dks_CommandClick dispatches on the id to GroupCommands,
 * GridCommands, BlockList or pane methods, all working on the data connection. After each command
 * that raises no DatabaseError, ControllaPulsantiMailing recomputes the enabled states. Hovering
 * an action shows its caption in the main window's help label. The pane is both the shared target
 * of every command and this object's QObject parent.
 */
#include "main/groups/ui/GroupsCommandBar.h"

#include "common/ui/bMessage.h"
#include "main/export/ui/frmBlockFromTxt.h"
#include "main/export/ui/frmDelDoppi.h"
#include "main/frame/PostmireContext.h"
#include "main/groups/BlockList.h"
#include "main/groups/DropRules.h"
#include "main/groups/GroupCommands.h"
#include "main/groups/GroupTree.h"
#include "main/groups/ui/frmGruppi.h"
#include "main/language/bVAR.h"
#include "main/listwindow/CommandEnabling.h"
#include "main/listwindow/GridCommands.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Database.h"
#include "platform/ProcessLauncher.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QTreeWidget>

namespace {

QSqlDatabase listDb()
{
    // Each call fetches the data connection from the context again, so no handle is kept between
    // commands.
    return PostmireContext::connection(PostmireContext::CONN_DATA);
}

} // namespace

const QStringList& GroupsCommandBar::groupCommands()
{
    // The database-wide, block-list, bin and subscription commands are missing from this list, so
    // they stay usable while the search results are selected.
    static const QStringList ids = {
        QStringLiteral("cmdPopMailingNew"),           QStringLiteral("cmdPopMailingCopia"),
        QStringLiteral("cmdPopMailingRinomina"),      QStringLiteral("cmdPopMailingHead"),
        QStringLiteral("cmdPopMailingDel"),           QStringLiteral("cmdPopMailingSelAllGRP"),
        QStringLiteral("cmdPopMailingSelNotGRP"),     QStringLiteral("cmdGruppiCopiaSelezionati"),
        QStringLiteral("cmdGruppiSpostaSelezionati"), QStringLiteral("cmdDelDoppiGroup"),
        QStringLiteral("cmdGruppiDividiAzienda"),     QStringLiteral("cmdGruppiDividiCap"),
        QStringLiteral("cmdGruppiDividiLoc"),         QStringLiteral("cmdGruppiDividiProv"),
        QStringLiteral("cmdGruppiDividiCampo1"),      QStringLiteral("cmdGruppiDividiCampo2"),
        QStringLiteral("cmdGruppiDividiCampo3"),      QStringLiteral("cmdGruppiDividiCampo4"),
        QStringLiteral("cmdGruppiDividiCampo5"),      QStringLiteral("popGruppiDividi")};
    return ids;
}

const QList<QPair<QString, QString>>& GroupsCommandBar::splitCommands()
{
    // The second element is both the field passed to DividiGruppo and, through the constructor,
    // the caption of that command's action.
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("cmdGruppiDividiAzienda"), QStringLiteral("rgs")},
        {QStringLiteral("cmdGruppiDividiCap"), QStringLiteral("cap")},
        {QStringLiteral("cmdGruppiDividiLoc"), QStringLiteral("loc")},
        {QStringLiteral("cmdGruppiDividiProv"), QStringLiteral("prov")},
        {QStringLiteral("cmdGruppiDividiCampo1"), QStringLiteral("campo1")},
        {QStringLiteral("cmdGruppiDividiCampo2"), QStringLiteral("campo2")},
        {QStringLiteral("cmdGruppiDividiCampo3"), QStringLiteral("campo3")},
        {QStringLiteral("cmdGruppiDividiCampo4"), QStringLiteral("campo4")},
        {QStringLiteral("cmdGruppiDividiCampo5"), QStringLiteral("campo5")}};
    return list;
}

GroupsCommandBar::GroupsCommandBar(frmGruppi& pane) : QObject(&pane), m_pane(pane)
{
    setObjectName(QStringLiteral("Dks"));
    // Each pair becomes one action. The ids are Latin-1 and the captions UTF-8, matching the
    // conversions below.
    const QList<QPair<const char*, const char*>> commands = {
        {"cmdPopMailingNew", "Nuova cartella dentro questo livello"},
        {"cmdPopMailingCopia", "Copia cartella nello stesso livello"},
        {"cmdPopMailingRinomina", "Rinomina cartella"},
        {"cmdPopMailingHead", "Imposta come cartella principale"},
        {"cmdPopMailingDel", "Elimina cartella"},
        {"cmdPopMailingSelAllGRP", "Seleziona tutti i destinatari della cartella"},
        {"cmdPopMailingSelNotGRP", "Deseleziona tutti i destinatari della cartella"},
        {"cmdPopMailingSelAllDB", "Seleziona l'intero database"},
        {"cmdPopMailingSelNotDB", "Deseleziona l'intero database"},
        {"cmdGruppiCopiaSelezionati", "Copia qui tutti i destinatari selezionati"},
        {"cmdGruppiSpostaSelezionati", "Sposta qui tutti i destinatari selezionati"},
        {"cmdDelDoppiDatabase", "Elimina doppioni dal database"},
        {"cmdDelDoppiGroup", "Elimina doppioni dal gruppo"},
        {"cmdCestinoSvuota", "Svuota cestino"},
        {"cmdSubscribeSetting", "Impostazioni iscrizioni"},
        {"cmdSubscribeRefresh", "Controlla nuove iscrizioni"},
        {"cmdBlockListImp", "Importa block list..."},
        {"cmdBlockListExp", "Esporta block list..."},
        {"cmdBlockListPulisci", "Pulisci il database dai contatti presenti in block list"}};
    for (const auto& c : commands)
        addCommand(QString::fromLatin1(c.first), QString::fromUtf8(c.second));
    // The split actions are captioned with their field names.
    for (const auto& s : splitCommands())
        addCommand(s.first, s.second);
    // The split submenu's entry: its caption is a text of this host.
    addCommand(QStringLiteral("popGruppiDividi"), QStringLiteral("Suddividi il gruppo per il campo..."));
}

QAction* GroupsCommandBar::addCommand(const QString& id, const QString& caption)
{
    // Parenting to this object is what lets command() find the action by its object name.
    auto* a = new QAction(caption, this);
    a->setObjectName(id);
    // The id is captured by value, so each action dispatches its own id.
    connect(a, &QAction::triggered, this, [this, id] { Dks_CommandClick(id); });
    connect(a, &QAction::hovered, this, [this, a] {
        // With no main window attached, hovering does nothing.
        if (!m_pane.m_main)
            return;
        QString t = a->text();
        t.remove(QLatin1Char('&'));
        if (auto* help = m_pane.m_main->findChild<QLabel*>(QStringLiteral("stcHelp")))
            help->setText(t);
    });
    return a;
}

QAction* GroupsCommandBar::command(const QString& id) const
{
    // Only direct children are searched, and an unknown id gives null, which every caller checks
    // except the bin branch, whose id is always created.
    return findChild<QAction*>(id, Qt::FindDirectChildrenOnly);
}

void GroupsCommandBar::ControllaPulsantiMailing()
{
    const QString key = m_pane.selectedKey();
    // The folder commands no state names stay usable wherever a folder is
    // shown; with the search results shown there is no folder to act on.
    const bool onSearch = key == GroupTree::SearchKey;
    // First pass: every group command is enabled, or disabled when the search node is selected.
    for (const QString& id : groupCommands())
        if (QAction* a = command(id))
            a->setEnabled(!onSearch);
    // Second pass: CommandEnabling overrides the ids it names, and group commands stay off on the
    // search node. For example, on the search node a cmdPopMailingDel state of true still leaves
    // it disabled, while cmdDelDoppiDatabase follows its state. Ids in neither list keep their
    // earlier state. An empty key is treated as the root.
    const CommandEnabling::States states = CommandEnabling::groupsPane(key.isEmpty() ? GroupTree::RootKey : key);
    for (auto it = states.begin(); it != states.end(); ++it)
        if (QAction* a = command(it.key()))
            a->setEnabled(it.value() && !(onSearch && groupCommands().contains(it.key())));
}

void GroupsCommandBar::copyGroup(qint64 folder)
{
    // The copy is made in the database first. A node is added only when the copy has a positive id
    // and its parent's node is in the tree.
    const GroupCommands::Group copy = GroupCommands::copyGroup(listDb(), folder);
    QTreeWidgetItem* parent = m_pane.node(GroupTree::groupKey(copy.parent));
    if (copy.id > 0 && parent) {
        m_pane.setGroupCounts(
            m_pane.addNode(parent, GroupTree::groupKey(copy.id), QString(), copy.name, GroupTree::ImageGroup),
            copy.name, {copy.total, copy.selected});
    }
    // The copy's rows join the totals; every other node is as it was.
    m_pane.m_counts.reset();
}

void GroupsCommandBar::Dks_CommandClick(const QString& id)
{
    const QString key = m_pane.selectedKey();
    const bool onSearch = key == GroupTree::SearchKey;
    // With the search results selected no group command has a folder to act on.
    if (onSearch && groupCommands().contains(id))
        return ControllaPulsantiMailing();
    bool hasFolder = false;
    // Thresholds differ by command: New and copy/move-selected accept folder 0 (>= 0), while copy
    // and make-principal need a positive folder.
    const qint64 folder = m_pane.folderOfSelected(&hasFolder);
    const QSqlDatabase db = listDb();
    QTreeWidgetItem* current = m_pane.node(key);
    frmMain* main = m_pane.m_main;
    try {
        if (id == QLatin1String("cmdPopMailingNew")) {
            if (hasFolder && folder >= 0)
                m_pane.CreaGruppo(GroupCommands::NewGroupName, folder);
        } else if (id == QLatin1String("cmdPopMailingCopia")) {
            if (current && folder > 0)
                copyGroup(folder);
        } else if (id == QLatin1String("cmdPopMailingRinomina")) {
            // Only keys DropRules lets be dragged can be renamed. The flag is raised before
            // editItem opens the delegate's editor.
            if (current && DropRules::canDrag(key)) {
                m_pane.m_labelEditing = true;
                m_pane.tree()->editItem(current);
            }
        } else if (id == QLatin1String("cmdPopMailingHead")) {
            if (current && folder > 0)
                m_pane.dropGroup(key, GroupTree::RootKey);
        } else if (id == QLatin1String("cmdPopMailingDel")) {
            m_pane.CancellaGruppo();
        } else if (id == QLatin1String("cmdPopMailingSelAllGRP") || id == QLatin1String("cmdPopMailingSelNotGRP")) {
            if (hasFolder) {
                // The grid requery also recounts the node; without a main window only the selected
                // node's counts are updated.
                GridCommands::setSelection(db, folder, id == QLatin1String("cmdPopMailingSelAllGRP"));
                // The grid's recount brings the node and the description along.
                if (main)
                    main->requeryGrid();
                else
                    m_pane.UpdateDestInGruppi(frmGruppi::SelectedNode, false);
            }
        } else if (id == QLatin1String("cmdPopMailingSelAllDB") || id == QLatin1String("cmdPopMailingSelNotDB")) {
            // The selection is changed over the whole database, so every group's counts are
            // refreshed, not just the selected one.
            GroupCommands::setAllSelection(db, id == QLatin1String("cmdPopMailingSelAllDB"));
            m_pane.RefreshContAllGruppi();
            if (main)
                main->requeryGrid();
        } else if (id == QLatin1String("cmdGruppiCopiaSelezionati") ||
                   id == QLatin1String("cmdGruppiSpostaSelezionati")) {
            if (hasFolder && folder >= 0) {
                if (id == QLatin1String("cmdGruppiCopiaSelezionati"))
                    GroupCommands::copySelected(db, folder);
                else
                    GroupCommands::moveSelected(db, folder);
                m_pane.RefreshContAllGruppi();
                if (main)
                    main->requeryGrid();
                m_pane.outcome();
            }
        } else if (id == QLatin1String("cmdCestinoSvuota")) {
            // The dialog title is the action's caption without its '&' accelerator marks.
            QString title = command(id)->text();
            title.remove(QLatin1Char('&'));
            bMessage::ShowMessageYesNo(QStringLiteral("GRUPPI_SvuotaCestino"), title, bVAR::Attenzione,
                                       bVAR::msgSicuroSvuotaCestino, QStringLiteral("Postmire"), 1, 6);
        } else if (id == QLatin1String("cmdSubscribeSetting")) {
            platform::ProcessLauncher launcher;
            QString error;
            // The program is started detached with the single argument "1", and a launch failure
            // is shown with the launcher's error text.
            if (!launcher.startDetached(platform::ProcessLauncher::programPath(QStringLiteral("ledgeron")),
                                        {QStringLiteral("1")}, &error))
                bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, error, QStringLiteral("Postmire"), 1, 6);
        } else if (id == QLatin1String("cmdSubscribeRefresh")) {
            // This is forwarded to the main window's own command host.
            if (main)
                main->Dks_CommandClick(QStringLiteral("cmdCheckAutomation"));
        } else if (id == QLatin1String("cmdBlockListImp")) {
            // The dialog is modal, and the block-list label is refreshed afterwards whatever it
            // did.
            frmBlockFromTxt w(&m_pane);
            w.exec();
            m_pane.AggiornaLabelBlockList();
        } else if (id == QLatin1String("cmdBlockListExp")) {
            exportBlockList();
        } else if (id == QLatin1String("cmdBlockListPulisci")) {
            cleanBlockList();
        } else if (id == QLatin1String("cmdDelDoppiDatabase") || id == QLatin1String("cmdDelDoppiGroup")) {
            // This does nothing when the pane has no picker. The type is 0 for the database and 1
            // for the group, and the picker opens at the mouse cursor.
            if (frmDelDoppi* picker = m_pane.m_delDoppi) {
                picker->setTIPO_DEL_DOPPI(id == QLatin1String("cmdDelDoppiDatabase") ? 0 : 1);
                picker->move(QCursor::pos());
                picker->show();
            }
        } else {
            // Any other id is looked up among the split commands; an id found nowhere only
            // refreshes the states.
            for (const auto& s : splitCommands())
                if (s.first == id)
                    m_pane.DividiGruppo(s.second);
        }
    } catch (const platform::DatabaseError& e) {
        m_pane.failed(QStringLiteral("Dks_CommandClick()"), e.text());
        return;
    }
    ControllaPulsantiMailing();
}

void GroupsCommandBar::exportBlockList()
{
    // An injected chooser replaces the save dialog.
    const QString path = m_chooseSaveFile
                             ? m_chooseSaveFile()
                             : QFileDialog::getSaveFileName(&m_pane, QStringLiteral("Export Block List to Text File"),
                                                            QString(), QStringLiteral("Text File (*.csv)"));
    if (path.isEmpty())
        return; // cancelled: nothing was exported, so nothing is reported
    // The wait cursor covers only the export itself.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BlockList::ExportResult r = BlockList::exportCsv(listDb(), path);
    QApplication::restoreOverrideCursor();
    // A failed export shows BlockList's error text and skips outcome().
    if (!r.ok) {
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, r.error, QStringLiteral("Postmire"), 1, 6);
        return;
    }
    m_pane.outcome();
}

void GroupsCommandBar::cleanBlockList()
{
    // Cleaning the database against the block list. After success the bin label, all group counts
    // and the grid are refreshed in turn. On a DatabaseError the pane reports it and nothing is
    // refreshed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        BlockList::clean(listDb());
    } catch (const platform::DatabaseError& e) {
        m_pane.failed(QStringLiteral("Dks_CommandClick()"), e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    m_pane.AggiornaLabelCestino();
    m_pane.RefreshContAllGruppi();
    if (m_pane.m_main)
        m_pane.m_main->requeryGrid();
    m_pane.outcome();
}
