#pragma once

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QTableWidget;
class QToolBar;

// The attachments pane: the list of the message's attachments (file name,
// size, full path), the only record of them; the message file writer takes
// the paths from it and opening a message fills it. The user adds files with
// an open dialog and removes the current row.
class frmAllegati : public QWidget
{
    Q_OBJECT
public:
    explicit frmAllegati(QWidget* parent = nullptr);

    // Empties the list to its header.
    void IniList();
    // Appends one row for the file; a missing or unreadable file adds nothing
    // and is reported (false).
    bool InsFile(const QString& path);
    // The delete command is enabled only while the list has a row.
    void CheckButton();

    // The paths in list order.
    QStringList attachments() const;
    int count() const;

    // The open dialog of the add command (tests hand their own); returns the
    // chosen path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget* owner, const QString& title, const QString& filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // The pane's commands, as the user clicks them.
    void Dks_CommandClick(const QString& id);

    QTableWidget* LIST = nullptr;
    QToolBar* popAllegati = nullptr;
    QAction* cmdAllegatiNew = nullptr;
    QAction* cmdAllegatiDel = nullptr;

signals:
    // The attachments changed (the message is modified).
    void modified();
    // The pointer is over the list (the status bar shows the pane's help).
    void hovered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileChooser m_chooser;
    QIcon m_fileIcon; // one picture shared by every row
};
