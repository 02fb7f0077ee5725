#pragma once

#include <QString>
#include <QStringList>

// The one place that says what the stored choices of a mailbox mean. The
// account program fills its lists from the keys below, in this order; the
// mailbox runs act on the same codes.
namespace MailboxChoices {

// SubDel: what happens to the messages a subscription/removal run processed.
enum SubDel { DeleteProcessed = 0, KeepProcessed = 1 };

// SubRemove and AfterReturn: what a removal request or a bounce does to the
// address in the chosen folder (and its sub-groups when asked).
enum AddressAction { MoveToBlockList = 0, MoveToRecycleBin = 1, DeleteAddress = 2 };

// Language keys of the list items: "bVAR.cboSubDel0", "bVAR.cboSubDel1".
QStringList subDelKeys();
// "bVAR.cboSubRemove0" .. "bVAR.cboSubRemove2" (also the bounce list's items).
QStringList addressActionKeys();

// Codes outside the lists fall back to the first item, as the lists show them.
SubDel subDel(int code);
AddressAction addressAction(int code);

// Folder number an action moves rows to (-2 block list, -1 recycle bin), 0 for deletion.
int targetFolder(AddressAction action);

} // namespace MailboxChoices
