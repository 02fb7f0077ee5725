#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <functional>

class QAction;
class frmGruppi;

// The groups pane's command host "Dks": its commands as QActions named by
// their ids, what each does to the selected folder, and their enabled states.
// The pane lays the commands out in its toolbar and pop-up menus.
class GroupsCommandBar : public QObject
{
    Q_OBJECT

public:
    explicit GroupsCommandBar(frmGruppi& pane);

    QAction* command(const QString& id) const;
    void Dks_CommandClick(const QString& id);
    // States of the folder commands for the selected node.
    void ControllaPulsantiMailing();

    // Split command id -> field it splits by.
    static const QList<QPair<QString, QString>>& splitCommands();
    // Commands that act on a folder of the tree; none acts on the search results.
    static const QStringList& groupCommands();

    // The save dialog of the block-list export (tests replace it); empty = cancel.
    void setSaveFileChooser(std::function<QString()> chooser) { m_chooseSaveFile = std::move(chooser); }

private:
    QAction* addCommand(const QString& id, const QString& caption);
    void copyGroup(qint64 folder);
    void exportBlockList();
    void cleanBlockList();

    frmGruppi& m_pane;
    std::function<QString()> m_chooseSaveFile;
};
