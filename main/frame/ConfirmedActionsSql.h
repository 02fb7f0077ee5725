#pragma once

#include <QString>

// SQL of the actions confirmed in a question: search results, groups and
// mailings (folder-wide changes run through the grid's bulk commands). Rows leaving a folder for
// the trash (-1) or the block list (-2) keep where they came from in
// delete_group_id / delete_group_nome.
namespace ConfirmedActionsSql {

// The ids a search found, held for one action.
inline const QString CreateFoundIds =
    QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS confirmed_found_ids (id INTEGER PRIMARY KEY)");
inline const QString ClearFoundIds = QStringLiteral("DELETE FROM temp.confirmed_found_ids");
inline const char* const InsertFoundId = "INSERT OR IGNORE INTO temp.confirmed_found_ids (id) VALUES (?)";

// Found rows of the root list and of existing groups; each keeps its own
// folder. Values: the root list's name, target folder.
inline const QString MoveFound =
    QStringLiteral("UPDATE tb_destinatari"
                   " SET delete_group_id = id_grp,"
                   " delete_group_nome = CASE WHEN id_grp = 0 THEN ?"
                   " ELSE (SELECT g.nome FROM tb_gruppi g WHERE g.id = tb_destinatari.id_grp) END,"
                   " id_grp = ?"
                   " WHERE id IN (SELECT id FROM temp.confirmed_found_ids)"
                   " AND (id_grp = 0 OR id_grp IN (SELECT id FROM tb_gruppi WHERE id > 0))");
inline const QString MoveFoundSelected = MoveFound + QStringLiteral(" AND sel <> 0");

// A group and every group under it (cycles in id_up end the walk).
inline const QString CreateGroupIds =
    QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS confirmed_group_ids (id INTEGER PRIMARY KEY)");
inline const QString ClearGroupIds = QStringLiteral("DELETE FROM temp.confirmed_group_ids");
inline const QString CollectSubtree =
    QStringLiteral("WITH RECURSIVE subtree(id) AS ("
                   " SELECT id FROM tb_gruppi WHERE id = ? AND id > 0"
                   " UNION SELECT g.id FROM tb_gruppi g JOIN subtree s ON g.id_up = s.id WHERE g.id > 0)"
                   " INSERT OR IGNORE INTO temp.confirmed_group_ids (id) SELECT id FROM subtree");
inline const QString SelectGroupIds = QStringLiteral("SELECT id FROM temp.confirmed_group_ids ORDER BY id");
inline const QString SelectParent = QStringLiteral("SELECT id_up FROM tb_gruppi WHERE id = ?");
inline const QString MoveGroupsToTrash =
    QStringLiteral("UPDATE tb_destinatari"
                   " SET delete_group_id = id_grp,"
                   " delete_group_nome = (SELECT g.nome FROM tb_gruppi g WHERE g.id = tb_destinatari.id_grp),"
                   " id_grp = -1"
                   " WHERE id_grp IN (SELECT id FROM temp.confirmed_group_ids)");
inline const QString CountGroupIdRows =
    QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE id_grp IN (SELECT id FROM temp.confirmed_group_ids)");
inline const QString DeleteGroups =
    QStringLiteral("DELETE FROM tb_gruppi WHERE id IN (SELECT id FROM temp.confirmed_group_ids)");

// History of mailings.
inline const QString SelectMailingIds = QStringLiteral("SELECT id FROM tb_invii ORDER BY id");
inline const QString DeleteAllAttachments = QStringLiteral("DELETE FROM tb_invii_allegati");
inline const QString DeleteAllMailings = QStringLiteral("DELETE FROM tb_invii");
inline const QString DeleteMailingAttachments = QStringLiteral("DELETE FROM tb_invii_allegati WHERE id_invio = ?");
inline const QString DeleteMailing = QStringLiteral("DELETE FROM tb_invii WHERE id = ?");

} // namespace ConfirmedActionsSql
