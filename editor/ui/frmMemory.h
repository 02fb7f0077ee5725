#pragma once

#include "editor/SnippetStore.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QAction;
class QTableWidget;
class QToolBar;
class frmMemoryPop;

// The snippets pane: the snippets of the "Memory" folder by title, with
// commands to add, change and delete one. A double-click changes a snippet;
// a snippet dragged onto the design view is inserted there.
class frmMemory : public QWidget
{
    Q_OBJECT
public:
    explicit frmMemory(const QString& memoryFolder, QWidget* parent = nullptr);

    // Empties the list and reads the folder again.
    void IniList();
    void InsMemory(const QString& NomeMemory, const QString& TestoMemory);
    void ModMemory(const QString& NomeMemory, const QString& TestoMemory);
    void DelMemory();
    void CheckButton();

    // The pane's commands, as the user clicks them ("cmdMemoryNew",
    // "cmdMemoryMod", "cmdMemoryDel").
    void Dks_CommandClick(const QString& id);

    // File name of the current row's snippet (empty when none).
    QString currentFile() const;
    // The HTML the current snippet inserts (its text, CR LF as "<BR>");
    // false with the reason when it cannot be read.
    bool currentInsertion(QString* html, QString* error = nullptr) const;

    // Shows the dialog modally (tests hand their own runner).
    using DialogRunner = std::function<int(frmMemoryPop& dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    frmMemoryPop* dialog() const { return m_pop; }

    const SnippetStore& store() const { return m_store; }

    // Drag data type of a snippet dragged from the list.
    static const QString MimeType;

    QTableWidget* LIST = nullptr;
    QToolBar* Dks = nullptr;
    QAction* cmdMemoryNew = nullptr;
    QAction* cmdMemoryMod = nullptr;
    QAction* cmdMemoryDel = nullptr;

signals:
    void hovered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openDialog(int mode);
    void appendRow(const QString& title, const QString& fileName);
    void report(const QString& routine, const QString& error);

    SnippetStore m_store;
    frmMemoryPop* m_pop = nullptr;
    DialogRunner m_runDialog;
    QPoint m_pressAt;
    QIcon m_rowIcon; // one picture shared by every row
};
