#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Which commands are enabled for the folder shown: decided by the selected
// node's key and whether the grid concerned holds rows. Each map holds every
// command id of its host with its enabled state.
namespace CommandEnabling {

using States = QMap<QString, bool>;

// The groups pane's eight folder commands.
States groupsPane(const QString& nodeKey);
// The recipient grid's eleven commands.
States grid(const QString& nodeKey, bool gridHasRows);
// The search panel's seven row commands (cmdEsegui and cmdFilterClear stay on).
States search(bool resultHasRows);
// AbilitaPulsantiUser: the nine grid commands set to abilita, both undo
// commands off.
States gridAll(bool abilita);

// While a long command runs, the commands that would close or replace the
// list connection stay off.
const QStringList& connectionCommands();

} // namespace CommandEnabling
