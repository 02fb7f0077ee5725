/*
 * Runs the window for the PC login stored with the SMS accounts. Form_Load fills the two fields
 * from computerAccount when that row exists. cmdSalva_Click writes them back through
 * saveComputerAccount and hides the window only when the write succeeds. The username must be
 * empty or equal to SmsLaunch::currentUser(); otherwise a warning names both users and nothing is
 * written. Closing or pressing Esc only hides the window, so the fields keep what was typed.
 */
#include "main/sms/ui/frmAuthPC.h"

#include "common/ui/Rectangle.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/sms/SmsAccounts.h"
#include "main/sms/SmsLaunch.h"
#include "main/sms/SmsTexts.h"
#include "main/sms/ui/SmsTask.h"
#include "main/sms/ui/SmsWindowParts.h"
#include "platform/Database.h"
#include "platform/SecretStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAuthPC::frmAuthPC(SmsWindowServices services, QWidget* parent) : QDialog(parent), m_s(services.completed())
{
    setObjectName(QStringLiteral("frmAuthPC"));
    setWindowTitle(QStringLiteral("Autenticazione PC"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    // The band is used through QWidget, because only its height limits are changed below.
    QWidget* band = SmsWindowParts::heading(this, &lblTitle, QStringLiteral("Autenticazione PC"));
    // The translated heading is long: it wraps and the band grows to hold it.
    lblTitle->setWordWrap(true);
    band->setMinimumHeight(61);
    // Lifting the fixed 61-pixel height that heading sets lets the band grow past its minimum when
    // the title wraps.
    band->setMaximumHeight(QWIDGETSIZE_MAX);
    layout->addWidget(band);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 0);
    layout->addLayout(body);
    auto* lblUsername = new QLabel(QStringLiteral("PC Username:"), this);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    body->addWidget(lblUsername);
    txtUsername = new QLineEdit(this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    txtUsername->setMaxLength(100);
    body->addWidget(txtUsername);
    auto* label1 = new QLabel(QStringLiteral("Password:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    body->addWidget(label1);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(100);
    txtPassword->setEchoMode(QLineEdit::Password);
    body->addWidget(txtPassword);
    chkShowPass = new QCheckBox(QStringLiteral("Show password"), this);
    chkShowPass->setObjectName(QStringLiteral("chkShowPass"));
    body->addWidget(chkShowPass);
    cmdSalva = new QPushButton(QStringLiteral("Salva dati utente"), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdSalva->setAutoDefault(false);
    body->addSpacing(6);
    body->addWidget(cmdSalva);
    setFixedWidth(420);
    connect(chkShowPass, &QCheckBox::toggled, this,
            [this](bool on) { txtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    // The bool returned by cmdSalva_Click is dropped here, since the click needs no answer.
    connect(cmdSalva, &QPushButton::clicked, this, [this] { cmdSalva_Click(); });
    SmsWindowParts::hideOnEscape(this);
    Form_Load();
    WindowTextsUi::apply(this);
}

void frmAuthPC::Form_Load()
{
    try {
        const std::optional<SmsComputerAccount> row = SmsAccounts(m_s.accounts).computerAccount();
        // Without a stored row the fields keep their current text, which is empty on the first
        // load.
        if (!row)
            return;
        txtUsername->setText(row->username);
        txtPassword->setText(row->password);
    } catch (const platform::DatabaseError& e) {
        // An error (icon 2) is shown, and the fields keep whatever was set before the failure.
        SmsTask::show(this,
                      {windowTitle(), QStringLiteral("Form_Load()"), SmsTexts::text("DatabaseError").arg(e.text()), 2});
    }
}

bool frmAuthPC::cmdSalva_Click()
{
    // The comparison and the saved username both use the trimmed text. An empty username passes
    // the check and is saved as empty.
    const QString user = txtUsername->text().trimmed();
    // The comparison is an exact, case-sensitive QString comparison.
    if (!user.isEmpty() && user != SmsLaunch::currentUser()) {
        // A warning (icon 1) that names the current user and the typed user, and nothing is
        // written.
        SmsTask::show(
            this, {windowTitle(), windowTitle(), SmsTexts::text("OtherUser").arg(SmsLaunch::currentUser(), user), 1});
        return false;
    }
    try {
        // The password is written as typed, without trimming.
        SmsAccounts(m_s.accounts).saveComputerAccount(user, txtPassword->text());
    } catch (const platform::DatabaseError& e) {
        SmsTask::show(this, {windowTitle(), QStringLiteral("cmdSalva_Click()"),
                             SmsTexts::text("DatabaseError").arg(e.text()), 2});
        return false;
    } catch (const platform::SecretStoreError& e) {
        SmsTask::show(this, {windowTitle(), QStringLiteral("cmdSalva_Click()"), e.text(), 2});
        return false;
    }
    // The window hides only after a successful write, and true tells a caller that the data is
    // stored.
    hide();
    return true;
}

void frmAuthPC::closeEvent(QCloseEvent* event)
{
    // The close is refused and the window is only hidden, so the same instance and its fields are
    // reused.
    event->ignore();
    hide();
}
