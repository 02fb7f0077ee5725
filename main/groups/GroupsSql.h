#pragma once

#include <QString>

// SQL of the groups tree, the group commands, the block list and the
// recipient editor. Field names that appear as %1 come from the code's own
// lists (checked before use); every other value is bound.
namespace GroupsSql {

// ---- tree
// Every group at once; siblings come in name order (the column compares
// without letter case), equal names by id.
inline const QString AllGroups = QStringLiteral("SELECT id, nome, id_up FROM tb_gruppi ORDER BY nome ASC, id ASC");

// ---- groups
inline const QString InsertGroup = QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)");
inline const QString GroupRow = QStringLiteral("SELECT nome, id_up FROM tb_gruppi WHERE id = ?");
inline const QString GroupExists = QStringLiteral("SELECT count(*) FROM tb_gruppi WHERE id = ?");
inline const QString RenameGroup = QStringLiteral("UPDATE tb_gruppi SET nome = ? WHERE id = ?");
inline const QString SetParent = QStringLiteral("UPDATE tb_gruppi SET id_up = ? WHERE id = ?");
// Whether the second group lies in the subtree of the first (itself included).
inline const QString IsInSubtree =
    QStringLiteral("WITH RECURSIVE subtree(id) AS ("
                   " SELECT id FROM tb_gruppi WHERE id = ?"
                   " UNION SELECT g.id FROM tb_gruppi g JOIN subtree s ON g.id_up = s.id)"
                   " SELECT count(*) FROM subtree WHERE id = ?");

// The 28 recipient fields and the send flag, as copies carry them.
inline const QString RecipientFieldList =
    QStringLiteral("rgs, piva, cog, nom, codfis, ind, cap, loc, prov, tel, fax, cell, email,"
                   " campo1, campo2, campo3, campo4, campo5, campo6, campo7, campo8, campo9,"
                   " data1, data2, data3, ora1, ora2, ora3, sel");

// Values: target folder, source folder.
inline const QString CopyFolder = QStringLiteral("INSERT INTO tb_destinatari (id_grp, ") + RecipientFieldList +
                                  QStringLiteral(") SELECT ?, ") + RecipientFieldList +
                                  QStringLiteral(" FROM tb_destinatari WHERE id_grp = ? ORDER BY id");
// Every selected recipient of the root list and the groups. Value: target.
inline const QString CopySelected = QStringLiteral("INSERT INTO tb_destinatari (id_grp, ") + RecipientFieldList +
                                    QStringLiteral(") SELECT ?, ") + RecipientFieldList +
                                    QStringLiteral(" FROM tb_destinatari WHERE sel <> 0 AND id_grp >= 0 ORDER BY id");
inline const QString MoveSelected =
    QStringLiteral("UPDATE tb_destinatari SET id_grp = ? WHERE sel <> 0 AND id_grp >= 0 AND id_grp <> ?");
inline const QString SelectAll = QStringLiteral("UPDATE tb_destinatari SET sel = ? WHERE sel <> ?");

// One recipient dropped on a folder. Values: folder, id.
inline const QString RecipientFolder = QStringLiteral("SELECT id_grp FROM tb_destinatari WHERE id = ?");
inline const QString MoveRecipient = QStringLiteral("UPDATE tb_destinatari SET id_grp = ? WHERE id = ?");

// ---- split by a field (%1): the distinct values of the folder, compared
// exactly as stored, each with the group made for it.
// Each value keeps how many rows hold it, so the move knows its size.
inline const QString CreateSplitValues =
    QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS split_value_rows (value TEXT PRIMARY KEY, gid INTEGER, n INTEGER)");
inline const QString ClearSplitValues = QStringLiteral("DELETE FROM temp.split_value_rows");
// Value: folder.
inline const QString CollectSplitValues = QStringLiteral("INSERT OR IGNORE INTO temp.split_value_rows (value, n)"
                                                         " SELECT %1 COLLATE BINARY, count(*) FROM tb_destinatari"
                                                         " WHERE id_grp = ? AND %1 IS NOT NULL AND trim(%1) <> ''"
                                                         " GROUP BY 1 ORDER BY 1 COLLATE NOCASE, 1");
inline const QString SplitRows = QStringLiteral("SELECT coalesce(sum(n), 0) FROM temp.split_value_rows");
inline const QString SplitValues = QStringLiteral("SELECT rowid, value FROM temp.split_value_rows ORDER BY rowid");
inline const QString SetSplitGroup = QStringLiteral("UPDATE temp.split_value_rows SET gid = ? WHERE rowid = ?");
// Value: folder.
inline const QString MoveSplitRows =
    QStringLiteral("UPDATE tb_destinatari SET id_grp = s.gid FROM temp.split_value_rows s"
                   " WHERE tb_destinatari.id_grp = ? AND s.value = tb_destinatari.%1");

// ---- block list
inline const QString BlockListRows = QStringLiteral("SELECT ") + RecipientFieldList +
                                     QStringLiteral(" FROM tb_destinatari WHERE id_grp = -2 ORDER BY id");
// Group rows whose address stands in the block list go to the bin; addresses
// compare without letter case. NOCASE does it for addresses in ASCII, which
// fold exactly as it compares them; the blocked addresses with letters beyond
// ASCII then take the rows that fold like them (platform/CaseFold.h).
inline const QString CleanBlockList =
    QStringLiteral("UPDATE tb_destinatari SET id_grp = -1"
                   " WHERE id_grp >= 0 AND email IN"
                   " (SELECT email FROM tb_destinatari WHERE id_grp = -2 AND email IS NOT NULL AND email <> '')");
inline const QString CleanBlockListFolded =
    QStringLiteral("UPDATE tb_destinatari SET id_grp = -1 WHERE id IN (SELECT t.id FROM"
                   " (SELECT DISTINCT email AS e FROM tb_destinatari"
                   " WHERE id_grp = -2 AND email IS NOT NULL AND email <> '' AND pm_non_ascii(email)) AS b"
                   " JOIN tb_destinatari AS t ON t.email BETWEEN pm_fold_from(b.e) AND pm_fold_to(b.e)"
                   " WHERE pm_fold(t.email) = pm_fold(b.e) AND t.id_grp >= 0)");

// ---- recipient editor
inline const QString RecipientRow =
    QStringLiteral("SELECT id_grp, ") + RecipientFieldList + QStringLiteral(" FROM tb_destinatari WHERE id = ?");
inline const QString FolderName = QStringLiteral("SELECT nome FROM tb_gruppi WHERE id = ?");
inline const QString SaveSel = QStringLiteral("UPDATE tb_destinatari SET sel = ? WHERE id = ?");
// Values: the 28 fields in RecipientFieldList order (without sel), then id.
inline const QString SaveFields =
    QStringLiteral("UPDATE tb_destinatari SET rgs = ?, piva = ?, cog = ?, nom = ?, codfis = ?, ind = ?, cap = ?,"
                   " loc = ?, prov = ?, tel = ?, fax = ?, cell = ?, email = ?,"
                   " campo1 = ?, campo2 = ?, campo3 = ?, campo4 = ?, campo5 = ?, campo6 = ?, campo7 = ?,"
                   " campo8 = ?, campo9 = ?, data1 = ?, data2 = ?, data3 = ?, ora1 = ?, ora2 = ?, ora3 = ?"
                   " WHERE id = ?");

} // namespace GroupsSql
