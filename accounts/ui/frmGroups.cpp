/*
 * Shows the group tree of the recipient list database in a tool window and records the node the
 * user picks. Form_Load asks AccountGroups for the nodes, builds tree items keyed by node key
 * under KeyRole, and selects the start node. Each change of current item updates IdNodoSelezionato
 * and StrNodoSelezionato through ClickSuTREE; a double-click also sets IsSelected and accepts the
 * dialog. The static label loads the groups by itself, with no widget involved.
 */
#include "accounts/ui/frmGroups.h"

#include "accounts/ui/Pictures.h"
#include "common/ui/Rectangle.h"
#include "platform/Database.h"

#include <QHash>
#include <QLabel>
#include <QTreeWidget>

namespace ledgeron {

namespace {

constexpr int KeyRole = Qt::UserRole + 1;

} // namespace

frmGroups::frmGroups(const QSqlDatabase& list, const QString& caption, const QString& hint,
                     const QString& newSubscriptionsText, QWidget* owner)
    : QDialog(owner), m_list(list), m_newSubscriptionsText(newSubscriptionsText)
{
    setObjectName(QStringLiteral("frmGroups"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    TREE = new QTreeWidget(this);
    TREE->setObjectName(QStringLiteral("TREE"));
    TREE->setHeaderHidden(true);
    TREE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TREE->setIconSize(QSize(16, 16));
    rctDescr = new Rectangle(this);
    rctDescr->setObjectName(QStringLiteral("rctDescr"));
    rctDescr->setBorderSize(1);
    lblDescr = new QLabel(hint, rctDescr);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setWordWrap(true);
    connect(TREE, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ClickSuTREE(item); });
    connect(TREE, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        ClickSuTREE(item);
        IsSelected = true;
        accept();
    });
    // Twips divided by 15 pixels each, giving 263 by 292 pixels.
    resize(3945 / 15, 4380 / 15);
}

bool frmGroups::Form_Load(QString* error)
{
    TREE->clear();
    try {
        m_groups = AccountGroups::load(m_list, ViewSubRemGroup, m_newSubscriptionsText);
    } catch (const platform::DatabaseError& e) {
        if (error)
            *error = e.text();
        return false;
    }
    QHash<QString, QTreeWidgetItem*> items;
    for (const AccountGroups::Node& n : m_groups.nodes()) {
        QTreeWidgetItem* item = nullptr;
        // A node whose parent key has no item yet is skipped, so parents must come before their
        // children in nodes(). A skipped node also drops its whole subtree, since its children
        // find no parent item either.
        if (n.parentKey.isEmpty())
            item = new QTreeWidgetItem(TREE);
        else if (QTreeWidgetItem* parent = items.value(n.parentKey))
            item = new QTreeWidgetItem(parent);
        if (!item)
            continue;
        item->setText(0, n.text);
        item->setData(0, KeyRole, n.key);
        item->setIcon(0, Pictures::groupImage(n.key == QLatin1String("K0") ? 1 : n.key == QLatin1String("S0") ? 4 : 2));
        items.insert(n.key, item);
    }
    if (QTreeWidgetItem* root = itemOf(QStringLiteral("K0")))
        root->setExpanded(true);
    // Selecting the start node fills the selected id and text at once, and expanding each ancestor
    // makes it visible even deep in the tree. When no item has the key, nothing is selected.
    if (QTreeWidgetItem* start = itemOf(AccountGroups::keyOf(IdNodoStart))) {
        TREE->setCurrentItem(start);
        ClickSuTREE(start);
        start->setExpanded(true);
        for (QTreeWidgetItem* p = start->parent(); p; p = p->parent())
            p->setExpanded(true);
    }
    return true;
}

QString frmGroups::label(const QSqlDatabase& list, qint64 id, bool viewSubRemGroup, const QString& newSubscriptionsText)
{
    try {
        const AccountGroups groups = AccountGroups::load(list, viewSubRemGroup, newSubscriptionsText);
        return groups.label(AccountGroups::keyOf(id));
    } catch (const platform::DatabaseError&) {
        return {};
    }
}

QTreeWidgetItem* frmGroups::itemOf(const QString& key) const
{
    // Walks every item depth-first and returns the first one with the key, so the cost grows with
    // the size of the tree.
    QTreeWidgetItemIterator it(TREE);
    while (*it) {
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
        ++it;
    }
    return nullptr;
}

void frmGroups::ClickSuTREE(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString key = item->data(0, KeyRole).toString();
    // Only records the node; confirmation comes from the double-click handler.
    IdNodoSelezionato = AccountGroups::idOf(key);
    StrNodoSelezionato = m_groups.label(key);
}

void frmGroups::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // At 263 by 292: the tree is 253 by 236 at (5,5), the panel is 253 by 41 at (5,246), and the
    // label is 243 by 31 inside the panel. qMax keeps sizes from going negative in a tiny window.
    const int panelHeight = 41;
    TREE->setGeometry(5, 5, qMax(0, width() - 10), qMax(0, height() - panelHeight - 15));
    rctDescr->setGeometry(5, TREE->geometry().bottom() + 1 + 5, TREE->width(), panelHeight);
    lblDescr->setGeometry(5, 5, qMax(0, rctDescr->width() - 10), qMax(0, panelHeight - 10));
    IsSelected = false;
}

} // namespace ledgeron
