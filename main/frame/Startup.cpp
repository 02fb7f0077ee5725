/*
 * Carries start-up from the shared values to the open connections. setSharedValues fills the
 * context's paths. settleListDatabase, or the chooser, fixes PATH_DATABASE. openConnections opens
 * the list and four other databases under their context names, and upgradeList then works on the
 * open list connection. Every question and message goes through StartupUi, so each step can run
 * with scripted answers.
 */
#include "main/frame/Startup.h"

#include "common/AppLog.h"
#include "common/RecipientFieldNames.h"
#include "main/frame/DatabasePathFile.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/StartupUi.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

QString Startup::APP_NAME()
{
    return QStringLiteral("Postmire");
}

QString Startup::APP_VERS()
{
    return QStringLiteral("Ver. %1.%2").arg(VersionMajor).arg(VersionMinor);
}

QString Startup::versionText()
{
    // The minor number is taken modulo 100 and padded to two digits: 8 gives "4.08" and 12 gives
    // "4.12".
    return QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor % 100, 2, 10, QLatin1Char('0'));
}

void Startup::setSharedValues(PostmireContext& ctx)
{
    ctx.CONN_JET = QStringLiteral("Driver = QSQLITE; Data Source = ");
    ctx.CAMPI_DESTINATARI = RecipientFieldNames::all();
    // APP_PATH and PATH_FILEIMP are set before the paths built from them. PATH_DATABASE is left to
    // settleListDatabase.
    ctx.APP_PATH = platform::Paths::programFolder();
    ctx.APP_REPORT = ctx.APP_PATH + QStringLiteral("Report/");
    ctx.APP_HTML = ctx.APP_PATH + QStringLiteral("Html/");
    ctx.APP_DATA_ALLUSER = platform::Paths::dataRoot();
    ctx.PATH_FILEIMP = platform::Paths::dataFolder();
    ctx.PATH_FILEIMP_V3 = platform::Paths::previousDataFolder();
    ctx.PATH_HISTORY = platform::Paths::dataSubfolder(QStringLiteral("History"));
    ctx.PATH_ACCSMS = ctx.PATH_FILEIMP + QStringLiteral("pmr_accsms.mdb");
    ctx.PATH_HISTORYSTATS = ctx.PATH_FILEIMP + QStringLiteral("pmr_historystats.mdb");
    ctx.PATH_ACCOUNT = ctx.PATH_FILEIMP + QStringLiteral("pmr_account.mdb");
    ctx.PATH_REPORT = ctx.PATH_FILEIMP + QStringLiteral("pmr_report.mdb");
    ctx.PATH_REPORT_INI = ctx.PATH_FILEIMP + QStringLiteral("pmr_report_ini.mdb");
    ctx.PATH_HISTORYSMS = ctx.PATH_FILEIMP + QStringLiteral("pmr_historysms.mdb");
}

int Startup::ControllaUtenteWindows(const QString& programFolder)
{
    const QString probe = programFolder + QStringLiteral("IsAdmin.txt");
    QFile f(probe);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // The probe must be both written and removed to give 0. A folder where the file opens but
    // cannot be deleted still gives 1.
    const bool written = f.write("Delete Me\r\n") > 0;
    f.close();
    const bool removed = QFile::remove(probe);
    return written && removed ? 0 : 1;
}

Startup::Outcome Startup::settleListDatabase(PostmireContext& ctx, StartupUi& ui)
{
    const DatabasePathFile::Result stored = DatabasePathFile::read(ctx.PATH_FILEIMP);
    // Each failure below shows its own message first, then hands over to the chooser, whose
    // outcome becomes this call's.
    if (!stored.ok) {
        // No usable "pathDBase.dll": the user picks the list (and the file is written).
        ui.showFormatError(stored.error);
        return OpenDatabasePostmire(ctx, ui);
    }
    ctx.PATH_DATABASE = stored.path;
    if (!QFileInfo(ctx.PATH_DATABASE).isFile()) {
        ui.showDatabaseNotFound(ctx.PATH_DATABASE);
        return OpenDatabasePostmire(ctx, ui);
    }
    QString reason;
    const QString format = ListDatabaseSchema::ControllaFormatoDB(ctx.PATH_DATABASE, &reason);
    // Only the old-version and error formats go to the chooser here; any other answer is taken as
    // usable.
    if (format == ListDatabaseSchema::FormatOldVersion) {
        ui.showOldVersion();
        return OpenDatabasePostmire(ctx, ui);
    }
    if (format == ListDatabaseSchema::FormatError) {
        ui.showFormatError(reason);
        return OpenDatabasePostmire(ctx, ui);
    }
    return Outcome::Go;
}

Startup::Outcome Startup::OpenDatabasePostmire(PostmireContext& ctx, StartupUi& ui)
{
    for (;;) {
        const QString chosen = ui.chooseDatabaseFile();
        // An empty choice means the dialog was cancelled. Declining to close opens it again, so
        // the loop ends only with a passing file or Quit.
        if (chosen.isEmpty()) {
            if (ui.askCloseProgram())
                return Outcome::Quit;
            continue;
        }
        QString reason;
        const QString format = ListDatabaseSchema::ControllaFormatoDB(chosen, &reason);
        if (format == ListDatabaseSchema::FormatOldVersion) {
            ui.showOldVersion();
            continue;
        }
        // Anything but FormatOk shows its reason and opens the chooser again.
        if (format != ListDatabaseSchema::FormatOk) {
            ui.showFormatError(reason);
            continue;
        }
        // A failure to remember the choice does not stop this run.
        DatabasePathFile::write(ctx.PATH_FILEIMP, chosen);
        ctx.PATH_DATABASE = chosen;
        return Outcome::Go;
    }
}

Startup::Outcome Startup::openConnections(PostmireContext& ctx, StartupUi& ui)
{
    // Retries until the list opens. Each failure runs the chooser, which sets a new PATH_DATABASE
    // for the next try or ends with Quit.
    for (;;) {
        try {
            platform::Database::openExisting(ctx.PATH_DATABASE, QString::fromLatin1(PostmireContext::CONN_DATA));
            break;
        } catch (const platform::DatabaseError& e) {
            ui.showFormatError(e.text());
            if (OpenDatabasePostmire(ctx, ui) == Outcome::Quit)
                return Outcome::Quit;
        }
    }
    const struct
    {
        const char* name;
        QString path;
    } others[] = {{PostmireContext::CONN_HISTORYSTATS, ctx.PATH_HISTORYSTATS},
                  {PostmireContext::CONN_ACCOUNT, ctx.PATH_ACCOUNT},
                  {PostmireContext::CONN_ACCSMS, ctx.PATH_ACCSMS},
                  {PostmireContext::CONN_HISTORYSMS, ctx.PATH_HISTORYSMS}};
    for (const auto& c : others) {
        try {
            platform::Database::openExisting(c.path, QString::fromLatin1(c.name));
        } catch (const platform::DatabaseError& e) {
            ui.showStartError(e.text());
            // The first other database that fails closes every shared connection, the list's
            // included, before Quit.
            closeConnections();
            return Outcome::Quit;
        }
    }
    return Outcome::Go;
}

QStringList Startup::connectionLogLines(const PostmireContext& ctx)
{
    // Empty for a name with no registered connection, since QSqlDatabase::database then returns an
    // invalid handle.
    const auto connText = [](const char* name) {
        const QSqlDatabase db = PostmireContext::connection(name);
        return db.isValid() ? db.driverName() + QStringLiteral("; Data Source = ") + db.databaseName() : QString();
    };
    const PostmireContext& c = ctx;
    return {AppLog::label(QStringLiteral("DRIVER_DB")) + c.CONN_JET,
            AppLog::label(QStringLiteral("PATH_DB")) + c.PATH_DATABASE,
            AppLog::label(QStringLiteral("PATH_DB_HISTORY")) + c.PATH_HISTORYSTATS,
            AppLog::label(QStringLiteral("PATH_DB_ACCOUNT")) + c.PATH_ACCOUNT,
            AppLog::label(QStringLiteral("PATH_DB_REPORT")) + c.PATH_REPORT,
            AppLog::label(QStringLiteral("PATH_DB_REPORT_INI")) + c.PATH_REPORT_INI,
            AppLog::label(QStringLiteral("CONN_BASE")) + connText(PostmireContext::CONN_DATA),
            AppLog::label(QStringLiteral("CONN_BASE_HISTORY")) + connText(PostmireContext::CONN_HISTORYSTATS),
            AppLog::label(QStringLiteral("CONN_BASE_ACCOUNT")) + connText(PostmireContext::CONN_ACCOUNT),
            AppLog::label(QStringLiteral("CONN_BASE_REPORT")) + c.CONN_JET + c.PATH_REPORT,
            AppLog::label(QStringLiteral("UtenteWindows")) +
                (c.UTENTE_WINDOWS == 0 ? QStringLiteral("Administrator") : QStringLiteral("NormalUser")),
            AppLog::rule(),
            QStringLiteral("### LOG FUNZIONI APPLICAZIONE ###")};
}

void Startup::upgradeList(StartupUi& ui)
{
    const QSqlDatabase db = PostmireContext::connection(PostmireContext::CONN_DATA);
    try {
        ListDatabaseSchema::AggiornoDatabaseVer406(db);
    } catch (const platform::DatabaseError& e) {
        // The routine name and 3 only label the report; the index step below still runs.
        ui.showApplicationError(QStringLiteral("bMain.AggiornoDatabaseVer406()"), 3, e.text());
    }
    // A list made elsewhere may lack the indexes large folders need; one that
    // cannot get them still opens.
    try {
        ListDatabaseSchema::ensureIndexes(db);
    } catch (const platform::DatabaseError&) {
    }
}

void Startup::closeConnections()
{
    // Seven names, including the report and history-detail connections, which openConnections does
    // not open.
    for (const char* name : {PostmireContext::CONN_REPORT, PostmireContext::CONN_HISTORYSTATS,
                             PostmireContext::CONN_DATA, PostmireContext::CONN_ACCOUNT, PostmireContext::CONN_ACCSMS,
                             PostmireContext::CONN_HISTORYSMS, PostmireContext::CONN_HISTORYDETAIL})
        platform::Database::close(QString::fromLatin1(name));
}
