/*
 * Drives the import window through its widgets: choosing source types, loading a CSV, mapping
 * fields by simulated drops, importing into the fixture's database, stopping, and saving and
 * reopening definition files. SetUp replaces the window's file, folder, node and refresh callbacks
 * with lambdas, so no native dialog opens and the titles and refreshed groups are recorded.
 * MessageCloser rejects each TaskDialog and keeps its text for the assertions. Imports are awaited
 * through the importEnded signal, and the database rows are then checked through the fixture
 * helpers.
 */
#include "common/ui/ProgressLucid.h"
#include "common/ui/TaskDialog.h"
#include "main/import/ImportTypes.h"
#include "main/import/ui/FieldMappingControl.h"
#include "main/import/ui/ImportSourcePanels.h"
#include "main/import/ui/frmImpDati.h"
#include "main/language/bVAR.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "tests/main/import/ImportFixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using platform::Database;

namespace {

// Closes every message dialog as soon as it shows and keeps its texts.
class MessageCloser
{
public:
    MessageCloser()
    {
        // Polls every 5 ms. Timers still fire inside a modal dialog's own event loop, so a dialog
        // opened by a click is closed while that click is still running.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Only TaskDialogs are recorded and rejected; any other modal widget is left open.
            if (auto* d = qobject_cast<TaskDialog*>(QApplication::activeModalWidget())) {
                contents << d->mainInstruction() + QStringLiteral(" | ") + d->content();
                d->reject();
            }
        });
        m_timer.start();
    }
    // One entry per closed dialog, in order, as "instruction | content".
    QStringList contents;

private:
    QTimer m_timer;
};

class ImportWindowTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        // Runs first because addGroup needs the database that the fixture opens.
        ImportFixture::SetUp();
        group = addGroup(QStringLiteral("Clienti"));
        w = std::make_unique<frmImpDati>();
        w->setListDatabase([this] { return file; });
        // The selected folder is whatever selectedKey holds at the time of the call, so tests can
        // change it between clicks.
        w->setSelectedNode([this]() -> std::optional<GroupViews::Node> {
            return GroupViews::Node{selectedKey, QStringLiteral("name")};
        });
        w->setRefreshImport([this](const ImportResult& r) { refreshed << r.groupId; });
        // The open and save choosers both return nextFile, so a test sets nextFile before clicking
        // a browse or save button.
        w->setOpenChooser([this](const QString& title, const QString&) {
            titles << title;
            return nextFile;
        });
        w->setSaveChooser([this](const QString& title, const QString&) {
            titles << title;
            return nextFile;
        });
    }
    void TearDown() override
    {
        // The window goes before the database connection is closed.
        w.reset();
        ImportFixture::TearDown();
    }

    template <class T>
    T* child(const char* name) const
    {
        // A missing child is recorded as a failure but nullptr is still returned, so callers that
        // go on to use it will crash.
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void chooseType(ImportTypes::SourceType type)
    {
        auto* combo = child<QComboBox>("cboTipo2");
        combo->setCurrentIndex(int(type));
        emit combo->activated(int(type));
    }
    // Drops source row s onto recipient row d with the drag data a drag carries.
    bool drop(int s, int d)
    {
        // Only the first drop shows the window and processes pending events; later drops reuse
        // that shown state.
        if (!w->isVisible()) {
            w->show();
            QApplication::processEvents();
        }
        FieldMappingControl* m = w->mapping();
        QListWidget* dest = m->DestinationList();
        QMimeData mime;
        // The payload is the source row index as decimal text under FieldMappingControl::MimeType.
        mime.setData(QString::fromLatin1(FieldMappingControl::MimeType), QByteArray::number(s));
        // The drop point is the centre of destination row d.
        const QPoint at = m->rowCentre(dest, d);
        return m->dropOnDestination(&mime, at);
    }
    ImportResult runImport()
    {
        // The spy is attached before the click, so a signal emitted during the click itself is
        // still caught.
        QSignalSpy ended(w.get(), &frmImpDati::importEnded);
        child<QPushButton>("cmdImporta")->click();
        EXPECT_TRUE(ended.wait(20000));
        // If the signal never came, a default ImportResult is returned after the wait has already
        // failed the test.
        return ended.isEmpty() ? ImportResult{} : ended.at(0).at(0).value<ImportResult>();
    }
    QString loadCsv(const QByteArray& bytes)
    {
        chooseType(ImportTypes::SourceType::FileCSV);
        // Written before the browse click, which takes the path through the open chooser.
        nextFile = writeFile(QStringLiteral("list.csv"), bytes);
        child<QPushButton>("cmdSfogliaCSV")->click();
        child<QPushButton>("cmdCaricaCSV")->click();
        return nextFile;
    }

    std::unique_ptr<frmImpDati> w;
    qint64 group = 0;
    QString selectedKey = QStringLiteral("K1");
    QString nextFile;
    QStringList titles;
    QList<qint64> refreshed;
};

// Visible texts of a list's items, top to bottom.
QStringList captions(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST_F(ImportWindowTest, OpensOnTheFirstSourceType)
{
    EXPECT_EQ(w->objectName(), QStringLiteral("frmImpDati"));
    // Nine source types, the last being "OLD Version".
    EXPECT_EQ(child<QComboBox>("cboTipo2")->count(), 9);
    EXPECT_EQ(child<QComboBox>("cboTipo2")->itemText(8), QStringLiteral("OLD Version"));
    EXPECT_EQ(w->TIPO_SORGENTE(), QStringLiteral("Microsoft Outlook"));
    EXPECT_EQ(w->panels()->currentWidget(), static_cast<QWidget*>(w->panels()->PicLogo));
    EXPECT_TRUE(w->mapping()->SourceList()->isHidden());
    EXPECT_TRUE(child<QPushButton>("cmdImporta")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdStop")->isHidden());
    EXPECT_EQ(w->mapping()->descrizione(), bVAR::ImpDescr_MsOutlook);
    EXPECT_TRUE(child<QRadioButton>("opt(0)")->isChecked());
    EXPECT_FALSE(child<QLineEdit>("txtCartella")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("txtCartella")->text(), QStringLiteral("New group"));
    EXPECT_EQ(child<QComboBox>("cboTipoImp")->currentText(), bVAR::impAllContact);
    EXPECT_FALSE(child<QPushButton>("cmdClearSelect")->isEnabled());
    EXPECT_TRUE(w->CHIUSURA_CONSENTITA());

    // The migration type turns off the folder choice and the import mode combo.
    chooseType(ImportTypes::SourceType::OldVersion);
    EXPECT_FALSE(child<QRadioButton>("opt(0)")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("cboTipoImp")->isEnabled());
    chooseType(ImportTypes::SourceType::MsExcel);
    EXPECT_TRUE(child<QRadioButton>("opt(1)")->isEnabled());
    EXPECT_EQ(w->panels()->currentWidget(), w->panels()->PicMSExcel);
    // A type that needs a loaded source keeps Import disabled until one is loaded.
    EXPECT_FALSE(child<QPushButton>("cmdImporta")->isEnabled());
    // The destination list offers 22 fields, with e-mail first.
    EXPECT_EQ(captions(w->mapping()->DestinationList()).size(), 22);
    EXPECT_EQ(captions(w->mapping()->DestinationList()).first(), bVAR::xxxEmail);
    EXPECT_TRUE(w->mapping()->SourceList()->isVisibleTo(w.get()));
}

TEST_F(ImportWindowTest, CsvFromSourceChoiceToFinishedImport)
{
    MessageCloser closer;
    // Four lines in all: a header, two rows with e-mail values (the first padded with spaces), and
    // a one-field row.
    loadCsv("Email;Nome\r\n a@x.it ;Anna\r\nb@x.it;Bruno\r\nsolo\r\n");
    EXPECT_EQ(titles, QStringList{QStringLiteral("Open CSV File")});
    EXPECT_EQ(captions(w->mapping()->SourceList()),
              (QStringList{QStringLiteral("Pos.0[Email]"), QStringLiteral("Pos.1[Nome]")}));
    EXPECT_TRUE(child<QPushButton>("cmdImporta")->isEnabled());
    EXPECT_TRUE(w->mapping()->MappingEnabled());

    // No link yet: the warning, nothing changes.
    child<QPushButton>("cmdImporta")->click();
    // Clicking Import with no field linked gives exactly one warning.
    ASSERT_EQ(closer.contents.size(), 1);
    EXPECT_TRUE(closer.contents.first().contains(bVAR::SelezionareUnCampo));
    EXPECT_EQ(count(), 0);

    // Links Email to destination row 0, which holds the e-mail field.
    ASSERT_TRUE(drop(0, 0));
    ASSERT_TRUE(drop(1, 4)); // nom
    const FieldMap::Field& f = w->mapping()->map()->sourceFields().at(1);
    EXPECT_EQ(f.linkedField, QStringLiteral("nom"));
    EXPECT_EQ(f.linkedCaption, bVAR::xxxNome);

    child<QRadioButton>("opt(1)")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("txtCartella")->isEnabled());
    // Surrounding spaces are expected to be trimmed from the new folder's name.
    child<QLineEdit>("txtCartella")->setText(QStringLiteral(" Importati "));
    closer.contents.clear();
    const ImportResult r = runImport();
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT nome FROM tb_gruppi WHERE id = ?"), {r.groupId}).toString(),
              QStringLiteral("Importati"));
    EXPECT_EQ(emails(r.groupId), (QStringList{QStringLiteral("a@x.it"), QStringLiteral("b@x.it")}));
    EXPECT_EQ(column(QStringLiteral("nom"), r.groupId), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bruno")}));
    // The refresh callback ran once, for the new folder.
    EXPECT_EQ(refreshed, QList<qint64>{r.groupId});
    ASSERT_EQ(closer.contents.size(), 1);
    // Two of the four counted lines were imported, so the summary reports discarded rows instead
    // of plain success.
    EXPECT_TRUE(closer.contents.first().contains(bVAR::ImpConScarti));
    EXPECT_FALSE(closer.contents.first().contains(bVAR::ImportOK));
    EXPECT_TRUE(closer.contents.first().contains(bVAR::ImpRigheImportate + QStringLiteral("2")));
    EXPECT_TRUE(closer.contents.first().contains(bVAR::ImpNumeriRighe + QStringLiteral("4")));
    // Back to idle.
    EXPECT_FALSE(w->running());
    EXPECT_TRUE(w->CHIUSURA_CONSENTITA());
    EXPECT_TRUE(child<QPushButton>("cmdStop")->isHidden());
    EXPECT_TRUE(child<QComboBox>("cboTipo2")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("ImgApriQuery")->isEnabled());
}

TEST_F(ImportWindowTest, SpecialFoldersAndEmptyNamesAreRefused)
{
    MessageCloser closer;
    loadCsv("Email\r\na@x.it\r\n");
    ASSERT_TRUE(drop(0, 0));
    // Each of these keys as the selected node must give the special-folder warning and start no
    // import.
    for (const char* key : {"C0", "B0", "S0", "T0"}) {
        selectedKey = QString::fromLatin1(key);
        closer.contents.clear();
        child<QPushButton>("cmdImporta")->click();
        ASSERT_EQ(closer.contents.size(), 1) << key;
        EXPECT_TRUE(closer.contents.first().contains(bVAR::ImpCartellaSpeciale)) << key;
        EXPECT_FALSE(w->running());
    }
    child<QRadioButton>("opt(1)")->setChecked(true);
    // A new folder name of spaces only is refused like an empty one.
    child<QLineEdit>("txtCartella")->setText(QStringLiteral("   "));
    closer.contents.clear();
    child<QPushButton>("cmdImporta")->click();
    ASSERT_EQ(closer.contents.size(), 1);
    EXPECT_TRUE(closer.contents.first().contains(bVAR::ImpNomeGruppoVuoto));
    EXPECT_EQ(count(), 0);
    // Only the folder made in SetUp exists, so no group was created.
    EXPECT_EQ(Database::scalar(db, QStringLiteral("SELECT count(*) FROM tb_gruppi")).toInt(), 1);
}

TEST_F(ImportWindowTest, StopEndsTheImportAndEscCannotHideARunningImport)
{
    MessageCloser closer;
    QByteArray bytes = "Email\r\n";
    // 300000 rows keep the import running long enough for the checks that follow.
    for (int i = 0; i < 300000; ++i)
        bytes += "m" + QByteArray::number(i) + "@x.it\r\n";
    loadCsv(bytes);
    ASSERT_TRUE(drop(0, 0));
    w->show();
    QSignalSpy ended(w.get(), &frmImpDati::importEnded);
    child<QPushButton>("cmdImporta")->click();
    ASSERT_TRUE(w->running());
    EXPECT_FALSE(child<QComboBox>("cboTipo2")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("ImgApriQuery")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdClearSelect")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdStop")->isHidden());
    // Escape sent to a child and a close event sent to the window must both leave the window
    // visible while it runs.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(child<QComboBox>("cboTipoImp"), &esc);
    QCloseEvent close;
    QApplication::sendEvent(w.get(), &close);
    EXPECT_TRUE(w->isVisible());
    child<QPushButton>("cmdStop")->click();
    EXPECT_TRUE(w->STOP_IMPORTAZIONE());
    ASSERT_TRUE(ended.wait(20000));
    const ImportResult r = ended.at(0).at(0).value<ImportResult>();
    EXPECT_TRUE(r.stopped());
    EXPECT_LT(r.inserted, 300000);
    // Rows inserted before the stop are kept, and their number matches the result.
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {group}), r.inserted);
    EXPECT_FALSE(w->running());
    // Once idle, the same Escape hides the window.
    QKeyEvent esc2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(child<QComboBox>("cboTipoImp"), &esc2);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ImportWindowTest, DefinitionFileSavesAndRestoresTheWindow)
{
    MessageCloser closer;
    // The second header holds a '|', so its link goes through the escaped link form of the
    // definition file.
    const QString csv = loadCsv("Email;Ditta|Srl\r\na@x.it;X\r\n");
    ASSERT_TRUE(drop(0, 0));
    ASSERT_TRUE(drop(1, 1));
    child<QComboBox>("cboTipoImp")->setCurrentIndex(1);
    child<QRadioButton>("opt(1)")->setChecked(true);
    child<QLineEdit>("txtCartella")->setText(QStringLiteral("Da file"));
    w->panels()->txtPassSQL->setText(QStringLiteral("segreta"));
    nextFile = scratch(QStringLiteral("saved.qimp"));
    child<QToolButton>("ImgSalvaQuery")->click();
    const platform::TextReadResult saved = platform::TextFile::read(nextFile);
    ASSERT_TRUE(saved.ok);
    // The SQL password typed into the panel is not written to the file.
    EXPECT_FALSE(saved.text.contains(QStringLiteral("segreta")));
    EXPECT_TRUE(saved.text.contains(QStringLiteral("09. Path file...............: ") + csv + QStringLiteral("\r\n")));

    // Definitions open while a mapped type is shown.
    chooseType(ImportTypes::SourceType::MsOutlook);
    // Opening a definition is refused while a type without field mapping is shown.
    EXPECT_FALSE(child<QToolButton>("ImgApriQuery")->isEnabled());
    chooseType(ImportTypes::SourceType::MsExcel);
    child<QComboBox>("cboTipoImp")->setCurrentIndex(0);
    child<QRadioButton>("opt(0)")->setChecked(true);
    // The type, mode, folder and links are all reset before reopening, so the checks below can
    // only pass if the file restored them.
    EXPECT_TRUE(w->mapping()->map()->sourceFields().isEmpty());

    child<QToolButton>("ImgApriQuery")->click();
    EXPECT_EQ(w->TIPO_SORGENTE(), QStringLiteral("CSV File"));
    EXPECT_EQ(w->panels()->txtPathCSV->text(), csv);
    EXPECT_EQ(child<QComboBox>("cboTipoImp")->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>("opt(1)")->isChecked());
    EXPECT_EQ(child<QLineEdit>("txtCartella")->text(), QStringLiteral("Da file"));
    const QList<FieldMap::Field>& fields = w->mapping()->map()->sourceFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).linkedField, QStringLiteral("email"));
    // The second column was dropped on destination row 1, stored as rgs.
    EXPECT_EQ(fields.at(1).linkedField, QStringLiteral("rgs"));
    EXPECT_TRUE(closer.contents.isEmpty());

    // The file named in the definition has gone.
    QFile::remove(csv);
    child<QToolButton>("ImgApriQuery")->click();
    ASSERT_EQ(closer.contents.size(), 1);
    EXPECT_TRUE(closer.contents.first().contains(bVAR::MsgFileNonEsistePiu));
    EXPECT_EQ(w->panels()->txtPathCSV->text(), csv);
}

TEST_F(ImportWindowTest, AddressBookFilesImportIntoTheSelectedGroup)
{
    MessageCloser closer;
    // Two vCards whose addresses differ only in letter case.
    const QString vcf =
        writeFile(QStringLiteral("book.vcf"), "BEGIN:VCARD\nVERSION:3.0\nFN:Anna\nEMAIL:anna@x.it\nEND:VCARD\n"
                                              "BEGIN:VCARD\nVERSION:3.0\nFN:Bis\nEMAIL:ANNA@x.it\nEND:VCARD\n");
    w->setFilesChooser([&](const QString&, const QString&) { return QStringList{vcf}; });
    chooseType(ImportTypes::SourceType::OutlookExpress);
    child<QComboBox>("cboTipoImp")->setCurrentIndex(1);
    const ImportResult r = runImport();
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    // With the selected-folder option, rows go into the folder made in SetUp.
    EXPECT_EQ(r.groupId, group);
    EXPECT_EQ(emails(group), QStringList{QStringLiteral("anna@x.it")});
    // The second card is counted as existing, not inserted, so addresses are compared without
    // regard to case.
    EXPECT_EQ(r.existing, 1);

    QDir().mkpath(scratch(QStringLiteral("Contacts")));
    // The folder chooser must start in a path ending in Contacts; it returns an empty folder,
    // which imports nothing and still completes.
    w->setFolderChooser([&](const QString&, const QString& start) {
        EXPECT_TRUE(start.endsWith(QStringLiteral("Contacts")));
        return scratch(QStringLiteral("Contacts"));
    });
    chooseType(ImportTypes::SourceType::WindowsMail);
    const ImportResult empty = runImport();
    EXPECT_TRUE(empty.completed());
    EXPECT_EQ(empty.inserted, 0);
}

TEST_F(ImportWindowTest, MigrationWithoutThePreviousVersionSaysWhy)
{
    MessageCloser closer;
    const QString old = scratch(QStringLiteral("OldData"));
    w->setOldDataFolder([&] { return old; });
    bool asked = false;
    w->setConfirm([&](const QString&) {
        asked = true;
        return false;
    });
    chooseType(ImportTypes::SourceType::OldVersion);
    // No old data folder exists yet, so the first click reports the missing folder.
    child<QPushButton>("cmdImporta")->click();
    ASSERT_EQ(closer.contents.size(), 1);
    EXPECT_TRUE(closer.contents.first().contains(bVAR::NoFoundPathOldVersion));
    QDir().mkpath(old);
    // The folder and pathDBase.imp now exist, but there is no data file, so a different message is
    // expected.
    platform::TextFile::writeLines(old + QStringLiteral("/pathDBase.imp"),
                                   {QStringLiteral("v3"), QStringLiteral("XXX")});
    child<QPushButton>("cmdImporta")->click();
    ASSERT_EQ(closer.contents.size(), 2);
    EXPECT_TRUE(closer.contents.last().contains(bVAR::NoFoundFileOldVersion));
    // A file that is no previous list is refused before the question.
    writeFile(QStringLiteral("OldData/data.mdb"), "x");
    child<QPushButton>("cmdImporta")->click();
    EXPECT_FALSE(asked);
    ASSERT_EQ(closer.contents.size(), 3);
    EXPECT_TRUE(closer.contents.last().contains(QStringLiteral("Application error")));
    EXPECT_FALSE(w->running());
}

TEST_F(ImportWindowTest, SqlServerPanelListsAndImportsThroughOdbc)
{
    MessageCloser closer;
    const QString source = scratch(QStringLiteral("server.db"));
    {
        // The source table is built in SQLite. Journal mode DELETE leaves the data in the single
        // file for the ODBC driver to open.
        QSqlDatabase s = Database::open(source, QStringLiteral("odbc_window"));
        Database::exec(s, QStringLiteral("CREATE TABLE Anagrafica (Mail TEXT, Societa TEXT)"));
        Database::exec(s, QStringLiteral("INSERT INTO Anagrafica VALUES ('x@x.it', 'Uno'), ('y@x.it', 'Due')"));
        Database::exec(s, QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    Database::close(QStringLiteral("odbc_window"));
    QStringList seen;
    // Records the panel's arguments and returns an ODBC string for the SQLite driver, whatever
    // server is given.
    w->setConnectionBuilder(
        [&](const QString& server, int auth, const QString& user, const QString&, const QString& database) {
            seen << QStringLiteral("%1|%2|%3|%4").arg(server).arg(auth).arg(user, database);
            return QStringLiteral("DRIVER={SQLite3};Database=") + source + u';';
        });
    chooseType(ImportTypes::SourceType::MsSQL);
    ImportSourcePanels* p = w->panels();
    EXPECT_FALSE(p->txtUserSQL->isEnabled()); // integrated login chosen
    p->cboAuthSQL->setCurrentIndex(1);
    EXPECT_TRUE(p->txtPassSQL->isEnabled());
    p->txtServerSQL->setText(QStringLiteral("srv"));
    p->txtUserSQL->setText(QStringLiteral("sa"));
    p->txtDatabaseSQL->setText(QStringLiteral("Clienti"));
    p->cmdCaricaSQL->click();
    // Any message after loading means the driver could not connect, so the test is skipped.
    if (!closer.contents.isEmpty())
        GTEST_SKIP() << "the SQLite ODBC driver is not registered: " << closer.contents.first().toStdString();
    EXPECT_EQ(seen.value(0), QStringLiteral("srv|1|sa|Clienti"));
    // Table nodes are keyed "K1_" plus the table name.
    ASSERT_TRUE(ImportSourcePanels::selectKey(p->lstTabelleSQL, QStringLiteral("K1_Anagrafica")));
    p->NodeClick(p->lstTabelleSQL);
    EXPECT_EQ(p->TABELLA_SELEZIONATA, QStringLiteral("Anagrafica"));
    EXPECT_EQ(captions(w->mapping()->SourceList()), (QStringList{QStringLiteral("Mail"), QStringLiteral("Societa")}));
    ASSERT_TRUE(drop(0, 0));
    // Mail goes to the e-mail field and Societa to row 1, rgs.
    ASSERT_TRUE(drop(1, 1));
    const ImportResult r = runImport();
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    EXPECT_EQ(emails(group), (QStringList{QStringLiteral("x@x.it"), QStringLiteral("y@x.it")}));
    EXPECT_EQ(column(QStringLiteral("rgs"), group), (QStringList{QStringLiteral("Uno"), QStringLiteral("Due")}));
}

TEST_F(ImportWindowTest, AccessPanelListsTablesAndTheirColumns)
{
    // Skips when the shared sample database is not beside the project.
    const QString mdb = sharedFixture(QStringLiteral("access"), QStringLiteral("nwind.mdb"));
    if (mdb.isEmpty())
        GTEST_SKIP() << "../shared/fixtures/access/nwind.mdb is not there";
    MessageCloser closer;
    chooseType(ImportTypes::SourceType::MsAccess);
    ImportSourcePanels* p = w->panels();
    p->txtPathAccess->setText(mdb);
    p->cmdCaricaAccess->click();
    // Tables and queries are grouped under two top-level folder nodes.
    ASSERT_EQ(p->lstTabelleAccess->topLevelItemCount(), 2);
    EXPECT_EQ(p->lstTabelleAccess->topLevelItem(0)->text(0), QStringLiteral("TABLE"));
    EXPECT_EQ(p->lstTabelleAccess->topLevelItem(1)->text(0), QStringLiteral("QUERY"));
    // A click on a folder changes nothing.
    p->lstTabelleAccess->setCurrentItem(p->lstTabelleAccess->topLevelItem(0));
    // Clicking a folder node loads no fields.
    p->NodeClick(p->lstTabelleAccess);
    EXPECT_TRUE(w->mapping()->map()->sourceFields().isEmpty());
    QTreeWidgetItem* customers = nullptr;
    for (int i = 0; i < p->lstTabelleAccess->topLevelItem(0)->childCount(); ++i)
        if (p->lstTabelleAccess->topLevelItem(0)->child(i)->text(0) == QStringLiteral("Customers"))
            customers = p->lstTabelleAccess->topLevelItem(0)->child(i);
    ASSERT_NE(customers, nullptr);
    p->lstTabelleAccess->setCurrentItem(customers);
    p->NodeClick(p->lstTabelleAccess);
    EXPECT_TRUE(captions(w->mapping()->SourceList()).contains(QStringLiteral("CompanyName")));
    // Loading a table's columns enables Import.
    EXPECT_TRUE(child<QPushButton>("cmdImporta")->isEnabled());
    EXPECT_TRUE(closer.contents.isEmpty());

    // A file that is no Access database: the error report, the tree keeps its nodes.
    p->txtPathAccess->setText(writeFile(QStringLiteral("fake.mdb"), "nothing"));
    p->cmdCaricaAccess->click();
    EXPECT_EQ(p->lstTabelleAccess->topLevelItemCount(), 2);
}
