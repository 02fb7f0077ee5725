#pragma once

#include <QString>

// SQL of the history windows on the send-statistics database and on a
// mailing's detail database. Every outside value is a bound parameter; the
// grid's headings live on its model, never in the statements.
namespace HistoryQueries {

// --- statistics database -----------------------------------------------------

inline const QString Mailings =
    QStringLiteral("SELECT id, data_ini, ora_ini, data_end, ora_end, acc_nome, acc_email, email_daspedire,"
                   " email_inviate, email_fallite, email_rimaste, email_lette FROM tb_invii ORDER BY id DESC");
// Totals of the mailings whose id lies between two numbers (either order; each bound twice).
// The bytes are summed per mailing: its size times its messages sent.
inline const QString Totals = QStringLiteral(
    "SELECT coalesce(sum(email_daspedire), 0), coalesce(sum(email_inviate), 0), coalesce(sum(email_fallite), 0),"
    " coalesce(sum(email_rimaste), 0), coalesce(sum(email_lette), 0),"
    " coalesce(sum(coalesce(pmz_totsize, 0) * coalesce(email_inviate, 0)), 0)"
    " FROM tb_invii WHERE id BETWEEN min(?, ?) AND max(?, ?)");
inline const QString Times = QStringLiteral(
    "SELECT data_ini, ora_ini, data_end, ora_end FROM tb_invii WHERE id BETWEEN min(?, ?) AND max(?, ?)");
inline const QString Mailing = QStringLiteral(
    "SELECT id, data_ini, ora_ini, data_end, ora_end, acc_nome, acc_email, email_daspedire, email_inviate,"
    " email_fallite, email_rimaste, email_lette, pmz_subject, pmz_totsize, turbo_engine_sel, turbo_engine_num,"
    " replyto_email, intervallo FROM tb_invii WHERE id = ?");
inline const QString MessageOf = QStringLiteral("SELECT pmz_subject, pmz_body FROM tb_invii WHERE id = ?");
inline const QString AttachmentsOf =
    QStringLiteral("SELECT nome, size FROM tb_invii_allegati WHERE id_invio = ? ORDER BY id");

// --- detail database -----------------------------------------------------------

// The 18 columns of a detail row, in the order the details list shows them.
inline const QString DetailColumns =
    QStringLiteral("CN03_ID, CN03_IDINVIO, CN03_IDDEST, CN03_EMAIL, CN03_FALLITA, CN03_ERRORE, CN03_LETTA,"
                   " CN03_DATA, CN03_ORA, CN03_IP, CN03_LTD, CN03_LNG, CN03_CITY, CN03_REGION_NAME,"
                   " CN03_REGION_CODE, CN03_ZIP_CODE, CN03_COUNTRY_CODE, CN03_COUNTRY_NAME");
inline const QString DetailCount = QStringLiteral("SELECT count(*) FROM CN03_DETAIL");
// One page of rows in CN03_ID order from a known row on (keyset), skipping
// whole pages between that row and the one asked for.
inline const QString DetailPage =
    QStringLiteral("SELECT ") + DetailColumns +
    QStringLiteral(" FROM CN03_DETAIL WHERE CN03_ID >= ? ORDER BY CN03_ID LIMIT ? OFFSET ?");
inline const QString DetailAll =
    QStringLiteral("SELECT ") + DetailColumns + QStringLiteral(" FROM CN03_DETAIL ORDER BY CN03_ID");
inline const QString DetailFailed =
    QStringLiteral("SELECT CN03_EMAIL, CN03_ERRORE FROM CN03_DETAIL WHERE CN03_FALLITA <> 0 ORDER BY CN03_ID");
inline const QString DetailReaders = QStringLiteral(
    "SELECT CN03_ID, CN03_IP FROM CN03_DETAIL WHERE CN03_IP IS NOT NULL AND trim(CN03_IP) <> '' ORDER BY CN03_ID");
inline const QString DetailPosition = QStringLiteral(
    "UPDATE CN03_DETAIL SET CN03_LNG = ?, CN03_LTD = ?, CN03_CITY = ?, CN03_REGION_NAME = ?, CN03_REGION_CODE = ?,"
    " CN03_ZIP_CODE = ?, CN03_COUNTRY_CODE = ?, CN03_COUNTRY_NAME = ? WHERE CN03_ID = ?");

// The located reads; ReaderMap groups them into their cells, which costs far
// less than grouping them in SQL.
inline const QString MapPositions =
    QStringLiteral("SELECT CN03_LNG, CN03_LTD FROM CN03_DETAIL WHERE CN03_LTD IS NOT NULL AND CN03_LNG IS NOT NULL");

// --- list database ---------------------------------------------------------------

// Addresses refused for good, held for one copy into the block list.
inline const QString CreateRefused =
    QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS history_refused (email TEXT PRIMARY KEY COLLATE NOCASE)");
inline const QString ClearRefused = QStringLiteral("DELETE FROM temp.history_refused");
inline const QString InsertRefused = QStringLiteral("INSERT OR IGNORE INTO temp.history_refused (email) VALUES (?)");
// Only addresses the block list does not hold yet; the older rows stay.
inline const QString BlockRefused =
    QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) SELECT -2, r.email FROM temp.history_refused r"
                   " WHERE NOT EXISTS (SELECT 1 FROM tb_destinatari b WHERE b.id_grp = -2 AND b.email = r.email)");

} // namespace HistoryQueries
