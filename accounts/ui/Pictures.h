#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The account program's pictures, drawn in code: the test-state marks of the
// grids, the tab icons, the provider icons of the preset menus, the group
// tree's images and the program's own icon.
namespace ledgeron::Pictures {

// 24 x 24 on a transparent background: 0 a blue question mark (untested),
// 1 a green tick (passed), 2 an orange warning triangle (failed); a null
// pixmap for any other state.
QPixmap testState(int state);
// Tab 0 (sender accounts), 1 (subscription mailboxes), 2 (bounce mailboxes).
QIcon tab(int index);
// 16 x 16 badge with the provider's initial.
QIcon provider(const QString& name);
// 16 x 16 tree images: 1 the list root, 2 a group, 4 the new-subscriptions folder.
QIcon groupImage(int id);
QIcon program(int size = 48);
QIcon backup();
QIcon restore();
QIcon closeMark();

} // namespace ledgeron::Pictures
