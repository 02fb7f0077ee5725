/*
 * Starts each built program once for each of the six languages in its language file and checks
 * that the main window comes up showing that language's texts. startCases crosses the programs
 * with languages 1 to 6, and startCaseName names each instance by program and a three-letter code.
 * For each case the test reads the built .lng file through LanguageFileCheck and writes the chosen
 * header name to the current-language file. It creates a list database when the program needs one,
 * then runs the binary offscreen with POSTMIRE_EXIT_AFTER_MS set to 100. The program's standard
 * output must report a visible main window and a texts line holding every expected text.
 */
#include "tests/resources/LanguageFileCheck.h"

#include "common/bFunctions.h"
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

namespace {

struct ProgramCase
{
    const char* program;      // binary in the program folder
    const char* languageFile; // its language file
    bool needsList;           // starts only beside a recipient list database (the main program makes its own)
    // Keys whose texts the main window shows in its "MAIN_WINDOW_TEXTS" line.
    std::vector<const char*> keys;
};

// startCases crosses each row with six languages, so these three rows give eighteen test
// instances.
const ProgramCase kPrograms[] = {
    {"postmire",
     "LANG_Postmire",
     false,
     {"frmMain.Dks.Commands.GetPopupMenu(\"mnuFile\").Caption", "ListWindow.Dks.mnuTools",
      "frmMain.Dks.Commands.GetPopupMenu(\"mnuView\").Caption", "ListWindow.Dks.mnuLingua",
      "frmMain.Dks.Commands.GetPopupMenu(\"mnuHelp\").Caption"}},
    {"quillet",
     "LANG_Quillet",
     false,
     {"frmMain.Dks.Commands.GetPopupMenu(\"mnuFile\").Caption",
      "frmMain.Dks.Commands.GetPopupMenu(\"mnuModifica\").Caption", "frmMain.Tbs.Item(0).Caption",
      "frmMain.Tbs.Item(1).Caption", "frmMain.Tbs.Item(2).Caption"}},
    {"ledgeron",
     "LANG_Ledgeron",
     true,
     {"frmMain.TB.Item(0).Caption ", "frmMain.TB.Item(1).Caption ", "frmMain.TB.Item(2).Caption "}},
};

struct StartCase
{
    const ProgramCase* program;
    int language; // 1-based, in the order of the header lines
};

// No members of its own; every case reads its program and language through GetParam.
class ProgramLanguage : public ::testing::TestWithParam<StartCase>
{
};

} // namespace

TEST_P(ProgramLanguage, StartsAndShowsTheTextsOfTheChosenLanguage)
{
    const ProgramCase& program = *GetParam().program;
    const int language = GetParam().language;
    const QString binary = QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(program.program);
    // applicationDirPath is the test binary's own folder, so this fails early when the program was
    // not built beside it.
    ASSERT_TRUE(QFileInfo(binary).isExecutable()) << binary.toStdString();

    // The texts the window must show, straight from the built file.
    const LanguageFileCheck::Result file =
        LanguageFileCheck::checkFile(QCoreApplication::applicationDirPath() + u'/' +
                                     QString::fromLatin1(program.languageFile) + QStringLiteral(".lng"));
    // Exactly six headers are required because language runs from 1 to 6 and indexes both headers
    // and each entry's texts with language - 1; language 3 uses index 2.
    ASSERT_EQ(file.headers.size(), 6);
    const QString name = file.headers.at(language - 1);
    QHash<QString, QString> texts;
    // Maps every key to its text in the chosen language; a key listed twice keeps its later text,
    // since insert replaces.
    for (const LanguageFileCheck::Entry& entry : file.entries)
        texts.insert(entry.key, entry.texts.at(language - 1));

    // The header name, not the number, is the one line written to the current-language file before
    // the program starts.
    ASSERT_TRUE(platform::TextFile::writeLines(bFunctions::CurrentLanguageFile(), {name}));
    if (program.needsList) {
        const QString data = platform::Paths::dataFolder();
        QDir().mkpath(data);
        {
            QSqlDatabase list = platform::Database::open(data + QStringLiteral("pmr_data.mdb"), QStringLiteral("lang"));
            ListDatabaseSchema::create(list);
        }
        platform::Database::close(QStringLiteral("lang"));
    }
    const QString tmp = TestEnvironment::scratchFolder() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("POSTMIRE_DOCUMENTS"), TestEnvironment::dataRoot());
    env.insert(QStringLiteral("POSTMIRE_CONFIG"), TestEnvironment::configFolder());
    env.insert(QStringLiteral("TMPDIR"), tmp);
    // Offscreen lets the windowed program run with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
    env.insert(QStringLiteral("POSTMIRE_EXIT_AFTER_MS"), QStringLiteral("100"));
    env.remove(QStringLiteral("POSTMIRE_REPORT_FILE"));
    p.setProcessEnvironment(env);
    p.start(binary, {});
    // On a 90 second timeout the process is killed, so the exit status becomes a crash and the
    // next assertion fails with the program's standard error.
    if (!p.waitForFinished(90000))
        p.kill();
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("MAIN_WINDOW visible=1"));
    })) << out.join(u'\n').toStdString();
    QStringList shown;
    // If several texts lines appear, the last one wins; mid(18) skips the 18 characters of
    // "MAIN_WINDOW_TEXTS ".
    for (const QString& line : out) {
        if (line.startsWith(QStringLiteral("MAIN_WINDOW_TEXTS ")))
            shown = line.mid(18).split(u'|');
    }
    ASSERT_FALSE(shown.isEmpty()) << out.join(u'\n').toStdString();
    for (const char* key : program.keys) {
        const QString text = texts.value(QString::fromUtf8(key));
        // An empty text means the key is missing or blank for this language, and it fails here
        // rather than matching an empty shown item.
        ASSERT_FALSE(text.isEmpty()) << key;
        // contains compares whole items, so each text must appear as its own |-separated item.
        EXPECT_TRUE(shown.contains(text)) << name.toStdString() << ": " << key << " = " << text.toStdString()
                                          << " not among " << shown.join(u'|').toStdString();
    }
}

namespace {

std::vector<StartCase> startCases()
{
    std::vector<StartCase> cases;
    for (const ProgramCase& program : kPrograms) {
        for (int language = 1; language <= 6; ++language)
            cases.push_back({&program, language});
    }
    return cases;
}

std::string startCaseName(const ::testing::TestParamInfo<StartCase>& start)
{
    // The order must follow the header order: language 2 gives index 1, "ENG", so the instance is
    // named e.g. postmire_ENG.
    static const char* const codes[] = {"ITA", "ENG", "ESP", "BRA", "RUS", "CIN"};
    return std::string(start.param.program->program) + "_" + codes[start.param.language - 1];
}

} // namespace

// startCases runs once when the suite is registered.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramLanguage, ::testing::ValuesIn(startCases()), startCaseName);
