/*
 * Turns the integer codes stored for a mailbox's choices into their enums and folder numbers. Each
 * enum value is its list position, and codes outside the lists fall back to the first item.
 */
#include "mailaccounts/MailboxChoices.h"

namespace MailboxChoices {

QStringList subDelKeys()
{
    return {QStringLiteral("bVAR.cboSubDel0"), QStringLiteral("bVAR.cboSubDel1")};
}

QStringList addressActionKeys()
{
    return {QStringLiteral("bVAR.cboSubRemove0"), QStringLiteral("bVAR.cboSubRemove1"),
            QStringLiteral("bVAR.cboSubRemove2")};
}

SubDel subDel(int code)
{
    // Only 1 keeps the messages; any other code, such as 7 or -1, gives DeleteProcessed.
    return code == KeepProcessed ? KeepProcessed : DeleteProcessed;
}

AddressAction addressAction(int code)
{
    switch (code) {
    case MoveToRecycleBin:
        return MoveToRecycleBin;
    case DeleteAddress:
        return DeleteAddress;
    default:
        return MoveToBlockList;
    }
}

// The negative numbers are folders; 0 means the rows are deleted, not moved.
int targetFolder(AddressAction action)
{
    switch (action) {
    case MoveToBlockList:
        return -2;
    case MoveToRecycleBin:
        return -1;
    case DeleteAddress:
        return 0;
    }
    return -2;
}

} // namespace MailboxChoices
