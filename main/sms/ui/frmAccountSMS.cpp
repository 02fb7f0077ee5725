/*
 * Runs the SMS account window. Form_Load reads every account into m_accounts, fillGrid mirrors
 * that list into the grid, and showAccount copies one entry into the form. m_row indexes the
 * current entry, m_modified marks unsaved form edits and decides which buttons are enabled, and
 * m_filling silences the change signals the code itself causes. Every write goes through
 * SmsAccounts on the accounts connection, and database or secret-store errors are shown in a task
 * dialog while the list in memory stays as it was.
 */
#include "main/sms/ui/frmAccountSMS.h"

#include "common/bFunctions.h"
#include "common/ui/Rectangle.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/sms/SmsAccountsSql.h"
#include "main/sms/SmsGateway.h"
#include "main/sms/SmsSchemaSql.h"
#include "main/sms/SmsTexts.h"
#include "main/sms/ui/SmsTask.h"
#include "main/sms/ui/SmsWindowParts.h"
#include "platform/Database.h"
#include "platform/DatabaseBackup.h"
#include "platform/SecretStore.h"
#include "platform/ServersIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Account SMS");
// The single filter shared by the backup and restore file dialogs.
const QString BackupFilter = QStringLiteral("Backup Accounts SMS (*.bck-accsms)");

// With auto-default off, none of these buttons becomes the dialog's default button when it gets
// focus.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// The pairing depends on the order of SmsSchemaSql::CreateAccounts: its first statement belongs to
// SM01_ACCOUNT and its second to SM00_AUTH. The restore is checked against this list.
QList<platform::DatabaseBackup::Table> accountTables()
{
    const QStringList& create = SmsSchemaSql::CreateAccounts;
    return {{QStringLiteral("SM01_ACCOUNT"), create.at(0)}, {QStringLiteral("SM00_AUTH"), create.at(1)}};
}

} // namespace

// m_s is completed here, so every later use of its pointers and functions can skip null checks.
frmAccountSMS::frmAccountSMS(SmsWindowServices services, QWidget* parent) : QDialog(parent), m_s(services.completed())
{
    setObjectName(QStringLiteral("frmAccountSMS"));
    setWindowTitle(Title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    // heading stores the title label in lblTitle, and the two buttons are appended to the band's
    // row to the right of the title.
    Rectangle* band = SmsWindowParts::heading(this, &lblTitle, Title);
    cmdBackup = button(band, "cmdBackup", QStringLiteral("Backup"));
    cmdBackup->setToolTip(QStringLiteral("Backup Accounts"));
    cmdRestore = button(band, "cmdRestore", QStringLiteral("Restore"));
    cmdRestore->setToolTip(QStringLiteral("Restore Accounts"));
    band->layout()->addWidget(cmdBackup);
    band->layout()->addWidget(cmdRestore);
    layout->addWidget(band);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    layout->addLayout(body, 1);
    // The nine columns match the cells fillGrid writes: id, service, username, an empty cell,
    // number, name, credit, basic and classic. The id column and the empty column are hidden.
    lstAcc = new QTableWidget(0, 9, this);
    lstAcc->setObjectName(QStringLiteral("lstAcc"));
    lstAcc->setHorizontalHeaderLabels({QString(), QStringLiteral("Service SMS"), QStringLiteral("Username"), QString(),
                                       QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Credit"),
                                       QStringLiteral("Basic"), QStringLiteral("Classic")});
    lstAcc->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstAcc->setSelectionMode(QAbstractItemView::SingleSelection);
    lstAcc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstAcc->verticalHeader()->hide();
    lstAcc->setColumnHidden(0, true);
    lstAcc->setColumnHidden(3, true);
    body->addWidget(lstAcc, 1);

    auto* middle = new QHBoxLayout;
    body->addLayout(middle);
    auto* form = new QFormLayout;
    middle->addLayout(form, 1);
    cboServiceSMS = new QComboBox(this);
    cboServiceSMS->setObjectName(QStringLiteral("cboServiceSMS"));
    cboServiceSMS->addItems(SmsGateway::serviceNames());
    form->addRow(QStringLiteral("Service SMS:"), cboServiceSMS);
    txtUsername = edit(this, "txtUsername", 100);
    form->addRow(QStringLiteral("Username:"), txtUsername);
    txtPassword = edit(this, "txtPassword", 100);
    txtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    chkShowPass = new QCheckBox(QStringLiteral("Show password"), this);
    chkShowPass->setObjectName(QStringLiteral("chkShowPass"));
    form->addRow(QString(), chkShowPass);
    txtDefNumber = edit(this, "txtDefNumber", 20);
    form->addRow(QStringLiteral("Default number:"), txtDefNumber);
    txtDefLabel = edit(this, "txtDefLabel", 11);
    form->addRow(QStringLiteral("Default name:"), txtDefLabel);

    auto* right = new QVBoxLayout;
    middle->addLayout(right, 1);
    cmdTest = button(this, "cmdTest", QStringLiteral("Test Account SMS e Aggiorna Crediti"));
    right->addWidget(cmdTest);
    auto* panel = new Rectangle(this);
    panel->setObjectName(QStringLiteral("picCrediti"));
    panel->setGradientColor1(QColor(51, 51, 51));
    panel->setGradientColor2(Qt::black);
    panel->setBorderColor(Qt::black);
    panel->setBorderSize(1);
    auto* figures = new QGridLayout(panel);
    // Each entry gives a counter's caption name and text, value name, starting text, colour, and
    // the member that receives the figure label.
    const struct
    {
        const char* label;
        const char* text;
        const char* value;
        const char* initial;
        QColor colour;
        QLabel** target;
    } rows[] = {{"lblCredito", "Credito", "txtCreditoEuro", "0,00", QColor(0, 192, 0), &txtCreditoEuro},
                {"lblClassic", "SMS Classic", "txtCreditoClassic", "0", QColor(0, 192, 192), &txtCreditoClassic},
                {"lblBasic", "SMS Basic", "txtCreditoBasic", "0", QColor(192, 192, 0), &txtCreditoBasic}};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(rows[i].text), panel);
        caption->setObjectName(QString::fromLatin1(rows[i].label));
        caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rows[i].colour.name()));
        figures->addWidget(caption, i, 0);
        *rows[i].target = SmsWindowParts::figure(panel, QString::fromLatin1(rows[i].value),
                                                 QString::fromLatin1(rows[i].initial), rows[i].colour);
        figures->addWidget(*rows[i].target, i, 1);
    }
    right->addWidget(panel);
    cmdAcquistaSMS = button(this, "cmdAcquistaSMS", QStringLiteral("Acquista Crediti SMS"));
    right->addWidget(cmdAcquistaSMS);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdNuovo = button(this, "cmdNuovo", QStringLiteral("Nuovo"));
    cmdElimina = button(this, "cmdElimina", QStringLiteral("Elimina"));
    cmdSalva = button(this, "cmdSalva", QStringLiteral("Salva"));
    for (QPushButton* b : {cmdNuovo, cmdElimina, cmdSalva})
        bottom->addWidget(b);
    body->addLayout(bottom);

    // m_filling keeps showAccount's own setText calls from marking the form as edited, so only
    // typing by the user does.
    for (QLineEdit* e : {txtUsername, txtPassword, txtDefNumber, txtDefLabel})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                setModified(true);
        });
    connect(chkShowPass, &QCheckBox::toggled, this,
            [this](bool on) { txtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    // The m_filling check drops the cell changes caused by setRowCount and setCurrentCell during a
    // refill. The row check skips reselecting the current account.
    connect(lstAcc, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!m_filling && row != m_row)
            selectRow(row);
    });
    connect(cmdSalva, &QPushButton::clicked, this, &frmAccountSMS::cmdSalva_Click);
    connect(cmdNuovo, &QPushButton::clicked, this, &frmAccountSMS::cmdNuovo_Click);
    connect(cmdElimina, &QPushButton::clicked, this, &frmAccountSMS::cmdElimina_Click);
    connect(cmdTest, &QPushButton::clicked, this, &frmAccountSMS::cmdTest_Click);
    connect(cmdAcquistaSMS, &QPushButton::clicked, this, &frmAccountSMS::cmdAcquistaSMS_Click);
    connect(cmdBackup, &QPushButton::clicked, this, &frmAccountSMS::cmdBackup_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmAccountSMS::cmdRestore_Click);
    // This comes after every control is built, so the Esc filter reaches each of them.
    SmsWindowParts::hideOnEscape(this);
    Form_Load();
    WindowTextsUi::apply(this);
}

// The routine name is shown as the main instruction, with icon code 2 (error).
void frmAccountSMS::failed(const char* routine, const QString& text)
{
    SmsTask::show(this, {Title, QString::fromLatin1(routine), text, 2});
}

void frmAccountSMS::Form_Load()
{
    try {
        // After a database error the list is empty, so the grid is cleared and showAccount(-1)
        // leaves the form fields as they were.
        m_accounts = SmsAccounts(m_s.accounts).all();
    } catch (const platform::DatabaseError& e) {
        m_accounts.clear();
        failed("Form_Load()", SmsTexts::text("DatabaseError").arg(e.text()));
    }
    fillGrid();
    m_row = -1;
    showAccount(m_accounts.isEmpty() ? -1 : 0);
}

void frmAccountSMS::fillGrid()
{
    m_filling = true;
    // This runs under m_filling, so the currentCellChanged emitted while resizing or refilling
    // does not reach selectRow.
    lstAcc->setRowCount(static_cast<int>(m_accounts.size()));
    const QLocale locale;
    for (int r = 0; r < m_accounts.size(); ++r) {
        const SmsAccount& a = m_accounts[r];
        // The grid formats with QString::number and not the locale, so a credit of 12.5 shows as
        // 12.50 here, while the panel uses the user's locale.
        const QStringList cells{QString::number(a.id),
                                QString::number(a.service),
                                a.username,
                                QString(),
                                a.defaultNumber,
                                a.defaultLabel,
                                QString::number(a.credit, 'f', 2),
                                QString::number(a.basic),
                                QString::number(a.classic)};
        for (int c = 0; c < cells.size(); ++c)
            lstAcc->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    lstAcc->resizeColumnsToContents();
    m_filling = false;
}

void frmAccountSMS::showAccount(int row)
{
    // m_row is set even when row is out of range, so -1 means no current account, and Salva then
    // reports NoAccount.
    m_row = row;
    if (row >= 0 && row < m_accounts.size()) {
        const SmsAccount& a = m_accounts[row];
        m_filling = true;
        // An unknown service code clears the combo (index -1), and fieldsOf turns that back into 0
        // when the account is saved.
        cboServiceSMS->setCurrentIndex(a.service >= 0 && a.service < cboServiceSMS->count() ? a.service : -1);
        txtUsername->setText(a.username);
        txtPassword->setText(a.password);
        txtDefNumber->setText(a.defaultNumber);
        txtDefLabel->setText(a.defaultLabel);
        const QLocale locale;
        txtCreditoEuro->setText(locale.toString(a.credit, 'f', 2));
        txtCreditoBasic->setText(locale.toString(a.basic));
        txtCreditoClassic->setText(locale.toString(a.classic));
        // The current cell goes to the visible username column, and it is set under m_filling so
        // selectRow is not triggered again.
        lstAcc->setCurrentCell(row, 2);
        m_filling = false;
    }
    // The form always counts as unedited after this, even when no account was shown.
    setModified(false);
}

void frmAccountSMS::setModified(bool on)
{
    m_modified = on;
    updateButtons();
}

// Salva is enabled only with unsaved edits, while Nuovo and Elimina are enabled only without them.
// Elimina and Test also need at least one account.
void frmAccountSMS::updateButtons()
{
    const bool rows = !m_accounts.isEmpty();
    cmdSalva->setEnabled(m_modified);
    cmdNuovo->setEnabled(!m_modified);
    cmdElimina->setEnabled(!m_modified && rows);
    cmdTest->setEnabled(rows);
}

SmsAccount frmAccountSMS::fieldsOf(const SmsAccount& base) const
{
    SmsAccount a = base;
    // No selection (-1) is stored as service 0.
    a.service = cboServiceSMS->currentIndex() < 0 ? 0 : cboServiceSMS->currentIndex();
    a.username = txtUsername->text();
    a.password = txtPassword->text();
    a.defaultNumber = txtDefNumber->text();
    a.defaultLabel = txtDefLabel->text();
    return a;
}

// On failure the error has already been shown, and the caller keeps its old copy of the account.
bool frmAccountSMS::write(const SmsAccount& account, const char* routine)
{
    try {
        SmsAccounts(m_s.accounts).save(account);
        return true;
    } catch (const platform::DatabaseError& e) {
        failed(routine, SmsTexts::text("DatabaseError").arg(e.text()));
    } catch (const platform::SecretStoreError& e) {
        failed(routine, e.text());
    }
    return false;
}

void frmAccountSMS::selectRow(int row)
{
    if (row == m_row)
        return;
    // The edits belong to the row being left. Answering No discards them, because showAccount
    // loads the new row and clears m_modified.
    if (m_modified && m_row >= 0 && m_row < m_accounts.size()) {
        if (SmsTask::ask(this, {Title, bVAR::SmsModifyTitle, bVAR::SmsModifyTesto, 5})) {
            const SmsAccount edited = fieldsOf(m_accounts[m_row]);
            if (write(edited, "lstAcc_BeforeSelChange()")) {
                m_accounts[m_row] = edited;
                // Only the copy kept in memory gets the trimmed username; the record that was
                // written keeps it as typed.
                m_accounts[m_row].username = edited.username.trimmed();
            }
        }
        // The grid is refilled in every case, showing either the saved values or the old ones
        // again.
        fillGrid();
    }
    showAccount(row);
}

void frmAccountSMS::cmdSalva_Click()
{
    if (m_row < 0 || m_row >= m_accounts.size()) {
        failed("cmdSalva_Click()", SmsTexts::text("NoAccount"));
        return;
    }
    const SmsAccount edited = fieldsOf(m_accounts[m_row]);
    if (!write(edited, "cmdSalva_Click()"))
        return;
    // The list is updated only after a successful write. A failed write leaves m_modified as it
    // was, and cmdTest_Click relies on that.
    m_accounts[m_row] = edited;
    const int row = m_row;
    // fillGrid rebuilds every item, so the current cell is put back on the same row.
    fillGrid();
    lstAcc->setCurrentCell(row, 2);
    setModified(false);
}

void frmAccountSMS::cmdNuovo_Click()
{
    try {
        // The whole list is reread after the insert, and the last row of that list becomes
        // current. If the list is empty, the row is -1.
        SmsAccounts(m_s.accounts).create();
        m_accounts = SmsAccounts(m_s.accounts).all();
    } catch (const platform::DatabaseError& e) {
        failed("cmdNuovo_Click()", SmsTexts::text("DatabaseError").arg(e.text()));
        return;
    } catch (const platform::SecretStoreError& e) {
        failed("cmdNuovo_Click()", e.text());
        return;
    }
    fillGrid();
    m_row = -1;
    showAccount(static_cast<int>(m_accounts.size()) - 1);
}

void frmAccountSMS::cmdElimina_Click()
{
    // Guards against having nothing to delete.
    if (m_accounts.isEmpty() || m_row < 0)
        return;
    // Yes/No question with icon code 5, and the database is touched only after Yes.
    if (!SmsTask::ask(this, {Title, bVAR::SmsDelAccTitle, bVAR::SmsDelAccTesto, 5}))
        return;
    try {
        SmsAccounts(m_s.accounts).remove(m_accounts[m_row].id);
    } catch (const platform::DatabaseError& e) {
        failed("cmdElimina_Click()", SmsTexts::text("DatabaseError").arg(e.text()));
        return;
    }
    // After a delete the list is reread and the first account, if any, becomes current.
    Form_Load();
}

void frmAccountSMS::cmdTest_Click()
{
    if (m_row < 0 || m_row >= m_accounts.size())
        return;
    // The test always saves the form first. Edits that could not be written keep m_modified true
    // and stop the test on the next line.
    cmdSalva_Click();
    if (m_modified)
        return; // not saved: nothing is tested
    SmsAccount a = m_accounts[m_row];
    // The credit request blocks this thread, so the wait cursor is shown over the call and removed
    // right after.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SmsGateway::CreditResult r = m_s.gateway().credit(a.username, a.password);
    QApplication::restoreOverrideCursor();
    // A Failed outcome only reports the error and stores nothing. Every other outcome goes on to
    // show OK (icon 3) or refused (icon 1) and then saves the returned figures.
    if (r.outcome == SmsGateway::CreditResult::Outcome::Failed) {
        SmsTask::show(this, {QStringLiteral("Check Credit SMS"), SmsTexts::text("CheckFailed"), r.error, 2});
        return;
    }
    const bool ok = r.outcome == SmsGateway::CreditResult::Outcome::Ok;
    SmsTask::show(this, {QStringLiteral("Check Credit SMS"), QStringLiteral("Check Credit SMS"),
                         ok ? bVAR::SmsCheckOK : bVAR::SmsCheckKO, ok ? 3 : 1});
    // The warning appears when either count is under 20. For example, basic 15 with classic 300
    // shows the link to the credit page.
    if (ok && (r.basic < 20 || r.classic < 20))
        SmsTask::show(this, {QStringLiteral("Credit SMS"), QStringLiteral("Credit SMS"),
                             bVAR::SmsCreditLow1 + QStringLiteral("\r\n\r\n<a href=\"%1\">%2</a>")
                                                       .arg(siteAddress(QStringLiteral("/acquista-crediti-sms.asp")),
                                                            bVAR::SmsCreditLow2),
                             3});
    // The figures of a refused account are those its answer carries.
    a.defaultLabel = txtDefLabel->text().left(11);
    a.credit = r.credit;
    a.basic = r.basic;
    a.classic = r.classic;
    try {
        SmsAccounts accounts(m_s.accounts);
        accounts.save(a);
        // save and setCredit are separate calls. If setCredit fails after save succeeded, the
        // record stays written but m_accounts is left unchanged.
        accounts.setCredit(a.id, r.credit, r.basic, r.classic);
    } catch (const platform::DatabaseError& e) {
        failed("cmdTest_Click()", SmsTexts::text("DatabaseError").arg(e.text()));
        return;
    } catch (const platform::SecretStoreError& e) {
        failed("cmdTest_Click()", e.text());
        return;
    }
    m_accounts[m_row] = a;
    const int row = m_row;
    fillGrid();
    // Resetting m_row makes showAccount treat the row as newly shown after the refill.
    m_row = -1;
    showAccount(row);
}

QString frmAccountSMS::siteAddress(const QString& path) const
{
    // The host for Help plus the language code is tried first, then plain Help. With neither set
    // the result is empty and path is not used.
    QString site = platform::ServersIni::host(QStringLiteral("Help") + bFunctions::SiglaLingua());
    if (site.isEmpty())
        site = platform::ServersIni::host(QStringLiteral("Help"));
    return site.isEmpty() ? QString() : site + path;
}

void frmAccountSMS::cmdAcquistaSMS_Click()
{
    // Only ITA, ENG and ESP have a purchase page. Any other language code returns without a
    // message.
    const QString code = bFunctions::SiglaLingua();
    QString path;
    if (code == QLatin1String("ITA"))
        path = QStringLiteral("/acquista-sms.asp");
    else if (code == QLatin1String("ENG"))
        path = QStringLiteral("/buy-sms.asp");
    else if (code == QLatin1String("ESP"))
        path = QStringLiteral("/comprar-sms.asp");
    else
        return;
    const QString address = siteAddress(path);
    if (address.isEmpty()) {
        // A warning (icon 1) naming the Servers.ini entry that is missing.
        SmsTask::show(this, {Title, Title, QStringLiteral("Servers.ini: Help"), 1});
        return;
    }
    // The result of openLink is not checked.
    m_s.openLink(this, QUrl(address));
}

void frmAccountSMS::cmdBackup_Click()
{
    const QString target = m_s.chooseFile(this, QStringLiteral("Backup Accounts SMS"), BackupFilter, true);
    // An empty path means the dialog was cancelled, so nothing is copied.
    if (target.isEmpty())
        return;
    // The backup is made from the database file behind the accounts connection, not from the rows
    // shown.
    const auto r = platform::DatabaseBackup::backup(platform::Database::fileOf(m_s.accounts), target);
    if (!r.ok) {
        failed("cmdBackup_Click()", SmsTexts::text("BackupFailed").arg(r.error));
        return;
    }
    SmsTask::show(this, {Title, bVAR::bckEseguito, bVAR::bckMessaggio, 3});
}

void frmAccountSMS::cmdRestore_Click()
{
    const QString source = m_s.chooseFile(this, QStringLiteral("Restore Accounts SMS"), BackupFilter, false);
    if (source.isEmpty())
        return;
    // The source is checked against the two account tables before it replaces the file. The text
    // names the kind of database in its messages.
    const auto r = platform::DatabaseBackup::restore(platform::Database::fileOf(m_s.accounts), source, accountTables(),
                                                     QStringLiteral("an SMS account database"));
    if (!r.ok) {
        failed("cmdRestore_Click()", SmsTexts::text("RestoreFailed").arg(r.error));
        return;
    }
    // The restored file is read again, and the first account becomes current.
    Form_Load();
}

void frmAccountSMS::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window alive, so its state, including unsaved edits, is still
    // there the next time it is shown.
    event->ignore();
    hide();
}
