#pragma once

#include <QString>

// SQL of the sender on the SMS history database. SMS02_STATO: 0 nothing
// under way, 1 waiting for the gateway's answer, 2 a sender stopped in that
// wait (outcome unknown, never sent again by itself), 3 the credit ran out
// before the message was reached (sent by a later run).
namespace CampaignSenderSql {

inline const QString Campaign = QStringLiteral(
    "SELECT SMS01_SERVICESMS, SMS01_TIPOSMS, SMS01_NOMENUMERO, SMS01_USERNAME, SMS01_PASSWORD, SMS01_SENDERNAME,"
    " SMS01_SENDERNUM FROM SMS01_INVII WHERE SMS01_ID = ?");
inline const QString NotConfirmed = QStringLiteral(
    "UPDATE SMS02_MESSAGGI SET SMS02_STATO = 2, SMS02_ELABORATO = 1, SMS02_INVIATO = 0, SMS02_ERRORE = 1,"
    " SMS02_ERRORE_DESC = ?, SMS02_DATAINV = ?, SMS02_ORAINV = ? WHERE SMS02_ID_SMS01 = ? AND SMS02_STATO = 1");
inline const QString ToSend = QStringLiteral("SELECT SMS02_ID FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?"
                                             " AND SMS02_INVIATO = 0 AND SMS02_STATO IN (0, 3) ORDER BY SMS02_ID");
inline const QString Started =
    QStringLiteral("UPDATE SMS01_INVII SET SMS01_DATAINI = ?, SMS01_ORAINI = ? WHERE SMS01_ID = ?");
inline const QString Claim = QStringLiteral("UPDATE SMS02_MESSAGGI SET SMS02_STATO = 1 WHERE SMS02_ID = ?"
                                            " AND SMS02_INVIATO = 0 AND SMS02_STATO IN (0, 3)");
inline const QString Release =
    QStringLiteral("UPDATE SMS02_MESSAGGI SET SMS02_STATO = 0 WHERE SMS02_ID = ? AND SMS02_STATO = 1");
inline const QString Message =
    QStringLiteral("SELECT SMS02_DESTINATARIO, SMS02_TESTOSMS FROM SMS02_MESSAGGI WHERE SMS02_ID = ?");
inline const QString Outcome = QStringLiteral(
    "UPDATE SMS02_MESSAGGI SET SMS02_ELABORATO = 1, SMS02_DATAINV = ?, SMS02_ORAINV = ?, SMS02_INVIATO = ?,"
    " SMS02_ERRORE = ?, SMS02_ERRORE_DESC = ?, SMS02_STATO = ? WHERE SMS02_ID = ?");
inline const QString CreditStopWithText = QStringLiteral(
    "UPDATE SMS02_MESSAGGI SET SMS02_ERRORE = 1, SMS02_ERRORE_DESC = ?, SMS02_INVIATO = 0, SMS02_DATAINV = ?,"
    " SMS02_ORAINV = ?, SMS02_ELABORATO = 1, SMS02_STATO = 3 WHERE SMS02_ID_SMS01 = ? AND SMS02_ELABORATO = 0");
inline const QString CreditStop = QStringLiteral(
    "UPDATE SMS02_MESSAGGI SET SMS02_ERRORE = 1, SMS02_INVIATO = 0, SMS02_DATAINV = ?,"
    " SMS02_ORAINV = ?, SMS02_ELABORATO = 1, SMS02_STATO = 3 WHERE SMS02_ID_SMS01 = ? AND SMS02_ELABORATO = 0");
// Sent, failed and not yet sent messages of the whole campaign (all runs).
inline const QString Totals =
    QStringLiteral("SELECT coalesce(sum(SMS02_INVIATO <> 0), 0),"
                   " coalesce(sum(SMS02_INVIATO = 0 AND SMS02_ELABORATO <> 0 AND SMS02_STATO <> 3), 0),"
                   " coalesce(sum(SMS02_INVIATO = 0 AND (SMS02_ELABORATO = 0 OR SMS02_STATO = 3)), 0)"
                   " FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?");
inline const QString Finished = QStringLiteral(
    "UPDATE SMS01_INVII SET SMS01_ELABORATO = 1, SMS01_DATAEND = ?, SMS01_ORAIEND = ?, SMS01_INVIATI = ?,"
    " SMS01_FALLITI = ?, SMS01_RIMASTI = ? WHERE SMS01_ID = ?");

} // namespace CampaignSenderSql
