#pragma once

#include <QString>

// SQL of the list window: the recipient grid, its commands, the counters, the
// search and the list file routines. Values are always bound ("?"); the only
// text put into statements is column names from ListColumns' own list
// (marked %1, %2 where they go).
namespace ListWindowSql {

// --- small routines
inline const QString LastId = QStringLiteral("SELECT max(id) FROM %1");
inline const QString TableNamed = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
// %1: CaseFold::equals on email. The "+" keeps the lookup on the address index.
inline const QString InBlockList = QStringLiteral("SELECT 1 FROM tb_destinatari WHERE %1 AND +id_grp = -2 LIMIT 1");

// --- grid pages: %1 column list, %2 ORDER BY terms
inline const QString GridCount = QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE %1");
inline const QString GridPage = QStringLiteral("SELECT %1 FROM tb_destinatari WHERE %2 ORDER BY %3 LIMIT ? OFFSET ?");
inline const QString GridRow = QStringLiteral("SELECT %1 FROM tb_destinatari WHERE id = ?");
inline const QString FolderScope = QStringLiteral("id_grp = ?");
// A search reads the table in order and tests every row: going through a
// folder index would look every row up one by one.
inline const QString SearchScope = QStringLiteral("+id_grp >= 0");

// --- cell edit: %1 a field column
inline const QString UpdateCell = QStringLiteral("UPDATE tb_destinatari SET %1 = ? WHERE id = ?");

// --- counters (covered by the (id_grp, sel) index)
inline const QString StatusTotals =
    QStringLiteral("SELECT count(*), coalesce(sum(sel <> 0), 0) FROM tb_destinatari WHERE id_grp >= 0");
inline const QString FolderCounts =
    QStringLiteral("SELECT count(*), coalesce(sum(sel <> 0), 0) FROM tb_destinatari WHERE id_grp = ?");
inline const QString AllFolderCounts =
    QStringLiteral("SELECT id_grp, count(*), coalesce(sum(sel <> 0), 0) FROM tb_destinatari GROUP BY id_grp");
inline const QString FolderTotal = QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE id_grp = ?");

// --- grid commands
inline const QString InsertNew = QStringLiteral("INSERT INTO tb_destinatari (id_grp, email, sel) VALUES (?, ?, 0)");
inline const QString Duplicate =
    QStringLiteral("INSERT INTO tb_destinatari (id_grp, rgs, nom, cog, piva, ind, cap, loc, prov, tel, fax, email,"
                   " campo1, campo2, campo3, campo4, campo5, campo6, campo7, campo8, campo9, sel, codfis, cell,"
                   " data1, data2, data3, ora1, ora2, ora3, delete_group_id, delete_group_nome)"
                   " SELECT id_grp, rgs, nom, cog, piva, ind, cap, loc, prov, tel, fax, email,"
                   " campo1, campo2, campo3, campo4, campo5, campo6, campo7, campo8, campo9, sel, codfis, cell,"
                   " data1, data2, data3, ora1, ora2, ora3, delete_group_id, delete_group_nome"
                   " FROM tb_destinatari WHERE id = ?");
inline const QString DeleteOneForGood = QStringLiteral("DELETE FROM tb_destinatari WHERE id = ? AND id_grp = -1");
// target folder, origin number, origin name, row id, its folder
inline const QString MoveOne = QStringLiteral(
    "UPDATE tb_destinatari SET id_grp = ?, delete_group_id = ?, delete_group_nome = ? WHERE id = ? AND id_grp = ?");
inline const QString ReadOrigin = QStringLiteral("SELECT delete_group_id FROM tb_destinatari WHERE id = ?");
inline const QString GroupExists = QStringLiteral("SELECT 1 FROM tb_gruppi WHERE id = ?");
inline const QString InsertGroup = QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)");
inline const QString AdoptOriginless =
    QStringLiteral("UPDATE tb_destinatari SET delete_group_id = ?, delete_group_nome = ?"
                   " WHERE id_grp IN (-1, -2) AND delete_group_id IS NULL");
inline const QString ReassignOrigin =
    QStringLiteral("UPDATE tb_destinatari SET delete_group_id = ?, delete_group_nome = ?"
                   " WHERE id_grp IN (-1, -2) AND delete_group_id = ?");
inline const QString MoveBack = QStringLiteral("UPDATE tb_destinatari SET id_grp = ?, delete_group_id = NULL,"
                                               " delete_group_nome = NULL WHERE id = ?");
inline const QString SetSelFolder = QStringLiteral("UPDATE tb_destinatari SET sel = ? WHERE id_grp = ? AND sel <> ?");
// The same over most of the list: one walk of the table.
inline const QString SetSelFolderWalk =
    QStringLiteral("UPDATE tb_destinatari SET sel = ? WHERE +id_grp = ? AND sel <> ?");
inline const QString EmptyBin = QStringLiteral("DELETE FROM tb_destinatari WHERE id_grp = -1");
inline const QString EmptyBinSelected = QStringLiteral("DELETE FROM tb_destinatari WHERE id_grp = -1 AND sel <> 0");
// target folder, origin number, origin name, folder
inline const QString MoveFolder =
    QStringLiteral("UPDATE tb_destinatari SET id_grp = ?, delete_group_id = ?, delete_group_nome = ? WHERE id_grp = ?");
inline const QString MoveFolderSelected = QStringLiteral("UPDATE tb_destinatari SET id_grp = ?, delete_group_id = ?,"
                                                         " delete_group_nome = ? WHERE id_grp = ? AND sel <> 0");

// --- search: found rows keep their origin; the root list has no group row,
// so its name is bound. %1 is the search fragment.
inline const QString SearchMove =
    QStringLiteral("UPDATE tb_destinatari SET delete_group_id = id_grp,"
                   " delete_group_nome = CASE WHEN id_grp = 0 THEN ?"
                   " ELSE (SELECT g.nome FROM tb_gruppi g WHERE g.id = tb_destinatari.id_grp) END,"
                   " id_grp = ? WHERE id_grp >= 0%1");
inline const QString SearchMoveOne =
    QStringLiteral("UPDATE tb_destinatari SET delete_group_id = id_grp,"
                   " delete_group_nome = CASE WHEN id_grp = 0 THEN ?"
                   " ELSE (SELECT g.nome FROM tb_gruppi g WHERE g.id = tb_destinatari.id_grp) END,"
                   " id_grp = ? WHERE id_grp >= 0 AND id = ?");
inline const QString SearchSetSel = QStringLiteral("UPDATE tb_destinatari SET sel = ? WHERE id_grp >= 0%1");
inline const QString OnlySelected = QStringLiteral(" AND sel <> 0");

} // namespace ListWindowSql
