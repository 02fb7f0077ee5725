#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The account program's shared values: its folders, the two database files,
// the interface language, the message texts and the tab named on the command
// line. One object per run, made by start-up; tests reset it.
class LedgeronContext
{
public:
    static constexpr int VersionMajor = 4;
    static constexpr int VersionMinor = 8;

    static LedgeronContext& instance();
    // Back to a fresh context (tests).
    void reset();

    // The application title with its trailing blank: the main window's caption.
    static QString APP_NAME() { return QStringLiteral("Ledgeron "); }
    // The program's file name without extension (error dialogs and reports).
    static QString projectName() { return QStringLiteral("Ledgeron"); }

    // Program folder, data root and data folder, each ending with "/".
    void RecuperaPercorsiCartelle();
    // PATH_ACCOUNT and PATH_DATABASE from the data folder and "pathDBase.dll".
    void readDatabasePaths();

    // The list database named by the path file's second line; "XXX" (blanks
    // and letter case aside) or a missing file name the default
    // "pmr_data.mdb" in the data folder.
    static QString databasePath(const QString& dataFolder);

    // The tab to show from the command line: quotes removed, blanks skipped,
    // the number at the start read; no number gives 0, and so does one that
    // names no tab.
    static int tabFromArguments(const QStringList& arguments);

    // Message text "bVAR.<name>" (its built-in Italian text until the
    // language file gives another).
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value) { texts.insert(name, value); }

    QString APP_PATH;
    QString APP_DATA_ALLUSER;
    QString PATH_FILEIMP;
    QString APP_REPORT; // always empty here; a line of the log header
    QString APP_HTML;   // idem
    QString PATH_ACCOUNT;
    QString PATH_DATABASE;
    QString CurrLanguage;
    // The language the texts were applied in (the fallback one when the
    // current-language file names none of the file's languages).
    QString appliedLanguage;
    QStringList arguments;
    QHash<QString, QString> texts;

private:
    LedgeronContext();
};
