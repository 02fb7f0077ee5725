#pragma once

#include "main/import/ImportTypes.h"
#include "main/import/RowSource.h"

#include <QStackedWidget>

#include <functional>

class FieldMappingControl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The source panels of the import window, stacked in one place of its left
// column: Access, Excel, text file, CSV file, SQL Server, and the picture
// shown for the types without a mapping. Each panel chooses its source,
// lists its tables or sheets in a tree, and gives the chosen table's or
// file's columns to the field-mapping control as source fields.
class ImportSourcePanels : public QStackedWidget
{
    Q_OBJECT
public:
    ImportSourcePanels(FieldMappingControl* mapping, QWidget* parent);

    // The open dialog (tests replace it): the chosen path or empty.
    using FileChooser = std::function<QString(const QString& title, const QString& filter)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // The connection text of the SQL Server panel's values (tests point it
    // at another ODBC driver).
    using ConnectionBuilder = std::function<QString(const QString& server, int auth, const QString& user,
                                                    const QString& password, const QString& database)>;
    void setConnectionBuilder(ConnectionBuilder builder) { m_buildConnection = std::move(builder); }
    // Whether an integrated SQL Server login can be tried here.
    void setIntegratedLoginCheck(std::function<bool()> check) { m_integratedOk = std::move(check); }

    // Brings a panel to the front; the other source panels are disabled.
    void VisualizzaPic(QWidget* panel);
    void setSourcesEnabled(bool enabled);

    void ApriDB();
    void ApriExcel();
    void ApriSQL();
    void VisualizzaCampiTXT();
    void VisualizzaCampiCSV();
    // Lists the columns of the tree's selected table, sheet or view.
    void NodeClick(QTreeWidget* tree);
    void cboAuthSQL_Click();
    QString GetConnessioneSQL() const;

    // The key of the tree's selected data node (empty for none or a folder).
    static QString selectedKey(QTreeWidget* tree);
    // Selects the node of that key; false when the tree has none.
    static bool selectKey(QTreeWidget* tree, const QString& key);

    // What the import opens on its own thread for a mapped type.
    SourceChoice sourceSpec(ImportTypes::SourceType type) const;

    QString TABELLA_SELEZIONATA;

    QWidget* PicMSAccess;
    QWidget* PicMSExcel;
    QWidget* PicTXT;
    QWidget* PicCSV;
    QWidget* PicMSSQL;
    QLabel* PicLogo;
    QLineEdit* txtPathAccess;
    QPushButton* cmdSfogliaAccess;
    QPushButton* cmdCaricaAccess;
    QTreeWidget* lstTabelleAccess;
    QLineEdit* txtPathExcel;
    QPushButton* cmdSfogliaExcel;
    QLabel* lblFogliExcel;
    QPushButton* cmdCaricaExcel;
    QTreeWidget* lstFogliExcel;
    QLineEdit* txtPathTXT;
    QPushButton* cmdSfogliaTXT;
    QLineEdit* txtSep;
    QPushButton* cmdCaricaTXT;
    QLineEdit* txtPathCSV;
    QPushButton* cmdSfogliaCSV;
    QLabel* lbl1;
    QPushButton* cmdCaricaCSV;
    QLineEdit* txtServerSQL;
    QComboBox* cboAuthSQL;
    QLineEdit* txtUserSQL;
    QLineEdit* txtPassSQL;
    QLineEdit* txtDatabaseSQL;
    QPushButton* cmdCaricaSQL;
    QTreeWidget* lstTabelleSQL;

signals:
    // A table's or file's columns stand in the mapping control: the import
    // can start.
    void sourceLoaded();

private:
    void browse(QLineEdit* target, const char* title, const char* filter);
    void listTextFields(const QString& path, const QString& separator, const char* routine);
    void addFolder(QTreeWidget* tree, const char* key, const char* text);
    void fail(const char* routine, const QString& text);

    FieldMappingControl* m_mapping;
    FileChooser m_chooseFile;
    ConnectionBuilder m_buildConnection;
    std::function<bool()> m_integratedOk;
};
