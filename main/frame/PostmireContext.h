#pragma once

#include "main/frame/MainViews.h"

#include "main/frame/Placement.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Shared state of one run of the main program: folders, database paths and
// connections, and what the windows share (current node, totals). Created by
// start-up; tests reset it. Members keep the names the program has always used.
class PostmireContext
{
public:
    static PostmireContext& instance();
    // Back to a freshly constructed state (tests).
    static void reset();

    // Folders (each ends with "/").
    QString APP_PATH;         // program folder
    QString APP_REPORT;       // APP_PATH + "Report/"
    QString APP_HTML;         // APP_PATH + "Html/"
    QString APP_DATA_ALLUSER; // data root
    QString PATH_FILEIMP;     // data folder
    QString PATH_FILEIMP_V3;  // previous version's data folder
    QString PATH_HISTORY;     // PATH_FILEIMP + "History/"
    QString PATH_ACCSMS;      // PATH_FILEIMP + "pmr_accsms.mdb"
    QString PATH_DATABASE;    // the recipient list database

    // Connection text prefix: the database file's path follows it.
    QString CONN_JET;
    // The other databases of the data folder.
    QString PATH_HISTORYSTATS; // PATH_FILEIMP + "pmr_historystats.mdb"
    QString PATH_ACCOUNT;      // PATH_FILEIMP + "pmr_account.mdb"
    QString PATH_REPORT;       // PATH_FILEIMP + "pmr_report.mdb" (named, never opened)
    QString PATH_REPORT_INI;   // PATH_FILEIMP + "pmr_report_ini.mdb" (logged only)
    QString PATH_HISTORYSMS;   // PATH_FILEIMP + "pmr_historysms.mdb"

    // The main window's placement as read at start-up (frmPostmire.dll).
    Placement IMP;

    QString CurrLanguage;
    int UTENTE_WINDOWS = 0;

    // The 28 recipient columns in canonical order.
    QStringList CAMPI_DESTINATARI;

    // Connection names of the shared connections (QSqlDatabase::database(name)).
    static constexpr const char* CONN_DATA = "CONN_DATA";
    static constexpr const char* CONN_HISTORYSTATS = "CONN_HISTORYSTATS";
    static constexpr const char* CONN_ACCOUNT = "CONN_ACCOUNT";
    static constexpr const char* CONN_ACCSMS = "CONN_ACCSMS";
    static constexpr const char* CONN_HISTORYSMS = "CONN_HISTORYSMS";
    static constexpr const char* CONN_REPORT = "CONN_REPORT";
    static constexpr const char* CONN_HISTORYDETAIL = "CONN_HISTORYDETAIL";

    static QSqlDatabase connection(const char* name);

    // ---- List window (recipient grid, search, counters) ----
    // The filter bar's condition and the last search's fragment, each a WHERE
    // continuation (" AND ...") with its bound values, appended to
    // "id_grp = ?" / "id_grp >= 0".
    QString FILTRO_GRIGLIA;
    QVariantList FILTRO_GRIGLIA_VALUES;
    QString FILTRO_RICERCA;
    QVariantList FILTRO_RICERCA_VALUES;
    qint64 TOT_RICERCA = 0; // hits of the last search
    qint64 TOT_DEST = 0;    // recipients of folders 0 and up
    qint64 TOT_SEL = 0;     // selected among them
    // ---- end of the list window's block ----

    // ---- Confirmed actions ----
    // The windows the confirmed actions refresh; each window registers its
    // part when created and clears it when destroyed.
    MainViews views;
    bool RISPOSTA_APRI_MAILING = false; // Yes to the question "ApriMailing"
    // ---- end of the confirmed actions' block ----

    // ---- Groups tree ----
    // The node whose folder the main window shows (key and plain name); none
    // until the tree has selected one. Kept by the groups pane.
    std::optional<GroupViews::Node> NODO_SELEZIONATO;
    // ---- end of the groups tree's block ----
};
