#pragma once

#include <QString>

class cAccMitt;
class cAccSubRem;
class cAccBounce;

// What the editor fields of the three tabs hold, as the window reads them
// from its controls and writes them back: texts as typed, check boxes as
// booleans, lists as their positions, ports and hidden group ids as text.
struct SenderFields
{
    QString nome;
    QString email;
    bool useSmtp = false;
    QString server;
    QString porta = QStringLiteral("25");
    bool auth = false;
    QString user;
    QString password;
    int tipoSsl = 0;
};

struct SubRemFields
{
    QString email;
    QString server;
    QString porta = QStringLiteral("110");
    QString user;
    QString pass;
    int tipoSsl = 0;
    int subDel = 0;
    int subRemove = 0;
    QString subFldRemoveId = QStringLiteral("0");
    bool subFldSottogruppi = true;
    bool subscribe = false;
    QString subFldSubscribeId = QStringLiteral("0");
};

struct BounceFields
{
    QString email;
    QString server;
    QString porta = QStringLiteral("110");
    QString user;
    QString pass;
    int tipoSsl = 0;
    int afterReturn = 0;
    QString folderRemove = QStringLiteral("0");
    bool subGroupCheck = true;
    bool whenFinishDelete = true;
};

// Showing a record in the fields and saving the fields into a record.
namespace AccountFields {

// The account object's current record as the fields show it: texts without
// outer blanks, a missing port as the kind's default port.
SenderFields show(const cAccMitt& account);
SubRemFields show(const cAccSubRem& mailbox);
BounceFields show(const cAccBounce& mailbox);

// E-mail syntax as the account program checks it before a save: the
// suite's own address check, so every address the lists accept (a "+" or an
// apostrophe before the "@", a long top-level domain) can send.
bool ConvalidaEmail(const QString& address);

struct SaveResult
{
    enum Status { Saved, Skipped, Failed };
    Status status = Skipped;
    // Failed: what went wrong; on the mailbox tabs followed by a line break
    // and the dump of the values gathered so far (the password only by its
    // length).
    QString error;
};

// Writes the fields into the record with the given key. Nothing is saved
// when the key text (the name of a sender account, the address of a
// mailbox) is empty after trimming. Texts are stored trimmed; an empty port
// is stored as the kind's default port.
SaveResult save(cAccMitt& account, qint64 id, const SenderFields& fields);
SaveResult save(cAccSubRem& mailbox, qint64 id, const SubRemFields& fields);
SaveResult save(cAccBounce& mailbox, qint64 id, const BounceFields& fields);

// The key of a grid row's hidden key cell: the sender grid's must be a whole
// number; the mailbox grids read the number the text begins with (0 for none).
bool senderKey(const QString& cell, qint64* id);
qint64 mailboxKey(const QString& cell);

} // namespace AccountFields
