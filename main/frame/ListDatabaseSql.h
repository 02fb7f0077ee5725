#pragma once

#include <QString>
#include <QStringList>

// SQL of the recipient list database: tables, indexes and the upgrade steps.
// Text columns compare without letter case, as the lists always have; ids are
// 64-bit; Yes/No is 0/1; dates "YYYY-MM-DD", times "HH:MM:SS".
namespace ListDatabaseSql {

inline const QString CreateDestinatari = QStringLiteral("CREATE TABLE IF NOT EXISTS tb_destinatari ("
                                                        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                        " id_grp INTEGER NOT NULL DEFAULT 0,"
                                                        " sel INTEGER NOT NULL DEFAULT 0,"
                                                        " email VARCHAR(255) COLLATE NOCASE,"
                                                        " rgs VARCHAR(70) COLLATE NOCASE,"
                                                        " piva VARCHAR(15) COLLATE NOCASE,"
                                                        " cog VARCHAR(70) COLLATE NOCASE,"
                                                        " nom VARCHAR(70) COLLATE NOCASE,"
                                                        " codfis VARCHAR(20) COLLATE NOCASE,"
                                                        " ind VARCHAR(255) COLLATE NOCASE,"
                                                        " cap VARCHAR(10) COLLATE NOCASE,"
                                                        " loc VARCHAR(70) COLLATE NOCASE,"
                                                        " prov VARCHAR(70) COLLATE NOCASE,"
                                                        " tel VARCHAR(15) COLLATE NOCASE,"
                                                        " fax VARCHAR(15) COLLATE NOCASE,"
                                                        " cell VARCHAR(15) COLLATE NOCASE,"
                                                        " campo1 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo2 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo3 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo4 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo5 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo6 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo7 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo8 VARCHAR(255) COLLATE NOCASE,"
                                                        " campo9 VARCHAR(255) COLLATE NOCASE,"
                                                        " data1 DATE, data2 DATE, data3 DATE,"
                                                        " ora1 TIME, ora2 TIME, ora3 TIME,"
                                                        " delete_group_id INTEGER,"
                                                        " delete_group_nome VARCHAR(50) COLLATE NOCASE,"
                                                        " id_grp_v3 INTEGER)");

inline const QString CreateGruppi = QStringLiteral("CREATE TABLE IF NOT EXISTS tb_gruppi ("
                                                   " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                   " nome VARCHAR(50) COLLATE NOCASE,"
                                                   " id_up INTEGER NOT NULL DEFAULT 0,"
                                                   " id_v3 INTEGER,"
                                                   " id_up_v3 INTEGER)");

// Rows of the subscription mailbox processing: one per request read.
inline const QString CreateSubscribe = QStringLiteral("CREATE TABLE IF NOT EXISTS tb_subscribe ("
                                                      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                      " id_account INTEGER,"
                                                      " email VARCHAR(255) COLLATE NOCASE,"
                                                      " tipo INTEGER NOT NULL DEFAULT 0,"
                                                      " data DATE,"
                                                      " ora TIME,"
                                                      " oggetto VARCHAR(255) COLLATE NOCASE)");

// Folder views sort by company name (id_grp, rgs) and page a folder by id,
// counting its selected rows on the way (id_grp, id, sel); address lookups
// (block list, duplicates, address files) go through the address alone.
// Moving rows to another folder rewrites every index that holds id_grp, so
// only these two hold it: a folder in address order, or its repeated
// addresses, come from its rows in id order and a sort. The groups tree reads
// children by parent.
inline const QStringList CreateIndexes = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_destinatari_grp_rgs ON tb_destinatari (id_grp, rgs)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_destinatari_grp_id_sel ON tb_destinatari (id_grp, id, sel)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_destinatari_email ON tb_destinatari (email)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_destinatari_grp_v3 ON tb_destinatari (id_grp_v3)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_gruppi_up ON tb_gruppi (id_up, nome)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_gruppi_v3 ON tb_gruppi (id_v3)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_subscribe_email ON tb_subscribe (email)"),
};

// Indexes of earlier lists that the ones above serve: (id_grp, sel) and
// (id_grp, id) are both in (id_grp, id, sel); (email, id_grp) and
// (id_grp, email) are the address index plus a look at the row.
inline const QStringList DropIndexes = {
    QStringLiteral("DROP INDEX IF EXISTS ix_destinatari_grp_sel"),
    QStringLiteral("DROP INDEX IF EXISTS ix_destinatari_grp_id"),
    QStringLiteral("DROP INDEX IF EXISTS ix_destinatari_email_grp"),
    QStringLiteral("DROP INDEX IF EXISTS ix_destinatari_grp_email"),
};

inline const QString CountIndexesNamed =
    QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN (?, ?)");

// The indexes of tb_destinatari by name, with the statement that makes each:
// a change of most of the list drops and makes again the ones it would
// rewrite rather than changing every entry one by one. The first two hold the
// folder (id_grp): the ones a move between folders rewrites.
struct NamedIndex
{
    const char* name;
    const char* create;
};
inline constexpr NamedIndex RecipientIndexes[] = {
    {"ix_destinatari_grp_rgs", "CREATE INDEX ix_destinatari_grp_rgs ON tb_destinatari (id_grp, rgs)"},
    {"ix_destinatari_grp_id_sel", "CREATE INDEX ix_destinatari_grp_id_sel ON tb_destinatari (id_grp, id, sel)"},
    {"ix_destinatari_email", "CREATE INDEX ix_destinatari_email ON tb_destinatari (email)"},
    {"ix_destinatari_grp_v3", "CREATE INDEX ix_destinatari_grp_v3 ON tb_destinatari (id_grp_v3)"},
};
inline constexpr int FolderIndexCount = 2;
// The one index that holds sel.
inline constexpr const char* SelectionIndex = "ix_destinatari_grp_id_sel";

inline const QString IndexExists = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
inline const QString StatTableExists =
    QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'");
inline const QString IndexHasStats = QStringLiteral("SELECT 1 FROM sqlite_stat1 WHERE idx = ? LIMIT 1");
inline const QString RecipientRows = QStringLiteral("SELECT count(*) FROM tb_destinatari");

inline const QString AddDeleteGroupId = QStringLiteral("ALTER TABLE tb_destinatari ADD COLUMN delete_group_id INTEGER");
inline const QString AddDeleteGroupNome =
    QStringLiteral("ALTER TABLE tb_destinatari ADD COLUMN delete_group_nome VARCHAR(50) COLLATE NOCASE");

inline const QString TableNames = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");

} // namespace ListDatabaseSql
