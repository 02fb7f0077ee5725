#pragma once

#include "main/sms/ui/SmsWindowServices.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The computer account under which scheduled campaigns run: its user name
// and password, kept (the password sealed) in the SMS account database.
// Scheduled runs start as the user who schedules them: another user's name
// is refused with a message. Created once per run; Save, Esc and the close
// box hide it, and typed text stays until the next showing.
class frmAuthPC : public QDialog
{
    Q_OBJECT
public:
    explicit frmAuthPC(SmsWindowServices services, QWidget* parent = nullptr);

    // Fills the fields from the stored row (at creation).
    void Form_Load();
    // Stores the fields and hides the window; false (the window stays) when
    // the user is refused or the row cannot be written.
    bool cmdSalva_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SmsWindowServices m_s;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkShowPass = nullptr;
    QPushButton* cmdSalva = nullptr;
};
