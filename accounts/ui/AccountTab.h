#pragma once

#include "accounts/AccountFields.h"

#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QString>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class MainLayout;
class Rectangle;

namespace ledgeron {

class AccountGrid;
class frmMain;

// What the three tabs of the main window share: the list of records with its
// row-change rules, New and Delete, Save with its connection test, Stop test,
// the test-log viewer and the preset menu. Each tab adds its own fields and
// the account object it works on.
class AccountTab : public QObject
{
    Q_OBJECT
public:
    AccountTab(frmMain& main, int index);

    int index() const { return m_index; }
    QWidget* page() const { return m_page; }
    AccountGrid* grid() const { return m_grid; }

    // Fills the list from the account object (the load step).
    void Carica();
    // Enables the record fields by whether the list holds a record.
    virtual void ControllaRighe() = 0;
    // Enables Delete, Save and the preset menu by the same rule.
    void AbilitaPulsanti();
    // What the tab does beyond placing its controls on a layout pass.
    virtual void place(const MainLayout& layout) { Q_UNUSED(layout); }
    // Texts that follow the language step: list items, copied captions.
    virtual void afterLanguage() {}

    // The confirmed deletion of the current row's record (Yes to the question).
    void deleteConfirmed();
    // A connection test or mailbox check of this tab is under way.
    bool isRunning() const { return m_running; }
    // Asks the running test or check to end (the window is closing).
    virtual void stopRunning();

    // Receives the events of the account object the window holds now.
    virtual void connectAccount() = 0;

    // Shows the current record of the account object in the fields.
    virtual void showRecord() = 0;
    virtual void clearFields() = 0;
    // Writes the fields into the current row's cells and its record.
    AccountFields::SaveResult saveFields();

    // The record key of a row; false when the cell holds none.
    virtual bool keyOf(int row, qint64* id) const;
    // The e-mail field checked before a save or a move.
    virtual QString emailText() const = 0;

    // The buttons of the command row.
    QPushButton* cmdNuovo = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdStopTest = nullptr;
    QLabel* lblDescr = nullptr;
    // The preset menu host and its "Wizard" button.
    QWidget* dks = nullptr;
    QToolButton* mnuPopNewAccount = nullptr;

protected:
    // The account object of the tab, as the window holds it now.
    virtual QObject* account() const = 0;
    virtual QSqlQuery records() const = 0;
    virtual QString keyFieldName() const = 0;
    virtual bool moveTo(qint64 id) = 0;
    virtual qint64 newRecord() = 0;
    virtual void deleteRecord(qint64 id) = 0;
    virtual qint64 currentKey() const = 0;
    virtual int testState() const = 0;
    virtual QString testLog() const = 0;
    // The cells of a row, from column 1 to the one before the Test column,
    // from the account object's current record.
    virtual QStringList rowCells() const = 0;
    // The cells written by New (the server cell of the sender list stays empty).
    virtual QStringList newRowCells() const { return rowCells(); }
    // Texts of the key and the displayed fields as the save writes them into the row.
    virtual QStringList typedCells() const = 0;
    virtual AccountFields::SaveResult saveRecord(qint64 id) = 0;
    virtual void startTest() = 0;
    virtual void stopTest() = 0;
    virtual QString logFileName() const = 0;
    // Test-running (false) or normal (true) state of the tab.
    virtual void setRunningState(bool enable, bool saveMode, bool checkMode) = 0;
    // Buttons that follow the record's test state after a row change or a test.
    virtual void afterRowChange() {}
    virtual void afterTest(bool passed) { Q_UNUSED(passed); }
    virtual void fillPreset(const QString& provider) = 0;
    virtual QString saveRoutine() const = 0;
    virtual QString tabPrefix() const = 0;

    // The routines of the common flow.
    void cmdNuovo_Click();
    void cmdElimina_Click();
    void cmdSalva_Click();
    void cmdStopTest_Click();
    void BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool* cancel);
    void AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void DblClick();
    // The closing event of a connection test.
    void closeConnection(bool result, const QString& error);

    // Builds the grid, the command row and the preset menu on the page.
    void buildCommon(const QString& gridName, const QStringList& captions, const QString& buttonPrefix);
    QWidget* makePresetHost(const QString& name, QWidget* parent);
    // Marks the start and the end of a test or check (window-wide).
    void setRunning(bool running);
    void showTestResult();
    // Runs a routine's failure through the error dialog.
    void reportError(const QString& routine, const QString& text) const;

    frmMain& m_main;
    int m_index = 0;
    QWidget* m_page = nullptr;
    AccountGrid* m_grid = nullptr;
    QMenu* m_presetMenu = nullptr;
    // Wait fields of the connection test (and of the mailbox check).
    bool m_chiuso = false;
    bool m_esito = false;
    QString m_errore;
    bool m_running = false;
};

} // namespace ledgeron
