#pragma once

#include "accounts/AccountGroups.h"

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class Rectangle;

namespace ledgeron {

// Picks a group of the recipient list database: the group tree with the list
// root and, when asked, the new-subscriptions folder; a double-click confirms
// the group and closes the window. Loaded without showing, it turns a stored
// group id into the text a field shows.
class frmGroups : public QDialog
{
    Q_OBJECT
public:
    frmGroups(const QSqlDatabase& list, const QString& caption, const QString& hint,
              const QString& newSubscriptionsText, QWidget* owner = nullptr);

    // Set before Form_Load.
    qint64 IdNodoStart = 0;
    bool ViewSubRemGroup = false;
    // The node selected last and whether the user confirmed it.
    qint64 IdNodoSelezionato = 0;
    QString StrNodoSelezionato;
    bool IsSelected = false;

    // Builds the tree and selects the start node. False (and an empty tree)
    // when the list database cannot be read; error says why.
    bool Form_Load(QString* error = nullptr);

    // The text of the group with this id (the root for 0, the folder for -3),
    // empty when the tree has no such node.
    static QString label(const QSqlDatabase& list, qint64 id, bool viewSubRemGroup,
                         const QString& newSubscriptionsText);

    QTreeWidget* TREE = nullptr;
    Rectangle* rctDescr = nullptr;
    QLabel* lblDescr = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ClickSuTREE(QTreeWidgetItem* item);
    QTreeWidgetItem* itemOf(const QString& key) const;

    QSqlDatabase m_list;
    QString m_newSubscriptionsText;
    AccountGroups m_groups;
};

} // namespace ledgeron
