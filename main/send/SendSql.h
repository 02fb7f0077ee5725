#pragma once

#include <QString>

// SQL of the send path on the list database and the history databases.
// Every outside value is a bound parameter.
namespace SendSql {

// --- list database -----------------------------------------------------------

inline const QString CountSelected =
    QStringLiteral("SELECT count(*), max(id) FROM tb_destinatari WHERE sel = 1 AND id_grp >= 0");
// One page of the selected recipients after a given id, up to the last id
// selected when the mailing started. The "+" keeps SQLite on the id order
// (a walk of the table) instead of sorting every selected row per page.
inline const QString SelectedPage = QStringLiteral(
    "SELECT id, rgs, email, nom, piva, cog, codfis, ind, cap, loc, prov, tel, fax, cell, campo1, campo2, campo3,"
    " campo4, campo5, campo6, campo7, campo8, campo9, data1, data2, data3, ora1, ora2, ora3"
    " FROM tb_destinatari WHERE +sel = 1 AND +id_grp >= 0 AND id > ? AND id <= ? ORDER BY id LIMIT ?");
// %1: CaseFold::equals on email (a platform::CaseFoldQuery). The "+" keeps
// the lookup on the address index.
inline const QString InBlockList = QStringLiteral("SELECT 1 FROM tb_destinatari WHERE %1 AND +id_grp = -2 LIMIT 1");
inline const QString AddToBlockList = QStringLiteral("INSERT INTO tb_destinatari (id_grp, email) VALUES (-2, ?)");
inline const QString Deselect = QStringLiteral("UPDATE tb_destinatari SET sel = 0 WHERE id = ?");
inline const QString Reselect = QStringLiteral("UPDATE tb_destinatari SET sel = 1 WHERE id = ?");

// --- statistics database -------------------------------------------------------

inline const QString InsertMailing = QStringLiteral(
    "INSERT INTO tb_invii (acc_nome, acc_email, data_ini, ora_ini, email_daspedire, conf_lettura, intervallo,"
    " timeout, replyto_sel, replyto_email, turbo_engine_sel, turbo_engine_num, pmz_subject, pmz_body,"
    " \"pmz_priorità\", chiaveRND, email_lette) VALUES (?, ?, ?, ?, ?, 0, ?, 30, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
inline const QString InsertAttachment =
    QStringLiteral("INSERT INTO tb_invii_allegati (id_invio, nome, path, size) VALUES (?, ?, ?, ?)");
inline const QString SetTotalSize = QStringLiteral("UPDATE tb_invii SET pmz_totsize = ? WHERE id = ?");
inline const QString SetHistory = QStringLiteral(
    "UPDATE tb_invii SET data_end = ?, ora_end = ?, email_inviate = ?, email_fallite = ?, email_rimaste = ?"
    " WHERE id = ?");
inline const QString UnfinishedMailings =
    QStringLiteral("SELECT id, email_daspedire FROM tb_invii WHERE data_end IS NULL ORDER BY id");
inline const QString AllMailings = QStringLiteral("SELECT id, chiaveRND, acc_email FROM tb_invii ORDER BY id");
inline const QString SetReadCount = QStringLiteral("UPDATE tb_invii SET email_lette = ? WHERE id = ?");

// --- detail database -----------------------------------------------------------

inline const QString InsertDetail = QStringLiteral("INSERT INTO CN03_DETAIL (CN03_IDINVIO, CN03_IDDEST, CN03_EMAIL, "
                                                   "CN03_FALLITA, CN03_ERRORE) VALUES (?, ?, ?, ?, ?)");
// The outcome of a message replaces the in-flight mark of its recipients:
// the detail rows of one tick lie between two ids.
inline const QString SettleInFlight =
    QStringLiteral("UPDATE CN03_DETAIL SET CN03_FALLITA = ?, CN03_ERRORE = ? WHERE CN03_ID BETWEEN ? AND ?"
                   " AND CN03_ERRORE = ?");
// Closing an unfinished mailing: what is still in flight was never confirmed.
inline const QString InFlightNotConfirmed =
    QStringLiteral("UPDATE CN03_DETAIL SET CN03_ERRORE = ? WHERE CN03_ERRORE = ?");
// Sent (no failure, no outcome text) and failed; rows without a confirmed
// delivery are neither.
inline const QString DetailCounts = QStringLiteral("SELECT coalesce(sum(CN03_FALLITA = 0 AND CN03_ERRORE IS NULL), 0),"
                                                   " coalesce(sum(CN03_FALLITA <> 0), 0) FROM CN03_DETAIL");
inline const QString DetailRead = QStringLiteral(
    "UPDATE CN03_DETAIL SET CN03_LETTA = 1, CN03_DATA = ?, CN03_ORA = ?, CN03_IP = ?, CN03_LTD = ?, CN03_LNG = ?"
    " WHERE CN03_ID = ?");

} // namespace SendSql
