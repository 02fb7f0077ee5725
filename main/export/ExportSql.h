#pragma once

#include <QString>

// SQL of the export and list-cleaning library. Column names in "%1" come only
// from RecipientFields (the code's own list); every value is a bound parameter.
namespace ExportSql {

// Values compare by pm_fold (platform/CaseFold.h): without the case of any
// letter, exactly otherwise.

// Duplicate removal over the whole list: for each value of the column (compared
// without letter case) only the newest row survives. NULLs are no value and stay;
// block-list rows are left alone so that a blocked address stays blocked.
inline const QString DeleteDuplicatesDatabase =
    QStringLiteral("DELETE FROM tb_destinatari WHERE id IN ("
                   " SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY pm_fold(%1) ORDER BY id DESC) AS rn"
                   " FROM tb_destinatari WHERE %1 IS NOT NULL AND id_grp <> -2) WHERE rn > 1)");

// The same within one folder (bound: the folder id).
inline const QString DeleteDuplicatesFolder =
    QStringLiteral("DELETE FROM tb_destinatari WHERE id IN ("
                   " SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY pm_fold(%1) ORDER BY id DESC) AS rn"
                   " FROM tb_destinatari WHERE id_grp = ? AND %1 IS NOT NULL) WHERE rn > 1)");

// The same for the e-mail column, in two steps. First the address index alone
// finds the values repeated under NOCASE (block-list rows among them, without
// reading a row), then only the rows of those values are read. Addresses in
// ASCII are then done: they fold exactly as NOCASE compares them.
inline const QString DeleteDuplicateEmailsDatabase =
    QStringLiteral("DELETE FROM tb_destinatari WHERE id IN (SELECT t.id FROM"
                   " (SELECT email AS v FROM tb_destinatari WHERE email IS NOT NULL"
                   " GROUP BY email HAVING COUNT(*) > 1) AS c"
                   " JOIN tb_destinatari AS t ON t.email = c.v"
                   " WHERE t.id_grp <> -2 AND t.id < (SELECT MAX(u.id) FROM tb_destinatari AS u"
                   " WHERE u.email = c.v AND u.id_grp <> -2))");
// Then the addresses with letters beyond ASCII ("Ärzte@", "ärzte@"), which
// NOCASE tells apart: found on the address index, grouped by their folding.
inline const QString DeleteDuplicateFoldedEmailsDatabase = QStringLiteral(
    "DELETE FROM tb_destinatari WHERE id IN ("
    " SELECT id FROM (SELECT t.id, ROW_NUMBER() OVER (PARTITION BY pm_fold(t.email) ORDER BY t.id DESC) AS rn"
    " FROM tb_destinatari AS t WHERE t.id IN (SELECT id FROM tb_destinatari"
    " WHERE email IS NOT NULL AND pm_non_ascii(email)) AND t.id_grp <> -2) WHERE rn > 1)");

// One address of an address file: removed from every folder for good.
// %1: CaseFold::equals on email (a platform::CaseFoldQuery).
inline const QString DeleteAddress = QStringLiteral("DELETE FROM tb_destinatari WHERE %1");

// One address of an address file: a new block-list row.
inline const QString InsertBlocked = QStringLiteral("INSERT INTO tb_destinatari (email, id_grp) VALUES (?, -2)");

// Rows of an export: recipients of the groups and the root list only.
inline const QString CountAll = QStringLiteral("SELECT COUNT(*) FROM tb_destinatari WHERE id_grp >= 0");
inline const QString CountSelected =
    QStringLiteral("SELECT COUNT(*) FROM tb_destinatari WHERE id_grp >= 0 AND sel <> 0");
// %1: the column list.
inline const QString SelectAll = QStringLiteral("SELECT %1 FROM tb_destinatari WHERE id_grp >= 0 ORDER BY id");
inline const QString SelectSelected =
    QStringLiteral("SELECT %1 FROM tb_destinatari WHERE id_grp >= 0 AND sel <> 0 ORDER BY id");

// The export template: one table with a column per recipient field.
inline const QString CreateContacts =
    QStringLiteral("CREATE TABLE IF NOT EXISTS CONTACTS ("
                   " rgs VARCHAR(70), piva VARCHAR(15), cog VARCHAR(70), nom VARCHAR(70), codfis VARCHAR(20),"
                   " ind VARCHAR(255), cap VARCHAR(10), loc VARCHAR(70), prov VARCHAR(70), tel VARCHAR(15),"
                   " fax VARCHAR(15), cell VARCHAR(15), email VARCHAR(255),"
                   " campo1 VARCHAR(255), campo2 VARCHAR(255), campo3 VARCHAR(255), campo4 VARCHAR(255),"
                   " campo5 VARCHAR(255), campo6 VARCHAR(255), campo7 VARCHAR(255), campo8 VARCHAR(255),"
                   " campo9 VARCHAR(255), data1 DATE, data2 DATE, data3 DATE, ora1 TIME, ora2 TIME, ora3 TIME)");
// %1: the column list, %2: as many "?" as columns.
inline const QString InsertContact = QStringLiteral("INSERT INTO CONTACTS (%1) VALUES (%2)");

inline const QString JournalDelete = QStringLiteral("PRAGMA journal_mode = DELETE");

} // namespace ExportSql
