#pragma once

#include "main/frame/MainViews.h"
#include "main/import/ContactImport.h"
#include "main/import/ImportResult.h"
#include "main/import/ImportTypes.h"
#include "main/import/Migration.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class FieldMappingControl;
class ImportSourcePanels;
class ProgressLucid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Rectangle;

// The import window: nine source types, the source panels, the field
// mapping, the target group and the import mode, the import definition file,
// and the import itself, which runs on a worker thread with its own
// connection while the window shows its progress and offers Stop. Created
// once and only hidden afterwards, so it keeps its state between openings.
class frmImpDati : public QDialog
{
    Q_OBJECT
public:
    explicit frmImpDati(QWidget* parent = nullptr);
    ~frmImpDati() override;

    // ---- What the program hooks in (tests replace them)
    // The list database file (default: the file of "CONN_DATA").
    void setListDatabase(std::function<QString()> file) { m_listFile = std::move(file); }
    // The groups tree's selected node (default: the groups pane's).
    void setSelectedNode(std::function<std::optional<GroupViews::Node>()> node) { m_selectedNode = std::move(node); }
    // After an import: the main grid shows the selected folder again and the
    // tree shows the target group's counts and any new group.
    void setRefreshImport(std::function<void(const ImportResult&)> refresh) { m_refresh = std::move(refresh); }
    // After a migration: the tree is built again and the root opened.
    void setAfterMigration(std::function<void()> after) { m_afterMigration = std::move(after); }
    // Dialogs: one file to open, several files, a folder, a file to save, and
    // the migration's question (true = go on).
    using FileChooser = std::function<QString(const QString& title, const QString& filter)>;
    void setOpenChooser(FileChooser chooser);
    void setSaveChooser(FileChooser chooser) { m_chooseSave = std::move(chooser); }
    void setFilesChooser(std::function<QStringList(const QString& title, const QString& filter)> chooser)
    {
        m_chooseFiles = std::move(chooser);
    }
    void setFolderChooser(std::function<QString(const QString& title, const QString& start)> chooser)
    {
        m_chooseFolder = std::move(chooser);
    }
    void setConfirm(std::function<bool(const QString& content)> confirm) { m_confirm = std::move(confirm); }
    // The previous version's data folder (default: the context's).
    void setOldDataFolder(std::function<QString()> folder) { m_oldDataFolder = std::move(folder); }

    // ---- The window's procedures
    void cboTipo2_Click();
    void VisualizzaSchema(bool visible);
    void AbilitaControlli(bool enable);
    void opt_Click();
    void cmdImporta_Click();
    void cmdStop_Click();
    void cmdClearSelect_Click();
    void cmdHelp_Click();
    void ImgSalvaQuery_Click();
    void ImgApriQuery_Click();

    bool STOP_IMPORTAZIONE() const { return m_stop; }
    bool CHIUSURA_CONSENTITA() const { return m_canClose; }
    QString TIPO_SORGENTE() const { return m_tipoSorgente; }
    bool running() const { return m_running; }

    FieldMappingControl* mapping() const { return Import; }
    ImportSourcePanels* panels() const { return m_panels; }
    // The SQL Server panel's connection text maker (tests).
    void setConnectionBuilder(
        std::function<QString(const QString&, int, const QString&, const QString&, const QString&)> builder);

signals:
    void importEnded(const ImportResult& result);
    void migrationEnded(const Migration::Outcome& outcome);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    ImportTypes::SourceType currentType() const;
    ImportTarget target() const;
    bool refuseTarget(const ImportTarget& t);
    void startMapped(ImportTypes::SourceType type);
    void startContacts(ImportTypes::SourceType type);
    void startMigration();
    void toBusy();
    void toIdle();
    void onProgress(qint64 done, qint64 total);
    void onImportFinished(const ImportResult& result, const char* routine, const QStringList& skipped);
    void onMigrationFinished(const Migration::Outcome& outcome);
    void applyDefinitionEntry(int number, const QString& value, bool* stop);
    void message(const QString& title, const QString& instruction, const QString& content, int icon);

    Rectangle* rctUP = nullptr;
    QLabel* LogoForm = nullptr;
    QLabel* lblTitolo = nullptr;
    QLabel* lblDescrizione = nullptr;
    QLabel* lblSceltaTipo = nullptr;
    QComboBox* cboTipo2 = nullptr;
    ImportSourcePanels* m_panels = nullptr;
    QWidget* PicOption = nullptr;
    QLabel* lbl2 = nullptr;
    QList<QRadioButton*> opt;
    QLineEdit* txtCartella = nullptr;
    QWidget* PicImp = nullptr;
    FieldMappingControl* Import = nullptr;
    Rectangle* rctDW = nullptr;
    QPushButton* cmdHelp = nullptr;
    QToolButton* ImgApriQuery = nullptr;
    QToolButton* ImgSalvaQuery = nullptr;
    QLabel* lblPrg = nullptr;
    ProgressLucid* Prg = nullptr;
    QLabel* lblTipoImp = nullptr;
    QComboBox* cboTipoImp = nullptr;
    QPushButton* cmdClearSelect = nullptr;
    QPushButton* cmdImporta = nullptr;
    QPushButton* cmdStop = nullptr;

    bool m_stop = false;
    bool m_canClose = false;
    bool m_running = false;
    bool m_schemaShown = false;
    QString m_tipoSorgente;
    std::function<void()> m_stopJob;
    QPointer<QObject> m_job;

    std::function<QString()> m_listFile;
    std::function<std::optional<GroupViews::Node>()> m_selectedNode;
    std::function<void(const ImportResult&)> m_refresh;
    std::function<void()> m_afterMigration;
    FileChooser m_chooseOpen;
    FileChooser m_chooseSave;
    std::function<QStringList(const QString&, const QString&)> m_chooseFiles;
    std::function<QString(const QString&, const QString&)> m_chooseFolder;
    std::function<bool(const QString&)> m_confirm;
    std::function<QString()> m_oldDataFolder;
};
