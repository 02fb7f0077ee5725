/*
 * Edits the bounce rules kept in the account database in a modal dialog. The constructor builds
 * the widgets with captions from the cAccBounce texts and calls reload. reload reads every rule
 * through BounceRuleStore into m_rules and fills the list, storing each rule id under IdRole.
 * Selecting a row copies that rule from m_rules into the combos, text box and check box.
 * Inserisci, Salva and Elimina each write through a new BounceRuleStore on m_db and then reload,
 * so the list follows the database after every change. Database errors are reported through fail
 * rather than thrown further.
 */
#include "accounts/ui/frmBounceRules.h"

#include "common/ui/bMessage.h"
#include "mailaccounts/BounceRuleStore.h"
#include "mailaccounts/cAccBounce.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ledgeron {

namespace {

// Item data role that holds the rule id on column 0; every match between a row, m_rules and the
// store goes through it.
constexpr int IdRole = Qt::UserRole + 1;

} // namespace

frmBounceRules::frmBounceRules(const cAccBounce& texts, const QSqlDatabase& accounts, QWidget* owner)
    : QDialog(owner), m_db(accounts)
{
    setObjectName(QStringLiteral("frmBounceRules"));
    setWindowTitle(texts.ruleText(cAccBounce::bce_Caption));
    // The four part names and four condition names fill the combos, and reload also uses them to
    // turn stored campo and condizione indices into list text.
    for (auto t : {cAccBounce::bce_Campo0, cAccBounce::bce_Campo1, cAccBounce::bce_Campo2, cAccBounce::bce_Campo3})
        m_fields << texts.ruleText(t);
    for (auto t : {cAccBounce::bce_Condizione0, cAccBounce::bce_Condizione1, cAccBounce::bce_Condizione2,
                   cAccBounce::bce_Condizione3})
        m_conditions << texts.ruleText(t);

    auto* root = new QVBoxLayout(this);
    lblTitle = new QLabel(texts.ruleText(cAccBounce::bce_lblTitle_Caption), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblTitle->setFont(bold);
    lblDescr = new QLabel(texts.ruleText(cAccBounce::bce_lblDescr_Caption), this);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setWordWrap(true);
    root->addWidget(lblTitle);
    root->addWidget(lblDescr);

    const cAccBounce::RuleText labels[4] = {cAccBounce::bce_lbl0_Caption, cAccBounce::bce_lbl1_Caption,
                                            cAccBounce::bce_lbl2_Caption, cAccBounce::bce_lbl3_Caption};
    for (int i = 0; i < 4; ++i) {
        lbl[i] = new QLabel(texts.ruleText(labels[i]), this);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    // lbl[3] heads the list, while lbl[0] to lbl[2] head the edit fields below; their captions
    // also serve as the first three column headers.
    root->addWidget(lbl[3]);
    lstRules = new QTreeWidget(this);
    lstRules->setObjectName(QStringLiteral("lstRules"));
    lstRules->setRootIsDecorated(false);
    lstRules->setColumnCount(4);
    lstRules->setHeaderLabels({texts.ruleText(cAccBounce::bce_lbl0_Caption),
                               texts.ruleText(cAccBounce::bce_lbl1_Caption),
                               texts.ruleText(cAccBounce::bce_lbl2_Caption), QString()});
    // Only the text column stretches; the fourth column has an empty header and shows only the
    // active check box.
    lstRules->header()->setStretchLastSection(false);
    lstRules->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    root->addWidget(lstRules, 1);

    auto* fields = new QGridLayout;
    cboCampo = new QComboBox(this);
    cboCampo->setObjectName(QStringLiteral("cboCampo"));
    cboCampo->addItems(m_fields);
    cboCondizione = new QComboBox(this);
    cboCondizione->setObjectName(QStringLiteral("cboCondizione"));
    cboCondizione->addItems(m_conditions);
    txtTesto = new QLineEdit(this);
    txtTesto->setObjectName(QStringLiteral("txtTesto"));
    chkAttiva = new QCheckBox(texts.ruleText(cAccBounce::bce_chkAttiva_Caption), this);
    chkAttiva->setObjectName(QStringLiteral("chkAttiva"));
    // Starts checked, so a rule inserted before any row is selected is active unless the box is
    // cleared.
    chkAttiva->setChecked(true);
    fields->addWidget(lbl[0], 0, 0);
    fields->addWidget(cboCampo, 1, 0);
    fields->addWidget(lbl[1], 0, 1);
    fields->addWidget(cboCondizione, 1, 1);
    fields->addWidget(lbl[2], 0, 2);
    fields->addWidget(txtTesto, 1, 2);
    fields->setColumnStretch(2, 1);
    fields->addWidget(chkAttiva, 2, 0, 1, 3);
    root->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    cmdInserisci = new QPushButton(texts.ruleText(cAccBounce::bce_cmdInserisci_Caption), this);
    cmdInserisci->setObjectName(QStringLiteral("cmdInserisci"));
    cmdSalva = new QPushButton(texts.ruleText(cAccBounce::bce_cmdSalva_Caption), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdElimina = new QPushButton(texts.ruleText(cAccBounce::bce_cmdElimina_Caption), this);
    cmdElimina->setObjectName(QStringLiteral("cmdElimina"));
    buttons->addWidget(cmdInserisci);
    buttons->addStretch(1);
    buttons->addWidget(cmdElimina);
    buttons->addWidget(cmdSalva);
    root->addLayout(buttons);

    // A row change refills the edit fields; showRule returns at once when no item is current.
    connect(lstRules, &QTreeWidget::currentItemChanged, this, [this] { showRule(); });
    connect(cmdSalva, &QPushButton::clicked, this, &frmBounceRules::cmdSalva_Click);
    connect(cmdElimina, &QPushButton::clicked, this, &frmBounceRules::cmdElimina_Click);
    connect(cmdInserisci, &QPushButton::clicked, this, &frmBounceRules::cmdInserisci_Click);
    resize(560, 420);
    reload();
}

// Runs the editor modally on the stack. The owner is the bounce object's RuleOwner when that is a
// widget; otherwise qobject_cast yields null and the dialog has no parent.
void frmBounceRules::show(cAccBounce& bounce)
{
    QWidget* owner = qobject_cast<QWidget*>(bounce.RuleOwner());
    frmBounceRules editor(bounce, bounce.AccountConnection(), owner);
    editor.exec();
}

void frmBounceRules::install()
{
    // Registers show as the cAccBounce rule editor hook; frmMain's destructor sets the hook back
    // to null.
    cAccBounce::setRuleEditorHook([](cAccBounce& bounce) { show(bounce); });
}

void frmBounceRules::fail(const QString& routine, const QString& text)
{
    bMessage::ShowError(QStringLiteral("frmBounceRules"), routine, 0, 0, text);
}

void frmBounceRules::reload()
{
    // The current id is read before clear() destroys the items, so the same rule can be selected
    // again. It is 0 when nothing is selected.
    const qint64 keep = lstRules->currentItem() ? lstRules->currentItem()->data(0, IdRole).toLongLong() : 0;
    lstRules->clear();
    try {
        m_rules = BounceRuleStore(m_db).all();
    } catch (const platform::DatabaseError& e) {
        // After a read error the list stays empty instead of showing stale rules.
        m_rules.clear();
        fail(QStringLiteral("reload()"), e.text());
    }
    QTreeWidgetItem* select = nullptr;
    for (const BounceRule& r : m_rules) {
        auto* item = new QTreeWidgetItem(lstRules);
        // QStringList::value returns an empty string for an index outside the list, so a stored
        // index above 3 shows a blank cell.
        item->setText(0, m_fields.value(r.campo));
        item->setText(1, m_conditions.value(r.condizione));
        item->setText(2, r.testo);
        item->setCheckState(3, r.attiva ? Qt::Checked : Qt::Unchecked);
        // The check box only displays the flag; the user changes it through chkAttiva and Salva.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(0, IdRole, r.id);
        // The first row is chosen unless a later row has the kept id. With keep 7 and ids 3, 7, 9,
        // select goes to 3, then to 7, and stays there. With no match it stays on 3.
        if (r.id == keep || !select)
            select = item;
    }
    if (select)
        lstRules->setCurrentItem(select);
    // Save and delete need a current row, so both are disabled when the list is empty.
    cmdSalva->setEnabled(select);
    cmdElimina->setEnabled(select);
}

void frmBounceRules::showRule()
{
    QTreeWidgetItem* item = lstRules->currentItem();
    if (!item)
        return;
    const qint64 id = item->data(0, IdRole).toLongLong();
    for (const BounceRule& r : m_rules) {
        if (r.id != id)
            continue;
        // Stored indices are clamped to the four combo entries: a stored 5 selects entry 3, and a
        // negative one selects entry 0.
        cboCampo->setCurrentIndex(qBound(0, r.campo, 3));
        cboCondizione->setCurrentIndex(qBound(0, r.condizione, 3));
        txtTesto->setText(r.testo);
        chkAttiva->setChecked(r.attiva);
    }
}

BounceRule frmBounceRules::current() const
{
    BounceRule r;
    r.campo = cboCampo->currentIndex();
    r.condizione = cboCondizione->currentIndex();
    r.testo = txtTesto->text().trimmed();
    r.attiva = chkAttiva->isChecked();
    return r;
}

void frmBounceRules::cmdSalva_Click()
{
    QTreeWidgetItem* item = lstRules->currentItem();
    // Needs a selected row and non-blank text; because the text is trimmed, spaces alone count as
    // blank.
    if (!item || txtTesto->text().trimmed().isEmpty())
        return;
    BounceRule r = current();
    // Attaches the selected row's id. cmdInserisci_Click differs here: it saves current() exactly
    // as built.
    r.id = item->data(0, IdRole).toLongLong();
    try {
        BounceRuleStore(m_db).save(r);
    } catch (const platform::DatabaseError& e) {
        fail(QStringLiteral("cmdSalva_Click()"), e.text());
    }
    // Reloads even after a failed save, so the list and fields show what the database holds.
    reload();
}

void frmBounceRules::cmdInserisci_Click()
{
    if (txtTesto->text().trimmed().isEmpty())
        return;
    try {
        // save returns the new rule's id. After reload, that id is used to select the inserted row
        // instead of the row reload kept.
        const qint64 id = BounceRuleStore(m_db).save(current());
        reload();
        for (int i = 0; i < lstRules->topLevelItemCount(); ++i) {
            if (lstRules->topLevelItem(i)->data(0, IdRole).toLongLong() == id)
                lstRules->setCurrentItem(lstRules->topLevelItem(i));
        }
    } catch (const platform::DatabaseError& e) {
        fail(QStringLiteral("cmdInserisci_Click()"), e.text());
    }
}

void frmBounceRules::cmdElimina_Click()
{
    QTreeWidgetItem* item = lstRules->currentItem();
    if (!item)
        return;
    try {
        // Once the rule is removed, reload cannot find the deleted id and selects the first
        // remaining row.
        BounceRuleStore(m_db).remove(item->data(0, IdRole).toLongLong());
    } catch (const platform::DatabaseError& e) {
        fail(QStringLiteral("cmdElimina_Click()"), e.text());
    }
    reload();
}

} // namespace ledgeron
