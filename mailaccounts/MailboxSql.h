#pragma once

#include <QString>

// SQL the mailbox runs use on the recipient list database.
namespace MailboxSql {

// Folders a removal reaches: one group, or a group and its sub-groups.
inline const QString CreateScope = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS mbx_scope (id INTEGER PRIMARY KEY)");
inline const QString ClearScope = QStringLiteral("DELETE FROM temp.mbx_scope");
inline const QString FillScopeOne = QStringLiteral("INSERT OR IGNORE INTO temp.mbx_scope (id) VALUES (?)");
inline const QString FillScopeTree = QStringLiteral(
    "INSERT OR IGNORE INTO temp.mbx_scope (id) "
    "WITH RECURSIVE sub(id) AS (SELECT ? UNION SELECT g.id FROM tb_gruppi g JOIN sub ON g.id_up = sub.id) "
    "SELECT id FROM sub");

// %1: CaseFold::equals on the address (platform::CaseFoldQuery); the "+"
// keeps each lookup on the address index. Values before it: the folder.
inline const QString MoveInScope =
    QStringLiteral("UPDATE tb_destinatari SET delete_group_id = id_grp,"
                   " delete_group_nome = (SELECT g.nome FROM tb_gruppi g WHERE g.id = tb_destinatari.id_grp),"
                   " id_grp = ? WHERE %1 AND +id_grp IN (SELECT id FROM temp.mbx_scope)");
inline const QString MoveInAll =
    QStringLiteral("UPDATE tb_destinatari SET delete_group_id = id_grp,"
                   " delete_group_nome = (SELECT g.nome FROM tb_gruppi g WHERE g.id = tb_destinatari.id_grp),"
                   " id_grp = ? WHERE %1 AND +id_grp >= 0");
inline const QString DeleteInScope =
    QStringLiteral("DELETE FROM tb_destinatari WHERE %1 AND +id_grp IN (SELECT id FROM temp.mbx_scope)");
inline const QString DeleteInAll = QStringLiteral("DELETE FROM tb_destinatari WHERE %1 AND +id_grp >= 0");

inline const QString GroupExists = QStringLiteral("SELECT 1 FROM tb_gruppi WHERE id = ?");
// Values: folder, address; %1 (CaseFold::equals on the address); folder.
inline const QString Subscribe =
    QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) SELECT ?, 0, ? "
                   "WHERE NOT EXISTS (SELECT 1 FROM tb_destinatari WHERE %1 AND +id_grp = ?)");

// Requests and bounces already applied, so a message left in (or not yet
// deleted from) its mailbox is never applied twice.
inline const QString CreateLedger =
    QStringLiteral("CREATE TABLE IF NOT EXISTS tb_subscribe (id INTEGER PRIMARY KEY AUTOINCREMENT, id_account INTEGER,"
                   " email VARCHAR(255) COLLATE NOCASE, tipo INTEGER NOT NULL DEFAULT 0, data DATE, ora TIME,"
                   " oggetto VARCHAR(255) COLLATE NOCASE)");
inline const QString AddLedgerMailbox = QStringLiteral("ALTER TABLE tb_subscribe ADD COLUMN casella TEXT");
inline const QString AddLedgerUid = QStringLiteral("ALTER TABLE tb_subscribe ADD COLUMN uidl TEXT");
inline const QString IndexLedger =
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_subscribe_casella_uidl ON tb_subscribe (casella, uidl)");
inline const QString LedgerUids = QStringLiteral("SELECT uidl FROM tb_subscribe WHERE casella = ?");
inline const QString LedgerInsert =
    QStringLiteral("INSERT INTO tb_subscribe (id_account, email, tipo, data, ora, oggetto, casella, uidl)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
inline const QString LedgerForget = QStringLiteral("DELETE FROM tb_subscribe WHERE casella = ? AND uidl = ?");

} // namespace MailboxSql
