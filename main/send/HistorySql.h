/*
 * Holds, as inline QString constants, the SQL that HistorySchema runs to build the statistics
 * database and each mailing's detail database. Every statement uses IF NOT EXISTS, so running the
 * same statement on a database that already has the table or index leaves it and its rows
 * unchanged. The statistics tables are tied together by tb_invii_allegati.id_invio, which holds a
 * tb_invii id. A detail database is one file per mailing, named after that mailing's tb_invii id.
 */
#pragma once

#include <QString>

// SQL of the send-history databases: schema and the statements the send
// engine, the mailing start and the read tracking run on them.
namespace HistorySql {

// --- schema of the statistics database ------------------------------------

// Dates are ISO text "YYYY-MM-DD", times "HH:MM:SS"; Yes/No columns are 0/1.
inline const QString CreateInvii = QStringLiteral("CREATE TABLE IF NOT EXISTS tb_invii ("
                                                  " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                  " acc_nome TEXT,"
                                                  " acc_email TEXT COLLATE NOCASE,"
                                                  " data_ini TEXT,"
                                                  " ora_ini TEXT,"
                                                  " data_end TEXT,"
                                                  " ora_end TEXT,"
                                                  " email_daspedire INTEGER,"
                                                  " email_inviate INTEGER,"
                                                  " email_fallite INTEGER,"
                                                  " email_rimaste INTEGER,"
                                                  " email_lette INTEGER DEFAULT 0,"
                                                  " conf_lettura INTEGER NOT NULL DEFAULT 0,"
                                                  " intervallo REAL,"
                                                  " timeout INTEGER,"
                                                  " replyto_sel INTEGER NOT NULL DEFAULT 0,"
                                                  " replyto_email TEXT,"
                                                  " turbo_engine_sel INTEGER NOT NULL DEFAULT 0,"
                                                  " turbo_engine_num INTEGER,"
                                                  " pmz_subject TEXT,"
                                                  " pmz_body TEXT,"
                                                  " \"pmz_priorità\" INTEGER,"
                                                  " chiaveRND TEXT,"
                                                  " pmz_totsize REAL)");

// Holds one row per attachment. id_invio is NOT NULL, so an attachment row cannot be stored
// without its mailing id. A size left out of the insert is stored as 0.
inline const QString CreateInviiAllegati = QStringLiteral("CREATE TABLE IF NOT EXISTS tb_invii_allegati ("
                                                          " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                          " id_invio INTEGER NOT NULL,"
                                                          " nome TEXT,"
                                                          " path TEXT,"
                                                          " size REAL DEFAULT 0)");

// Speeds up finding the attachments of one mailing by id_invio. Without it, that lookup would scan
// the whole table.
inline const QString CreateInviiAllegatiIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_invii_allegati_invio ON tb_invii_allegati(id_invio)");

// --- schema of a detail database ---------------------------------------------

inline const QString CreateDetail = QStringLiteral("CREATE TABLE IF NOT EXISTS CN03_DETAIL ("
                                                   " CN03_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                   " CN03_IDINVIO INTEGER,"
                                                   " CN03_IDDEST INTEGER,"
                                                   " CN03_EMAIL TEXT COLLATE NOCASE,"
                                                   " CN03_FALLITA INTEGER NOT NULL DEFAULT 0,"
                                                   " CN03_ERRORE TEXT,"
                                                   " CN03_LETTA INTEGER NOT NULL DEFAULT 0,"
                                                   " CN03_DATA TEXT,"
                                                   " CN03_ORA TEXT,"
                                                   " CN03_IP TEXT,"
                                                   " CN03_LTD REAL,"
                                                   " CN03_LNG REAL,"
                                                   " CN03_CITY TEXT,"
                                                   " CN03_REGION_NAME TEXT,"
                                                   " CN03_REGION_CODE TEXT,"
                                                   " CN03_ZIP_CODE TEXT,"
                                                   " CN03_COUNTRY_CODE TEXT,"
                                                   " CN03_COUNTRY_NAME TEXT)");

// Speeds up finding a recipient's row by CN03_IDDEST.
inline const QString CreateDetailDestIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS ix_cn03_iddest ON CN03_DETAIL(CN03_IDDEST)");

} // namespace HistorySql
