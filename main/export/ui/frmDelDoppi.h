#pragma once

#include "main/export/DuplicateRemoval.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QRadioButton;
class Rectangle;

// The duplicate picker: 21 recipient fields as radio buttons; a double-click
// on one removes at once the duplicates of that field, over the whole list
// (scope 0) or in the current folder of the groups tree (scope 1). The groups
// pane shows it in the drop-down pane of its two commands and sets the scope
// (TIPO_DEL_DOPPI) just before the pane opens.
class frmDelDoppi : public QWidget
{
    Q_OBJECT
public:
    explicit frmDelDoppi(QWidget* parent = nullptr);

    // 0 whole list, 1 current folder; any other value makes a double-click do nothing.
    void setTIPO_DEL_DOPPI(int scope) { m_scope = scope; }
    int TIPO_DEL_DOPPI() const { return m_scope; }

    // The list database file (default: the file of the shared connection "CONN_DATA").
    void setListDatabase(std::function<QString()> file) { m_listDatabase = std::move(file); }

    // The double-click on button index (1..21). The removal runs on a worker
    // thread with the wait cursor shown; the views follow when it ends.
    void opt_DblClick(int index);
    bool running() const { return m_running; }

    // Shows the result of a duplicate removal over owner (null = the main
    // window); installed as the list cleaning's result message.
    static void showResult(const QString& error, QObject* owner);
    static void installResultMessage();

    QRadioButton* Opt(int index) const { return m_opt.value(index - 1); }

signals:
    void removalEnded(const DuplicateRemoval::Outcome& outcome);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshCaptions();

    int m_scope = 0;
    bool m_running = false;
    std::function<QString()> m_listDatabase;
    Rectangle* Rectangle2 = nullptr;
    QLabel* lblDoppi = nullptr;
    QFrame* Ln = nullptr;
    QList<QRadioButton*> m_opt;
};
