/*
 * Holds the process-wide context in a function-local static, created on first use and reset to
 * empty paths with the built-in texts. Start-up fills the folders with RecuperaPercorsiCartelle
 * before readDatabasePaths, which builds both database paths from PATH_FILEIMP.
 */
#include "accounts/LedgeronContext.h"

#include "accounts/LeadingNumber.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <cmath>

namespace {

QHash<QString, QString> builtInTexts()
{
    QHash<QString, QString> texts;
// Each entry of the included list expands to one insert keyed by its name, so the table holds
// exactly the texts listed there.
#define LEDGERON_STRING(name, text) texts.insert(QStringLiteral(#name), QStringLiteral(text));
#include "accounts/LedgeronStrings.inc"
#undef LEDGERON_STRING
    return texts;
}

} // namespace

LedgeronContext::LedgeronContext()
{
    reset();
}

LedgeronContext& LedgeronContext::instance()
{
    static LedgeronContext context;
    return context;
}

void LedgeronContext::reset()
{
    APP_PATH.clear();
    APP_DATA_ALLUSER.clear();
    PATH_FILEIMP.clear();
    APP_REPORT.clear();
    APP_HTML.clear();
    PATH_ACCOUNT.clear();
    PATH_DATABASE.clear();
    CurrLanguage.clear();
    appliedLanguage.clear();
    arguments.clear();
    texts = builtInTexts();
}

void LedgeronContext::RecuperaPercorsiCartelle()
{
    APP_PATH = platform::Paths::programFolder();
    APP_DATA_ALLUSER = platform::Paths::dataRoot();
    PATH_FILEIMP = platform::Paths::dataFolder();
}

void LedgeronContext::readDatabasePaths()
{
    PATH_ACCOUNT = PATH_FILEIMP + QStringLiteral("pmr_account.mdb");
    PATH_DATABASE = databasePath(PATH_FILEIMP);
}

QString LedgeronContext::databasePath(const QString& dataFolder)
{
    const QString fallback = dataFolder + QStringLiteral("pmr_data.mdb");
    QStringList lines;
    // The main program writes the file; a missing one means the default
    // list, as the main program itself takes it.
    if (!platform::TextFile::readLines(dataFolder + QStringLiteral("pathDBase.dll"), &lines) || lines.size() < 2)
        return fallback;
    const QString stored = lines.at(1);
    if (stored.trimmed().toUpper() == QLatin1String("XXX") || stored.trimmed().isEmpty())
        return fallback;
    return platform::Paths::normalize(stored);
}

int LedgeronContext::tabFromArguments(const QStringList& arguments)
{
    QString line = arguments.join(u' ');
    line.remove(u'"');
    line.remove(u'\'');
    // Blanks are skipped inside, so the arguments "1" and " 2" read as 12, which is out of range
    // and gives tab 0, while "1.6" rounds to tab 2.
    const double value = LeadingNumber::read(line, LeadingNumber::SkipBlanksInside);
    const double rounded = std::nearbyint(value);
    if (rounded < 0 || rounded > 2)
        return 0;
    return int(rounded);
}

QString LedgeronContext::text(const QString& name) const
{
    return texts.value(name);
}
