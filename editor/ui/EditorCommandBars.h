#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;

// The editor window's command set and its initial placement: the menu bar,
// the five toolbars (TbMain, TbStrumenti, TbTesto, TbInserisci,
// TbMessaggio), the pop-up menus and the status bar. Every command is a
// QAction named by its id (built-in Italian caption until the language texts
// arrive); a click on any of them is reported once, by id, as
// commandClicked, which the window's dispatcher handles.
class EditorCommandBars : public QObject
{
    Q_OBJECT
public:
    explicit EditorCommandBars(QMainWindow* window);

    QAction* command(const QString& id) const { return m_commands.value(id); }
    QMenu* menu(const QString& id) const { return m_menus.value(id); }
    QToolBar* bar(const QString& id) const { return m_bars.value(id); }
    QStringList commandIds() const { return m_order; }
    QStringList barIds() const
    {
        return {QStringLiteral("TbMain"), QStringLiteral("TbStrumenti"), QStringLiteral("TbTesto"),
                QStringLiteral("TbInserisci"), QStringLiteral("TbMessaggio")};
    }

    // Checked state of a checkable command.
    bool isChecked(const QString& id) const;
    void setChecked(const QString& id, bool on);

    QLineEdit* txtOggetto = nullptr;
    QLabel* lblOggetto = nullptr;
    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QLabel* stcHelp = nullptr;
    QLabel* stcX = nullptr;
    QLabel* stcY = nullptr;
    QLabel* stcINS = nullptr;
    QLabel* stcCAPS = nullptr;
    QLabel* stcNUM = nullptr;
    QLabel* stcData = nullptr;

signals:
    void commandClicked(const QString& id);
    // A key was released in a command-bar field (the subject).
    void commandKeyUp(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* add(const QString& id, const QString& caption, bool checkable = false);
    QMenu* addMenu(const QString& id, const QString& caption);
    void fill(QMenu* menu, const QStringList& items);
    void fill(QToolBar* bar, const QStringList& items);

    QMainWindow* m_window;
    QHash<QString, QAction*> m_commands;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QToolBar*> m_bars;
    QStringList m_order;
};
