#pragma once

#include <QString>
#include <QStringList>

// SQL of the migration from the previous version. The staging file is
// attached as "old" with its path bound.
namespace MigrationSql {

inline const QStringList StagingSchema = {
    QStringLiteral("CREATE TABLE old_gruppi (id INTEGER, nome TEXT, id_up INTEGER)"),
    QStringLiteral("CREATE TABLE old_destinatari (id_grp INTEGER, sel INTEGER, rgs TEXT, piva TEXT, nom TEXT,"
                   " codfis TEXT, ind TEXT, cap TEXT, loc TEXT, prov TEXT, tel TEXT, fax TEXT, cell TEXT,"
                   " email TEXT, campo1 TEXT, campo2 TEXT, campo3 TEXT, campo4 TEXT, campo5 TEXT, campo6 TEXT,"
                   " campo7 TEXT, campo8 TEXT, campo9 TEXT)"),
    QStringLiteral("CREATE TABLE old_blocklist (email TEXT COLLATE NOCASE, fax TEXT, cell TEXT)"),
};

inline const QString DeleteGroupMembers = QStringLiteral("DELETE FROM tb_destinatari WHERE id_grp >= 0");
inline const QString DeleteGroups = QStringLiteral("DELETE FROM tb_gruppi");

// Every previous group under the root, its previous ids kept.
inline const QString CopyGroups =
    QStringLiteral("INSERT INTO tb_gruppi (nome, id_up, id_v3, id_up_v3)"
                   " SELECT substr(trim(nome), 1, 50), 0, id, id_up FROM old.old_gruppi ORDER BY id");
// Each group whose previous parent was copied goes under that parent.
inline const QString LinkGroups =
    QStringLiteral("UPDATE tb_gruppi SET id_up = (SELECT p.id FROM tb_gruppi AS p WHERE p.id_v3 = tb_gruppi.id_up_v3"
                   " LIMIT 1) WHERE id_up_v3 <> 0 AND EXISTS (SELECT 1 FROM tb_gruppi AS p"
                   " WHERE p.id_v3 = tb_gruppi.id_up_v3 AND p.id <> tb_gruppi.id)");
inline const QString MaxRecipientId = QStringLiteral("SELECT IFNULL(MAX(id), 0) FROM tb_destinatari");
// Every previous recipient into the root, its previous group kept.
inline const QString CopyRecipients = QStringLiteral(
    "INSERT INTO tb_destinatari (id_grp, id_grp_v3, sel, rgs, piva, nom, codfis, ind, cap, loc, prov, tel, fax,"
    " cell, email, campo1, campo2, campo3, campo4, campo5, campo6, campo7, campo8, campo9)"
    " SELECT 0, id_grp, CASE WHEN sel THEN 1 ELSE 0 END, substr(rgs, 1, 70), substr(piva, 1, 15),"
    " substr(nom, 1, 70), substr(codfis, 1, 20), substr(ind, 1, 255), substr(cap, 1, 10), substr(loc, 1, 70),"
    " substr(prov, 1, 70), substr(tel, 1, 15), substr(fax, 1, 15), substr(cell, 1, 15), substr(email, 1, 255),"
    " substr(campo1, 1, 255), substr(campo2, 1, 255), substr(campo3, 1, 255), substr(campo4, 1, 255),"
    " substr(campo5, 1, 255), substr(campo6, 1, 255), substr(campo7, 1, 255), substr(campo8, 1, 255),"
    " substr(campo9, 1, 255) FROM old.old_destinatari ORDER BY rowid");
// Only the rows this run inserted (bound: the highest id before it) move
// into the group of their previous group id.
inline const QString PlaceRecipients =
    QStringLiteral("UPDATE tb_destinatari SET id_grp = (SELECT g.id FROM tb_gruppi AS g"
                   " WHERE g.id_v3 = tb_destinatari.id_grp_v3 LIMIT 1)"
                   " WHERE id > ? AND id_grp_v3 IN (SELECT id_v3 FROM tb_gruppi)");
// Previous block-list addresses not blocked yet, each once.
inline const QString CopyBlockList =
    QStringLiteral("INSERT INTO tb_destinatari (id_grp, email, fax, cell)"
                   " SELECT -2, substr(o.email, 1, 255), substr(MAX(o.fax), 1, 15), substr(MAX(o.cell), 1, 15)"
                   " FROM old.old_blocklist AS o WHERE NOT EXISTS (SELECT 1 FROM tb_destinatari AS d"
                   " WHERE d.id_grp = -2 AND d.email IS o.email) GROUP BY o.email ORDER BY MIN(o.rowid)");

} // namespace MigrationSql
