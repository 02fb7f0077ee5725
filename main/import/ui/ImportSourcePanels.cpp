/*
 * Builds a stacked widget with one page per source kind (Access, Excel, text, CSV and ODBC) plus a
 * picture page, and fills the shared FieldMappingControl from what the user loads. Loading a
 * database or file, or connecting, lists tables, sheets or views into a tree; clicking a leaf
 * stores its text in TABELLA_SELEZIONATA, reads its columns and adds them as source fields, then
 * loads the recipient fields and enables mapping. Text and CSV pages have no tree and take fields
 * from the file's first line. sourceSpec later packs the shown page's inputs into a SourceChoice
 * for the import's thread.
 */
#include "main/import/ui/ImportSourcePanels.h"

#include "common/MessageCodes.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "main/import/AccessSource.h"
#include "main/import/ExcelSource.h"
#include "main/import/OdbcSource.h"
#include "main/import/TextSource.h"
#include "main/import/ui/FieldMappingControl.h"
#include "main/import/ui/MappingPanel.h"
#include "main/language/bVAR.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each tree item keeps its SourceObject key under KeyRole; FolderRole marks the grouping nodes,
// which are never taken as a selection.
constexpr int KeyRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;

// The busy cursor for as long as a listing runs.
class BusyCursor
{
public:
    // Override cursors stack, so each object restores exactly the one it set, on every return path
    // of the routine that holds it.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

using widgetsetup::named;

// A headerless tree; the Excel page turns the root decoration back off, since its sheets sit at
// top level without folders.
QTreeWidget* tree(QWidget* parent, const char* name)
{
    auto* t = named(new QTreeWidget(parent), name);
    t->setHeaderHidden(true);
    t->setRootIsDecorated(true);
    return t;
}

} // namespace

ImportSourcePanels::ImportSourcePanels(FieldMappingControl* mapping, QWidget* parent)
    : QStackedWidget(parent), m_mapping(mapping)
{
    setObjectName(QStringLiteral("PicSources"));
    setMinimumSize(216, 236);
    // The file dialog, the connection builder and the integrated-login check are held as
    // callables; the rest of the panel reaches them only through these members.
    m_chooseFile = [this](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, QString(), filter);
    };
    m_buildConnection = &SqlServerConnection::build;
    m_integratedOk = [] { return SqlServerConnection::integratedLoginAvailable(nullptr); };

    // Puts a path box and a narrow "..." button in one grid row, handing both widgets back through
    // the pointer arguments.
    auto pathRow = [](QWidget* panel, QGridLayout* g, int row, QLineEdit** edit, QPushButton** browse,
                      const char* editName, const char* browseName) {
        *edit = named(new QLineEdit(panel), editName);
        *browse = named(new QPushButton(QStringLiteral("..."), panel), browseName);
        (*browse)->setFixedWidth(28);
        g->addWidget(*edit, row, 0);
        g->addWidget(*browse, row, 1);
    };

    // Access
    PicMSAccess = named(new QWidget(this), "PicMSAccess");
    auto* ga = new QGridLayout(PicMSAccess);
    ga->setContentsMargins(0, 0, 0, 0);
    pathRow(PicMSAccess, ga, 0, &txtPathAccess, &cmdSfogliaAccess, "txtPathAccess", "cmdSfogliaAccess");
    cmdCaricaAccess =
        named(new QPushButton(QStringLiteral("Carica database Access..."), PicMSAccess), "cmdCaricaAccess");
    ga->addWidget(cmdCaricaAccess, 1, 0, 1, 2);
    lstTabelleAccess = tree(PicMSAccess, "lstTabelleAccess");
    ga->addWidget(lstTabelleAccess, 2, 0, 1, 2);
    addWidget(PicMSAccess);

    // Excel
    PicMSExcel = named(new QWidget(this), "PicMSExcel");
    auto* ge = new QGridLayout(PicMSExcel);
    ge->setContentsMargins(0, 0, 0, 0);
    pathRow(PicMSExcel, ge, 0, &txtPathExcel, &cmdSfogliaExcel, "txtPathExcel", "cmdSfogliaExcel");
    cmdCaricaExcel = named(new QPushButton(QStringLiteral("Carica file Excel..."), PicMSExcel), "cmdCaricaExcel");
    ge->addWidget(cmdCaricaExcel, 1, 0, 1, 2);
    lblFogliExcel = named(new QLabel(QStringLiteral("Fogli di lavoro:"), PicMSExcel), "lblFogliExcel");
    ge->addWidget(lblFogliExcel, 2, 0, 1, 2);
    lstFogliExcel = tree(PicMSExcel, "lstFogliExcel");
    lstFogliExcel->setRootIsDecorated(false);
    ge->addWidget(lstFogliExcel, 3, 0, 1, 2);
    addWidget(PicMSExcel);

    // Text file
    PicTXT = named(new QWidget(this), "PicTXT");
    auto* gt = new QGridLayout(PicTXT);
    gt->setContentsMargins(0, 0, 0, 0);
    pathRow(PicTXT, gt, 0, &txtPathTXT, &cmdSfogliaTXT, "txtPathTXT", "cmdSfogliaTXT");
    auto* sepRow = new QHBoxLayout;
    sepRow->addWidget(new QLabel(QStringLiteral("Separatore:"), PicTXT));
    // The text page's separator starts as ";"; the CSV page has no box and always uses ";".
    txtSep = named(new QLineEdit(QStringLiteral(";"), PicTXT), "txtSep");
    txtSep->setMaximumWidth(60);
    sepRow->addWidget(txtSep);
    sepRow->addStretch();
    gt->addLayout(sepRow, 1, 0, 1, 2);
    cmdCaricaTXT = named(new QPushButton(QStringLiteral("Carica file di testo..."), PicTXT), "cmdCaricaTXT");
    gt->addWidget(cmdCaricaTXT, 2, 0, 1, 2);
    gt->setRowStretch(3, 1);
    addWidget(PicTXT);

    // CSV file
    PicCSV = named(new QWidget(this), "PicCSV");
    auto* gc = new QGridLayout(PicCSV);
    gc->setContentsMargins(0, 0, 0, 0);
    pathRow(PicCSV, gc, 0, &txtPathCSV, &cmdSfogliaCSV, "txtPathCSV", "cmdSfogliaCSV");
    lbl1 = named(new QLabel(QStringLiteral("Il file CSV deve usare il punto e virgola come separatore."), PicCSV),
                 "lbl(1)");
    lbl1->setWordWrap(true);
    gc->addWidget(lbl1, 1, 0, 1, 2);
    cmdCaricaCSV = named(new QPushButton(QStringLiteral("Carica file CSV..."), PicCSV), "cmdCaricaCSV");
    gc->addWidget(cmdCaricaCSV, 2, 0, 1, 2);
    gc->setRowStretch(3, 1);
    addWidget(PicCSV);

    // SQL Server
    PicMSSQL = named(new QWidget(this), "PicMSSQL");
    auto* gs = new QGridLayout(PicMSSQL);
    gs->setContentsMargins(0, 0, 0, 0);
    txtServerSQL = named(new QLineEdit(PicMSSQL), "txtServerSQL");
    txtServerSQL->setPlaceholderText(QStringLiteral("Server"));
    cboAuthSQL = named(new QComboBox(PicMSSQL), "cboAuthSQL");
    txtUserSQL = named(new QLineEdit(PicMSSQL), "txtUserSQL");
    txtUserSQL->setPlaceholderText(QStringLiteral("User"));
    txtPassSQL = named(new QLineEdit(PicMSSQL), "txtPassSQL");
    txtPassSQL->setEchoMode(QLineEdit::Password);
    txtPassSQL->setPlaceholderText(QStringLiteral("Password"));
    txtDatabaseSQL = named(new QLineEdit(PicMSSQL), "txtDatabaseSQL");
    txtDatabaseSQL->setPlaceholderText(QStringLiteral("Database"));
    cmdCaricaSQL = named(new QPushButton(QStringLiteral("Connetti a SQL Server..."), PicMSSQL), "cmdCaricaSQL");
    lstTabelleSQL = tree(PicMSSQL, "lstTabelleSQL");
    // The ODBC page stacks its seven widgets one per row of a single column, in the listed order.
    int r = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{txtServerSQL, cboAuthSQL, txtUserSQL, txtPassSQL, txtDatabaseSQL,
                                                      cmdCaricaSQL, lstTabelleSQL})
        gs->addWidget(w, r++, 0);
    addWidget(PicMSSQL);

    // Picture of the types without a mapping.
    PicLogo = named(new QLabel(this), "PicLogo");
    PicLogo->setAlignment(Qt::AlignCenter);
    PicLogo->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(96, 96));
    addWidget(PicLogo);

    // Browse buttons only fill the path box; nothing is read until the matching load button is
    // pressed.
    connect(cmdSfogliaAccess, &QPushButton::clicked, this,
            [this] { browse(txtPathAccess, "Open Access Database", "Database Access (*.mdb *.MDB *.accdb *.ACCDB)"); });
    connect(cmdSfogliaExcel, &QPushButton::clicked, this,
            [this] { browse(txtPathExcel, "Open Excel File", "Excel File (*.xls *.XLS)"); });
    connect(cmdSfogliaTXT, &QPushButton::clicked, this,
            [this] { browse(txtPathTXT, "Open Text File", "Text File (*.txt *.TXT)"); });
    connect(cmdSfogliaCSV, &QPushButton::clicked, this,
            [this] { browse(txtPathCSV, "Open CSV File", "CSV File (*.csv *.CSV)"); });
    connect(cmdCaricaAccess, &QPushButton::clicked, this, &ImportSourcePanels::ApriDB);
    connect(cmdCaricaExcel, &QPushButton::clicked, this, &ImportSourcePanels::ApriExcel);
    connect(cmdCaricaSQL, &QPushButton::clicked, this, &ImportSourcePanels::ApriSQL);
    connect(cmdCaricaTXT, &QPushButton::clicked, this, &ImportSourcePanels::VisualizzaCampiTXT);
    connect(cmdCaricaCSV, &QPushButton::clicked, this, &ImportSourcePanels::VisualizzaCampiCSV);
    // The tree is captured so NodeClick knows which page was clicked; it reads that tree's current
    // item.
    for (QTreeWidget* t : {lstTabelleAccess, lstFogliExcel, lstTabelleSQL})
        connect(t, &QTreeWidget::itemClicked, this, [this, t] { NodeClick(t); });
    // Index 0 disables the user and password boxes; any other index enables them.
    connect(cboAuthSQL, &QComboBox::currentIndexChanged, this, &ImportSourcePanels::cboAuthSQL_Click);
}

// Shows one page and leaves only that page enabled, so controls of hidden pages cannot be used;
// the picture page is not in this list and is never disabled here.
void ImportSourcePanels::VisualizzaPic(QWidget* panel)
{
    for (QWidget* p : {PicMSAccess, PicMSExcel, PicTXT, PicCSV, PicMSSQL})
        p->setEnabled(false);
    panel->setEnabled(true);
    setCurrentWidget(panel);
}

// With true, only the shown page is enabled; with false, every source page is disabled. The shown
// page does not change.
void ImportSourcePanels::setSourcesEnabled(bool enabled)
{
    for (QWidget* p : {PicTXT, PicCSV, PicMSAccess, PicMSExcel, PicMSSQL})
        p->setEnabled(enabled && currentWidget() == p);
}

// A cancelled dialog returns an empty path, which leaves the box as it was.
void ImportSourcePanels::browse(QLineEdit* target, const char* title, const char* filter)
{
    const QString path = m_chooseFile(QString::fromLatin1(title), QString::fromLatin1(filter));
    if (!path.isEmpty())
        target->setText(path);
}

// Reports under the form name "frmImpDati" with the given routine, so each failure names where it
// came from.
void ImportSourcePanels::fail(const char* routine, const QString& text)
{
    bMessage::ShowError(QStringLiteral("frmImpDati"), QString::fromLatin1(routine), 0, 0, text);
}

// A folder node carries its fixed key and FolderRole true, so NodeClick, selectedKey and selectKey
// skip it.
void ImportSourcePanels::addFolder(QTreeWidget* t, const char* key, const char* text)
{
    auto* item = new QTreeWidgetItem(t, QStringList{QString::fromLatin1(text)});
    item->setData(0, KeyRole, QString::fromLatin1(key));
    item->setData(0, FolderRole, true);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
}

// Clears the mapping before listing, so a failed listing leaves an empty schema rather than the
// previous table's fields, while the old tree stays as it was. On success the tree is rebuilt with
// TABLE and QUERY folders, and the listed objects are placed under the TABLE folder.
void ImportSourcePanels::ApriDB()
{
    BusyCursor busy;
    MappingPanel::PulisciSchema(m_mapping);
    QList<SourceObject> tables;
    QString error;
    if (!AccessSource::listTables(txtPathAccess->text(), &tables, &error)) {
        fail("ApriDB()", error);
        return;
    }
    lstTabelleAccess->clear();
    addFolder(lstTabelleAccess, "K_TABLE", "TABLE");
    addFolder(lstTabelleAccess, "K_QUERY", "QUERY");
    QTreeWidgetItem* folder = lstTabelleAccess->topLevelItem(0);
    for (const SourceObject& t : tables) {
        auto* item = new QTreeWidgetItem(folder, QStringList{t.name});
        item->setData(0, KeyRole, t.key);
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    lstTabelleAccess->expandAll();
    // Selecting the folder leaves no table chosen: setCurrentItem emits no itemClicked, so nothing
    // loads until the user clicks a table.
    lstTabelleAccess->setCurrentItem(folder);
}

// Works like ApriDB for sheets, but as a flat list without folders, and nothing is selected
// afterwards.
void ImportSourcePanels::ApriExcel()
{
    BusyCursor busy;
    MappingPanel::PulisciSchema(m_mapping);
    QList<SourceObject> sheets;
    QString error;
    if (!ExcelSource::listSheets(txtPathExcel->text(), &sheets, &error)) {
        fail("ApriExcel()", error);
        return;
    }
    lstFogliExcel->clear();
    for (const SourceObject& s : sheets) {
        auto* item = new QTreeWidgetItem(lstFogliExcel, QStringList{s.name});
        item->setData(0, KeyRole, s.key);
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    }
}

// With cboAuthSQL at index 1 the integrated-login check is skipped; at any other index it must
// pass, or the warning carries bVAR::ImpSqlNoKerberos without connecting. The mapping is not
// cleared here. Views go under the second folder and every other object under the first; success
// returns before the shared warning at the end, which both failures reach.
void ImportSourcePanels::ApriSQL()
{
    BusyCursor busy;
    QString error;
    if (cboAuthSQL->currentIndex() != 1 && !m_integratedOk()) {
        error = bVAR::ImpSqlNoKerberos;
    } else {
        QList<SourceObject> objects;
        if (OdbcSource::listObjects(GetConnessioneSQL(), &objects, &error)) {
            lstTabelleSQL->clear();
            addFolder(lstTabelleSQL, "K_TABLE", "TABLE");
            addFolder(lstTabelleSQL, "K_VIEW", "VIEW");
            for (const SourceObject& o : objects) {
                const bool view = o.kind == SourceObject::Kind::View;
                auto* item = new QTreeWidgetItem(lstTabelleSQL->topLevelItem(view ? 1 : 0), QStringList{o.name});
                item->setData(0, KeyRole, o.key);
                item->setIcon(0, style()->standardIcon(view ? QStyle::SP_FileDialogContentsView : QStyle::SP_FileIcon));
            }
            lstTabelleSQL->expandAll();
            lstTabelleSQL->setCurrentItem(lstTabelleSQL->topLevelItem(0));
            return;
        }
    }
    bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione,
                          bVAR::ErroreInConnessione + QStringLiteral("\r\n\r\n") + bVAR::TipoErrore +
                              QStringLiteral("\r\n") + error,
                          QStringLiteral("Postmire"), MessageCodes::IconWarning, MessageCodes::IconProgram);
}

// Folder nodes and a missing current item do nothing. TABELLA_SELEZIONATA is set before reading,
// so it names the node even when reading fails, and the mapping is cleared first. ODBC columns
// come from a listing call; Access and Excel open a RowSource only to read its column names.
void ImportSourcePanels::NodeClick(QTreeWidget* t)
{
    QTreeWidgetItem* node = t->currentItem();
    if (!node || node->data(0, FolderRole).toBool())
        return;
    BusyCursor busy;
    TABELLA_SELEZIONATA = node->text(0);
    m_mapping->ClearAll();
    QStringList columns;
    QString error;
    bool ok = false;
    const char* routine = "lstTabelleAccess_NodeClick()";
    // Each tree reports errors under its own routine name; the Access one is the default.
    if (t == lstTabelleSQL) {
        routine = "lstTabelleSQL_NodeClick()";
        ok = OdbcSource::listColumns(GetConnessioneSQL(), TABELLA_SELEZIONATA, &columns, &error);
    } else {
        std::unique_ptr<RowSource> source;
        if (t == lstFogliExcel) {
            routine = "lstFogliExcel_NodeClick()";
            source = std::make_unique<ExcelSource>(txtPathExcel->text(), TABELLA_SELEZIONATA);
        } else {
            source = std::make_unique<AccessSource>(txtPathAccess->text(), TABELLA_SELEZIONATA);
        }
        ok = source->open(&error);
        // columns() is read even after a failed open, but ok decides whether it is used.
        columns = source->columns();
    }
    if (!ok) {
        fail(routine, error);
        return;
    }
    {
        // Blocking the map's signals keeps FieldMap::changed from firing, and the control from
        // rebuilding, once per added column.
        const QSignalBlocker quiet(m_mapping->map());
        for (const QString& c : columns)
            m_mapping->map()->addSource(c, c);
    }
    // Recipient fields are loaded after the source fields, and mapping is enabled only once both
    // are in.
    MappingPanel::CaricaCampiDestinazione(m_mapping);
    m_mapping->setMappingEnabled(true);
    emit sourceLoaded();
}

// Source fields are named by position: with a first line "Name;Email" the captions are
// "Pos.0[Name]" and "Pos.1[Email]" and the names "0" and "1", so links refer to column positions,
// not header text. An empty first line gives no fields and still succeeds.
void ImportSourcePanels::listTextFields(const QString& path, const QString& separator, const char* routine)
{
    BusyCursor busy;
    // Cleared before reading, so a failed read leaves no source fields.
    m_mapping->ClearAll();
    QStringList pieces;
    QString error;
    if (!TextSource::firstLine(path, separator, &pieces, &error)) {
        fail(routine, error);
        return;
    }
    {
        const QSignalBlocker quiet(m_mapping->map());
        for (int i = 0; i < pieces.size(); ++i)
            m_mapping->map()->addSource(QStringLiteral("Pos.%1[%2]").arg(i).arg(pieces.at(i)), QString::number(i));
    }
    MappingPanel::CaricaCampiDestinazione(m_mapping);
    m_mapping->setMappingEnabled(true);
    emit sourceLoaded();
}

void ImportSourcePanels::VisualizzaCampiTXT()
{
    listTextFields(txtPathTXT->text(), txtSep->text(), "VisualizzaCampiTXT()");
}

void ImportSourcePanels::VisualizzaCampiCSV()
{
    // The CSV page always reads with ";", whatever the text page's separator box holds.
    listTextFields(txtPathCSV->text(), QStringLiteral(";"), "VisualizzaCampiCSV()");
}

void ImportSourcePanels::cboAuthSQL_Click()
{
    const bool login = cboAuthSQL->currentIndex() != 0;
    txtUserSQL->setEnabled(login);
    txtPassSQL->setEnabled(login);
}

// Built from the boxes on every call, so edits made after connecting apply to the next NodeClick
// and sourceSpec.
QString ImportSourcePanels::GetConnessioneSQL() const
{
    return m_buildConnection(txtServerSQL->text(), cboAuthSQL->currentIndex(), txtUserSQL->text(), txtPassSQL->text(),
                             txtDatabaseSQL->text());
}

// Empty text when nothing or a folder node is selected; otherwise the SourceObject key stored on
// the node.
QString ImportSourcePanels::selectedKey(QTreeWidget* t)
{
    QTreeWidgetItem* node = t->currentItem();
    if (!node || node->data(0, FolderRole).toBool())
        return QString();
    return node->data(0, KeyRole).toString();
}

// Walks every node depth-first and selects the first leaf whose key matches; folder keys such as
// "K_TABLE" are never matched. Returns false when nothing matches, leaving the selection as it
// was. Selecting this way emits no itemClicked, so no columns are loaded.
bool ImportSourcePanels::selectKey(QTreeWidget* t, const QString& key)
{
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        if ((*it)->data(0, KeyRole).toString() == key && !(*it)->data(0, FolderRole).toBool()) {
            t->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// Access, Excel and ODBC use TABELLA_SELEZIONATA as the table; text and CSV need none. The TXT and
// CSV types both give Kind::Text, differing only in separator, and any other type returns
// Kind::None, for which SourceChoice::create gives nullptr.
SourceChoice ImportSourcePanels::sourceSpec(ImportTypes::SourceType type) const
{
    SourceChoice s;
    switch (type) {
    case ImportTypes::SourceType::MsAccess:
        // Values in member order: kind, path, separator, table, connection.
        s = {SourceChoice::Kind::Access, txtPathAccess->text(), {}, TABELLA_SELEZIONATA, {}};
        break;
    case ImportTypes::SourceType::MsExcel:
        s = {SourceChoice::Kind::Excel, txtPathExcel->text(), {}, TABELLA_SELEZIONATA, {}};
        break;
    case ImportTypes::SourceType::FileTXT:
        s = {SourceChoice::Kind::Text, txtPathTXT->text(), txtSep->text(), {}, {}};
        break;
    case ImportTypes::SourceType::FileCSV:
        s = {SourceChoice::Kind::Text, txtPathCSV->text(), QStringLiteral(";"), {}, {}};
        break;
    case ImportTypes::SourceType::MsSQL:
        s = {SourceChoice::Kind::Odbc, {}, {}, TABELLA_SELEZIONATA, GetConnessioneSQL()};
        break;
    default:
        break;
    }
    return s;
}
