// Start-up pieces of the editor window: language texts, captions, placement,
// the message dialogs' buttons and the recovery of an unsaved message.
#include "common/ErrorReport.h"
#include "common/MessageCodes.h"
#include "common/ui/TaskDialog.h"
#include "editor/EditorPlacement.h"
#include "editor/ui/EditorCommandBars.h"
#include "editor/ui/QuilletMain.h"
#include "editor/ui/frmAllegati.h"
#include "editor/ui/frmTemplate.h"
#include "messagefile/MessageFile.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/AppSettings.h"
#include "platform/ServersIni.h"
#include "platform/SoftwareDrawing.h"
#include "tests/editor/EditorWindowFixture.h"
#include "tests/fixtures/HttpFixture.h"
#include "tests/support/CaseName.h"

#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>
#include <QWebEngineProfile>

using namespace editortest;

namespace {

// An editor started after the user chose a language and named free fields.
class StartedInLanguage : public EditorWindow
{
protected:
    // Left empty so the base fixture's SetUp does not run; each test writes its settings files
    // first and then calls start(), which opens the window itself.
    void SetUp() override {}
    // Writes the chosen language as the only line of LANGz.lng in the settings folder and, when
    // names are given, one line per free field into FieldName.dll in the data folder, then opens
    // the editor so its start-up reads both; a failed write ends the test before open().
    void start(const QString& language, const QStringList& fieldNames = {})
    {
        ASSERT_TRUE(platform::TextFile::writeLines(platform::Paths::settingsFolder() + QStringLiteral("LANGz.lng"),
                                                   {language}));
        if (!fieldNames.isEmpty()) {
            // The data folder may not exist yet in a fresh test environment, so it is made before
            // FieldName.dll is written.
            QDir().mkpath(platform::Paths::dataFolder());
            ASSERT_TRUE(platform::TextFile::writeLines(platform::Paths::dataFolder() + QStringLiteral("FieldName.dll"),
                                                       fieldNames));
        }
        open();
    }
};

// Looks the command up by its Latin-1 id in the window's command set and returns the caption the
// language gave it.
QString caption(frmMain* w, const char* id)
{
    return w->Dks->command(QString::fromLatin1(id))->text();
}

} // namespace

TEST_F(StartedInLanguage, ItalianTextsReachCommandsMenusTabsAndPanes)
{
    // Three free-field names: the blank second name and the absent fourth to ninth fall back to
    // the language's "Campo libero N", and the padded third is expected back trimmed.
    start(QStringLiteral("Italiano"), {QStringLiteral("Reparto"), QStringLiteral(" "), QStringLiteral("  Zona  ")});
    EXPECT_EQ(caption(window, "cmdNewMess"), QStringLiteral("Nuovo messaggio"));
    EXPECT_EQ(window->Dks->menu(QStringLiteral("mnuFile"))->title(), QStringLiteral("File"));
    EXPECT_EQ(window->Dks->menu(QStringLiteral("mnuInsert"))->title(), QStringLiteral("Inserisci"));
    EXPECT_EQ(window->Tbs->tabText(1), QStringLiteral("Origine"));
    EXPECT_EQ(window->Dks->lblOggetto->text(), QStringLiteral("Oggetto del messaggio:"));
    EXPECT_EQ(window->dckAllegati->windowTitle(), QStringLiteral("Allegati"));
    EXPECT_EQ(window->Dks->bar(QStringLiteral("TbMessaggio"))->windowTitle(), QStringLiteral("Messaggio"));
    // bVAR holds the language's shared message texts, so the save question reads Italian here.
    EXPECT_EQ(bVAR::MessSalva2, QStringLiteral("Salvare le modifiche prima di continuare?"));
    // The dialogs keep their own Italian "Sì".
    EXPECT_EQ(host->commonButtonCaption(TaskDialog::YesButton), QString());
    // Free fields: the user's names, else the language's caption.
    EXPECT_EQ(caption(window, "cmdVarCampo1"), QStringLiteral("Reparto"));
    EXPECT_EQ(caption(window, "cmdVarCampo2"), QStringLiteral("Campo libero 2"));
    // "  Zona  " in the file becomes "Zona": surrounding spaces are not kept in the caption.
    EXPECT_EQ(caption(window, "cmdVarCampo3"), QStringLiteral("Zona"));
    EXPECT_EQ(caption(window, "cmdVarCampo9"), QStringLiteral("Campo libero 9"));
}

TEST_F(StartedInLanguage, EnglishTextsAndWindowsBuiltLaterTakeTheirs)
{
    start(QStringLiteral("English"));
    EXPECT_EQ(caption(window, "cmdNewMess"), QStringLiteral("New message"));
    EXPECT_EQ(caption(window, "cmdSalvaAs"), QStringLiteral("Save message as"));
    EXPECT_EQ(window->Tbs->tabText(0), QStringLiteral("Design"));
    EXPECT_EQ(window->Tbs->tabToolTip(2), QStringLiteral("Preview..."));
    EXPECT_EQ(window->Dks->stcHelp->text(), QStringLiteral("Ready..."));
    EXPECT_EQ(window->allegati->windowTitle(), QStringLiteral("Attachments"));
    // The shared texts follow the language too, not only the window's controls.
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("Attention"));
    // The save question's Yes button is no Italian "Sì" in an English editor.
    EXPECT_EQ(host->commonButtonCaption(TaskDialog::YesButton), QStringLiteral("Yes"));
    // In English only Yes gets a caption of its own; No is expected empty, so the dialog keeps its
    // own text for it.
    EXPECT_EQ(host->commonButtonCaption(TaskDialog::NoButton), QString());
    // The gallery is made at its first use and shows the language's texts.
    frmTemplate* gallery = window->templateGallery();
    // The template gallery is built after start-up, yet it still shows the English captions.
    EXPECT_EQ(gallery->windowTitle(), QStringLiteral("Templates"));
    EXPECT_EQ(gallery->findChild<QPushButton*>(QStringLiteral("cmdImporta"))->text(),
              QStringLiteral("Import template"));
    // Tab index 1 of the gallery's tab widget is expected to read "Simple".
    EXPECT_EQ(gallery->findChild<QTabWidget*>(QStringLiteral("tbModelli"))->tabText(1), QStringLiteral("Simple"));
}

TEST_F(StartedInLanguage, RussianTextsAndTheDialogsYesAndNo)
{
    // The language is named "Russo" in LANGz.lng; the Cyrillic texts below are compared as UTF-8.
    start(QStringLiteral("Russo"));
    EXPECT_EQ(caption(window, "cmdNewMess"), QString::fromUtf8("Новое сообщение"));
    EXPECT_EQ(window->Tbs->tabText(1), QString::fromUtf8("Исходный код"));
    EXPECT_EQ(bVAR::MessSalva2, QString::fromUtf8("Сохранить изменения перед продолжением?"));
    // The save question's buttons speak Russian, not the dialog's Italian.
    EXPECT_EQ(host->commonButtonCaption(TaskDialog::YesButton), QString::fromUtf8("Да"));
    // Unlike English, both Yes and No get Russian captions.
    EXPECT_EQ(host->commonButtonCaption(TaskDialog::NoButton), QString::fromUtf8("Нет"));
}

TEST_F(StartedInLanguage, PlacementIsReadAtStartAndWrittenAtClose)
{
    QDir().mkpath(platform::Paths::dataFolder());
    // A placement file as written at close: a section header and padded "name: value" lines, sizes
    // stored at 15 units per pixel.
    ASSERT_TRUE(
        platform::TextFile::writeLines(platform::Paths::dataFolder() + QStringLiteral("frmQuillet.dll"),
                                       {QStringLiteral("[Form frmMain]"), QStringLiteral("mnLeft........: 1500"),
                                        QStringLiteral("mnTop.........: 750"), QStringLiteral("mnWidth.......: 13500"),
                                        QStringLiteral("mnHeight......: 9000")}));
    start(QStringLiteral("English"));
    // Worked numbers: 13500 / 15 = 900 wide and 9000 / 15 = 600 high, so the stored size is
    // applied at start.
    EXPECT_EQ(window->width(), 900);
    EXPECT_EQ(window->height(), 600);
    // Resizing before close makes the written values differ from the ones read, so the write is
    // really checked: 960 × 15 = 14400 and 640 × 15 = 9600.
    window->resize(960, 640);
    ASSERT_TRUE(window->close());
    EditorPlacement written;
    ASSERT_TRUE(written.read(platform::Paths::dataFolder() + QStringLiteral("frmQuillet.dll")));
    EXPECT_EQ(written.mnWidth, 960 * 15);
    EXPECT_EQ(written.mnHeight, 640 * 15);
    // After a plain resize the stored window state is expected to be 0.
    EXPECT_EQ(written.mnWindowState, 0);
    // Closing also writes LayoutEditor.dll, which the next test reads back as the bars' layout.
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::dataFolder() + QStringLiteral("LayoutEditor.dll")));
    const QStringList log = readLines(platform::Paths::dataFolder() + QStringLiteral("Log_Quillet.xt2"));
    // The log's last line is the end-of-application entry written when the window closes.
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Fine applicazione...: ")));
}

TEST_F(StartedInLanguage, TheBarLayoutComesBackAtTheNextStart)
{
    start(QStringLiteral("English"));
    // Hiding the bar directly also unchecks its status command, so the check follows the bar's
    // visibility.
    window->Dks->bar(QStringLiteral("TbStrumenti"))->hide();
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdStatusTbStrumenti")));
    ASSERT_TRUE(window->close());
    // A full shut-down and a new window: the hidden bar can only come back from the layout written
    // at close.
    shut();
    open();
    EXPECT_TRUE(window->Dks->bar(QStringLiteral("TbStrumenti"))->isHidden());
    EXPECT_FALSE(window->Dks->isChecked(QStringLiteral("cmdStatusTbStrumenti")));
    // Triggering the status command shows the bar again, so the restored hidden state is not
    // stuck.
    window->Dks->command(QStringLiteral("cmdStatusTbStrumenti"))->trigger();
    EXPECT_FALSE(window->Dks->bar(QStringLiteral("TbStrumenti"))->isHidden());
}

// ---------------------------------------------------------------- message dialogs' buttons

struct ImageCase
{
    const char* name;
    // Both placeholders are replaced with real scratch folders before the call, so the cases hold
    // no absolute paths.
    const char* address;  // %1: the work folder, %2: a folder outside
    const char* expected; // empty: nothing is opened
};

// Parameterised over ImageCase; each case feeds one address to frmMessage::imageFileFor.
class ImageToOpen : public ::testing::TestWithParam<ImageCase>
{
};

// A picture inside the work folder, a GIF and a shell script outside it: only addresses that reach
// an existing picture are expected to give a path, everything else an empty string.
TEST_P(ImageToOpen, OnlyLocalPicturesAreOpened)
{
    const QString work = scratch(QStringLiteral("work/"));
    const QString outside = scratch(QStringLiteral("pics/"));
    // The file name holds a space, so the relative case also checks that such names are not
    // rejected.
    writePng(work + QStringLiteral("images/photo 1.jpg"), 2, 2, 0xff000000);
    writePng(outside + QStringLiteral("A.GIF"), 2, 2, 0xff000000);
    writeBytes(outside + QStringLiteral("run.sh"), "#!/bin/sh\necho owned\n");
    QString address = QString::fromUtf8(GetParam().address);
    address.replace(QStringLiteral("%1"), work).replace(QStringLiteral("%2"), outside);
    // An empty expected string (first character zero) means nothing is opened; otherwise
    // placeholders are replaced and the path cleaned, e.g. "%1images/photo 1.jpg" becomes the work
    // folder plus "images/photo 1.jpg".
    const QString expected = *GetParam().expected ? QDir::cleanPath(QString::fromUtf8(GetParam().expected)
                                                                        .replace(QStringLiteral("%1"), work)
                                                                        .replace(QStringLiteral("%2"), outside))
                                                  : QString();
    // The work folder is the base a relative address is resolved against.
    EXPECT_EQ(frmMessage::imageFileFor(address, work), expected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ImageToOpen,
                         ::testing::Values(ImageCase{"relative", "images/photo 1.jpg", "%1images/photo 1.jpg"},
                                           ImageCase{"fileUpperCase", "FILE://%2A.GIF", "%2A.GIF"},
                                           ImageCase{"absolute", "%2A.GIF", "%2A.GIF"},
                                           ImageCase{"http", "HTTP://host/a.gif", ""},
                                           ImageCase{"https", "https://host/a.gif", ""},
                                           ImageCase{"notAPicture", "%2run.sh", ""},
                                           ImageCase{"missing", "images/none.png", ""}),
                         testsupport::CaseName());

TEST(EditorMessageHost, YesOnTheImageQuestionOpensThePictureAndOtherKeysDoNothing)
{
    frmMessage host;
    const QString work = scratch(QStringLiteral("work/"));
    writePng(work + QStringLiteral("a.png"), 2, 2, 0xff000000);
    QStringList opened;
    // The opener records paths and returns true instead of launching a program, so the test sees
    // exactly what would be opened.
    host.setFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    // The image source gives a relative name and the work folder, which together make the path
    // expected to be opened.
    host.setImageSource([] { return QStringLiteral("a.png"); }, [&] { return work; });
    int saves = 0;
    // Counts saves so the test can tell which action keys reach the save action.
    host.setSaveAction([&] {
        ++saves;
        return true;
    });
    TaskDialog dialog;
    // The action key tells the host which question the dialog asked; this one is the image
    // question.
    dialog.setActionKey(QStringLiteral("Modifica immagine"));
    // No on the image question opens nothing.
    host.buttonClicked(dialog, MessageCodes::ButtonNo);
    EXPECT_TRUE(opened.isEmpty());
    host.buttonClicked(dialog, MessageCodes::ButtonYes);
    EXPECT_EQ(opened, QStringList{work + QStringLiteral("a.png")});
    // An unknown key with Yes is expected to run no save.
    dialog.setActionKey(QStringLiteral("Something else"));
    host.buttonClicked(dialog, MessageCodes::ButtonYes);
    EXPECT_EQ(saves, 0);
    // The save key with Yes runs the save action once, and its true result is kept as the last
    // save's outcome.
    dialog.setActionKey(QStringLiteral("id_cmdSalvaMess"));
    host.buttonClicked(dialog, MessageCodes::ButtonYes);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(host.lastSaveSucceeded());
}

TEST(EditorMessageHost, ErrorReportGoesOutEscapedWithThePasswordSettingAndTheWindowDoesNotWait)
{
    testsupport::HttpFixture http;
    // The server answers after 1500 ms, longer than the 1000 ms bound below, so a fast return
    // proves the report is not awaited.
    http.answer(QStringLiteral("/Command/SetError.asp"), testsupport::HttpAnswer::delayed(1500, "OK"));
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), http.baseUrl());
    // The password comes from the application settings; the query must carry it and not the
    // default.
    platform::AppSettings::setValue(ErrorReport::PasswordKey, QStringLiteral("Setting-Pass-1"));
    frmMessage host;
    // reportFinished carries a success flag and a message, printed when the flag is false.
    QSignalSpy finished(&host, &frmMessage::reportFinished);
    TaskDialog dialog;
    dialog.setErrorInfo(ErrorMessageInfo::make(QStringLiteral("frmMain"), QStringLiteral("SalvaMessaggio()"), 3, 53,
                                               QStringLiteral("a&b=c #1 +50% <x>")));
    QElapsedTimer clock;
    clock.start();
    host.buttonClicked(dialog, MessageCodes::ButtonReport);
    EXPECT_LT(clock.elapsed(), 1000); // the server's answer is not awaited here
    // The report finishes later, from the event loop, so the spy waits up to ten seconds for it.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.first().at(0).toBool()) << finished.first().at(1).toString().toStdString();
    ASSERT_EQ(http.requestCount(), 1);
    const QString query = http.requests().first().query;
    // Fields go out in a fixed order with the project and version first; "(" and ")" in the
    // routine become %28 and %29.
    EXPECT_TRUE(query.startsWith(QStringLiteral("Pass=Setting-Pass-1&Project=Quillet&VersionMaj=4&VersionMin=8&"
                                                "Module=frmMain&Routine=SalvaMessaggio%28%29&Line=3&ErrNumber=53&")))
        << query.toStdString();
    // Each special character is percent-encoded: & → %26, = → %3D, space → %20, # → %23, + → %2B,
    // % → %25, < → %3C, > → %3E.
    EXPECT_TRUE(query.contains(QStringLiteral("ErrDescription=a%26b%3Dc%20%231%20%2B50%25%20%3Cx%3E")))
        << query.toStdString();
    EXPECT_FALSE(query.contains(ErrorReport::DefaultPassword));
}

TEST(EditorMessageHost, ErrorReportWithoutAServerSaysSo)
{
    // An empty host for ErrorReport means no server is configured.
    platform::ServersIni::setHost(QStringLiteral("ErrorReport"), QString());
    frmMessage host;
    // Messages go through this host while it is set; it is cleared at the end because the host is
    // a local object that is then destroyed.
    bMessage::setHost(&host);
    DialogAnswerer dialogs;
    TaskDialog dialog;
    host.buttonClicked(dialog, MessageCodes::ButtonReport);
    // Instead of a request, one message is shown and it names Servers.ini, where the server would
    // be set.
    ASSERT_EQ(dialogs.others.size(), 1);
    EXPECT_TRUE(dialogs.others.first().contains(QStringLiteral("Servers.ini")));
    bMessage::setHost(nullptr);
}

// ---------------------------------------------------------------- recovery after a crash

class Recovery : public EditorWindow
{
protected:
    // The folder an editor leaves when it dies with a modified message.
    QString crashedSession(const QString& messagePath)
    {
        // A second session next to the fixture's own, under the same elaboration folder, standing
        // for an earlier editor that died.
        auto crashed = EditorSession::start(elaboration);
        EXPECT_TRUE(crashed);
        // The folder is kept so the tests can check that recovery removes it.
        const QString folder = crashed->folder();
        const QString work = crashed->newWorkFolder();
        writePng(work + QStringLiteral("pic.png"), 6, 6, 0xff112233);
        MessageFileWriter::Content c;
        c.subject = QStringLiteral("Non salvato");
        c.body = QStringLiteral("<html><body><p>Lavoro in corso</p><img src=\"pic.png\"></body></html>");
        // The body refers to pic.png by a relative address, so the base folder must be the work
        // folder the picture was written to.
        c.baseFolder = work;
        EXPECT_TRUE(MessageFileWriter::write(crashed->recoveryFile(), c));
        // The note records the message's own file; an empty path stands for a message that was
        // never saved.
        crashed->writeRecoveryNote(messagePath);
        // Ends the session; the tests then expect offerRecovery to find this folder with its copy
        // and note.
        crashed->finish(true);
        return folder;
    }
};

TEST_F(Recovery, YesReopensTheUnsavedMessageUnderItsOwnFile)
{
    const QString folder = crashedSession(QStringLiteral("/home/u/offerta.pmzx"));
    DialogAnswerer dialogs;
    dialogs.yesNoAnswer = MessageCodes::ButtonYes;
    // offerRecovery returns true when it reopened a message.
    EXPECT_TRUE(QuilletMain::offerRecovery(*window, elaboration));
    ASSERT_TRUE(waitLoad());
    // One question is asked, and a message names the file being recovered.
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_TRUE(dialogs.others.first().contains(QStringLiteral("/home/u/offerta.pmzx")));
    // The title shows the recovered file's name with "*", as the recovered message counts as
    // modified.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [offerta.pmzx*]"));
    EXPECT_EQ(window->PercorsoFile, QStringLiteral("/home/u/offerta.pmzx"));
    // The message keeps its own file name, so a later save goes to that file.
    EXPECT_TRUE(ctx().HA_NOME_FILE);
    EXPECT_EQ(window->Dks->txtOggetto->text(), QStringLiteral("Non salvato"));
    EXPECT_TRUE(body().contains(QStringLiteral("Lavoro in corso")));
    EXPECT_TRUE(picturesShown());
    // The dead session's folder is removed once its message is back.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(Recovery, NoDiscardsItAndSessionsWithoutACopyAreCleaned)
{
    // A copy with no file of its own, plus a session that left no copy at all.
    const QString withCopy = crashedSession(QString());
    auto empty = EditorSession::start(elaboration);
    const QString emptyFolder = empty->folder();
    empty->finish(true);
    DialogAnswerer dialogs;
    dialogs.yesNoAnswer = MessageCodes::ButtonNo;
    EXPECT_FALSE(QuilletMain::offerRecovery(*window, elaboration));
    // Only the session with a copy leads to a question; the empty one is removed without asking.
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_FALSE(QFileInfo::exists(withCopy));
    EXPECT_FALSE(QFileInfo::exists(emptyFolder));
    // No leaves the editor on its new, unnamed message.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillet - [NuovoFile.pmzx]"));
    // The running editor's own session folder is never removed by the clean-up.
    EXPECT_TRUE(QFileInfo::exists(session->folder()));
}

TEST_F(Recovery, AModifiedMessageLeavesACopyForTheNextStart)
{
    window->Dks->txtOggetto->setText(QStringLiteral("Bozza"));
    modify();
    // writeRecovery writes the current subject and body into the session's recovery file.
    ASSERT_TRUE(window->files().writeRecovery());
    const auto copy = MessageFile::read(session->recoveryFile());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->subject, QStringLiteral("Bozza"));
    // modify() leaves "changed" in the body, so the copy holds the edited page.
    EXPECT_TRUE(copy->body.contains(QStringLiteral("changed")));
    // Once saved, the copy is no longer needed.
    savePath = scratch(QStringLiteral("out/bozza"));
    window->Dks_CommandClick(QStringLiteral("cmdSalva"));
    // After a save the recovery copy is deleted, so the next start offers nothing.
    EXPECT_FALSE(QFileInfo::exists(session->recoveryFile()));
}

// The editor starts its web engine with switches of its own after the user's;
// once the engine runs, the variable is the user's again, as the programs the
// editor starts must see it.
TEST(EditorEngineSwitches, AreAddedForTheStartAndGiveTheUsersVariableBack)
{
    // The engine of this test program runs already, with the test's switches.
    QWebEngineProfile::defaultProfile();
    const char* variable = QuilletMain::WebEngineSwitchesVariable;
    // The variable's state is saved so it can be put back at the end for other tests.
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray was = qgetenv(variable);
    struct Case
    {
        const char* name;
        bool set;
        QByteArray user;
        QByteArray during;
    };
    const QByteArray own = QuilletMain::EditorWebEngineSwitches;
    // Unset or empty gives the editor's switches alone; user switches come first, then a space,
    // then the editor's own.
    const Case cases[] = {
        {"unset", false, {}, own},
        {"empty", true, {}, own},
        {"user switches", true, "--no-sandbox --lang=it", "--no-sandbox --lang=it " + own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.set)
            qputenv(variable, c.user);
        else
            qunsetenv(variable);
        // prepareProcess adds the editor's switches; restoreDrawingVariables, called before the
        // check, must leave this variable as it is.
        QuilletMain::prepareProcess();
        platform::restoreDrawingVariables();
        EXPECT_EQ(qgetenv(variable), c.during);
        // Once the engine has started, the variable returns to the user's state: unset stays unset
        // and an empty value stays set and empty.
        QuilletMain::startWebEngine();
        EXPECT_EQ(qEnvironmentVariableIsSet(variable), c.set);
        EXPECT_EQ(qgetenv(variable), c.user);
    }
    // Restores the variable as found at the start of the test.
    if (wasSet)
        qputenv(variable, was);
    else
        qunsetenv(variable);
}
