#pragma once

#include <QSqlDatabase>
#include <QString>

// Shared state of one run of the editor: its folders, the current language,
// the account database connection and the state of the message being edited.
// Created by start-up; tests reset it. Members keep the names the editor has
// always used.
class QuilletContext
{
public:
    static QuilletContext& instance();
    // Back to a freshly constructed state (tests).
    static void reset();

    // Folders (each ends with "/").
    QString APP_PATH;         // program folder
    QString APP_DATA_ALLUSER; // data root
    QString PATH_FILEIMP;     // data folder of the suite
    QString APP_MEMORY;       // PATH_FILEIMP + "Memory/" (snippets)
    QString APP_TEMPLATE;     // PATH_FILEIMP + "Template/" (template gallery)
    QString APP_SOCIAL;       // PATH_FILEIMP + "Icone Social/"
    QString PATH_ACCOUNT;     // PATH_FILEIMP + "pmr_account.mdb"

    // Name of the account database connection, open for the whole run.
    static constexpr const char* CONN_ACCOUNT = "QUILLET_CONN_ACCOUNT";
    static QSqlDatabase accountConnection();

    QString CurrLanguage; // first line of "LANGz.lng", trimmed
    int UTENTE_WINDOWS = 0;

    // Fills the folder values from platform::Paths.
    void setFolders();

    // ---- The message being edited ----
    // Origins of a page handed to the design view.
    enum Origin { FromMessage = 0, FromTemplate = 2, FromHtmlPage = 3, FromImageImport = 5, FromConversion = 6 };

    bool CARICAMENTO_IN_CORSO = false; // a page load is under way
    int ORIGINE_PAGINA = FromMessage;
    bool HA_NOME_FILE = false;    // the message has a file path
    QString CARTELLA_LAVORO;      // work folder of the message, ends with "/"; empty when none
    QString CARTELLA_BASE_PAGINA; // folder relative image paths of a loaded page resolve against
    QString NOME_FILE_MESSAGGIO;  // file name of the message file last opened
    int VERSIONE_FORMATO = 4;     // 4 current form, 3 the older one
};
