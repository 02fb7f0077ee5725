#pragma once

#include <QString>

// SQL of the campaign registration. Every outside value is a bound parameter.
namespace SmsRegistrationSql {

// The selected rows of the groups with something in their mobile number,
// less those whose address the block list holds (ASCII addresses through the
// address index; others through the folded range of it), by id. Columns:
// id, cell, then the 28 fields in their order.
inline const QString Recipients = QStringLiteral(
    "SELECT d.id, d.cell, d.rgs, d.piva, d.cog, d.nom, d.codfis, d.ind, d.cap, d.loc, d.prov, d.tel, d.fax, d.cell,"
    " d.email, d.campo1, d.campo2, d.campo3, d.campo4, d.campo5, d.campo6, d.campo7, d.campo8, d.campo9,"
    " d.data1, d.data2, d.data3, d.ora1, d.ora2, d.ora3"
    " FROM tb_destinatari d"
    " WHERE d.sel = 1 AND d.id_grp >= 0 AND d.cell IS NOT NULL AND d.cell <> ''"
    " AND (d.email IS NULL OR d.email = '' OR ("
    "  NOT EXISTS (SELECT 1 FROM tb_destinatari b WHERE b.email = d.email AND b.id_grp = -2)"
    "  AND (pm_non_ascii(d.email) = 0 OR NOT EXISTS (SELECT 1 FROM tb_destinatari b"
    "   WHERE b.email >= pm_fold_from(d.email) AND b.email <= pm_fold_to(d.email) AND b.id_grp = -2"
    "   AND pm_fold(b.email) = pm_fold(d.email)))))"
    " ORDER BY d.id");

inline const QString InsertCampaign = QStringLiteral(
    "INSERT INTO SMS01_INVII (SMS01_DATAREG, SMS01_ORAREG, SMS01_DATAINI, SMS01_ORAINI, SMS01_ELABORATO,"
    " SMS01_SERVICESMS, SMS01_TIPOSMS, SMS01_NOMENUMERO, SMS01_USERNAME, SMS01_PASSWORD, SMS01_SENDERNAME,"
    " SMS01_SENDERNUM, SMS01_DAINVIARE, SMS01_INVIATI, SMS01_FALLITI)"
    " VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)");
inline const QString SetEstimate = QStringLiteral("UPDATE SMS01_INVII SET SMS01_DAINVIARE = ? WHERE SMS01_ID = ?");
inline const char InsertMessage[] =
    "INSERT INTO SMS02_MESSAGGI (SMS02_ID_SMS01, SMS02_TESTOSMS, SMS02_DESTINATARIO, SMS02_INVIATO,"
    " SMS02_RICEVUTO, SMS02_ERRORE, SMS02_ERRORE_DESC) VALUES (?, ?, ?, 0, 0, 0, '')";

} // namespace SmsRegistrationSql
