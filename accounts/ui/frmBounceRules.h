#pragma once

#include "mailaccounts/BounceRule.h"

#include <QDialog>
#include <QSqlDatabase>

class cAccBounce;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ledgeron {

// The bounce rule editor: the rules the bounce check applies to messages
// that carry no delivery report, each a part of the message, a condition, a
// text and whether it is active. Its captions are the texts the bounce
// mailbox object was given; the rules live in the account database.
class frmBounceRules : public QDialog
{
    Q_OBJECT
public:
    frmBounceRules(const cAccBounce& texts, const QSqlDatabase& accounts, QWidget* owner = nullptr);

    // Shows the editor for the bounce object (the library's show request).
    static void show(cAccBounce& bounce);
    // Installs show() as the bounce class's rule editor.
    static void install();

    QLabel* lblTitle = nullptr;
    QLabel* lblDescr = nullptr;
    QLabel* lbl[4] = {};
    QTreeWidget* lstRules = nullptr;
    QComboBox* cboCampo = nullptr;
    QComboBox* cboCondizione = nullptr;
    QLineEdit* txtTesto = nullptr;
    QCheckBox* chkAttiva = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdInserisci = nullptr;

    void reload();
    void cmdSalva_Click();
    void cmdElimina_Click();
    void cmdInserisci_Click();

private:
    void showRule();
    BounceRule current() const;
    void fail(const QString& routine, const QString& text);

    QSqlDatabase m_db;
    QStringList m_fields;
    QStringList m_conditions;
    QList<BounceRule> m_rules;
};

} // namespace ledgeron
