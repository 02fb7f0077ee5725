#pragma once

#include "editor/SpamCheck.h"
#include "editor/SpamTestMessage.h"

#include <QDialog>

#include <functional>
#include <memory>

class ProgressLucid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Rectangle;
class SmtpComponent;

// The spam test: the message being edited is composed for one test
// recipient the way a mailing composes it, saved as "in.eml" in the data
// folder's "SPAMASS/" and scored by the spam checker; the window shows the
// verdict, the score against the required score as text and gauge, and for
// spam the rules that matched. Every failure is told and gives the controls
// back.
class frmCheckSpam : public QDialog
{
    Q_OBJECT
public:
    // Writes the copy of the message being edited to a path; false when not written.
    using CopyWriter = std::function<bool(const QString& path)>;

    explicit frmCheckSpam(CopyWriter writeCopy, QWidget* parent = nullptr);
    ~frmCheckSpam() override;

    // The load step: accounts, result views reset, file names.
    void Form_Load();
    // The test run.
    void cmdAvviaTest_Click();
    bool running() const { return m_running; }

    // The checker (default: from the settings).
    void setCommand(const SpamCheck::Command& command) { m_command = command; }
    // Where the checked message is read from and where the files go.
    QString CartellaSpam;
    static constexpr const char* FileCopy = "tmp.pmz";
    static constexpr const char* FileIn = "in.eml";
    static constexpr const char* FileOut = "out.eml";

    // The last report shown.
    const SpamCheck::Report& report() const { return m_report; }

    Rectangle* rctUP = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lbl = nullptr;
    QLabel* lblSpamLicense = nullptr;
    QLabel* lblMittente = nullptr;
    QComboBox* cmbAccount = nullptr;
    QLabel* lblEmailDest = nullptr;
    QLineEdit* txtEmailDestinatario = nullptr;
    QLabel* lblNomeDest = nullptr;
    QLineEdit* txtNomeDestinatario = nullptr;
    QCheckBox* chkReplyTo = nullptr;
    QLineEdit* txtReply = nullptr;
    QCheckBox* chkConfermaLettura = nullptr;
    QCheckBox* chkContatore = nullptr;
    QPushButton* cmdAvviaTest = nullptr;
    ProgressLucid* PRG = nullptr;
    QWidget* picPrgSpam = nullptr;
    QWidget* picPrgSpam2 = nullptr;
    QLabel* picZeroSpam = nullptr;
    QLabel* picSiSpam = nullptr;
    QLabel* PicNoSpam = nullptr;
    QWidget* picScore = nullptr;
    QLabel* lblScoreTitle = nullptr;
    QLabel* lblScore = nullptr;
    QPlainTextEdit* txtLog = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void resetResults();
    void setControlsEnabled(bool on);
    // Tells the failure and ends the run with the controls back.
    void failRun(const QString& content);
    void CheckSpam(const QString& inPath);
    void setCover(int height);

    CopyWriter m_writeCopy;
    SpamCheck::Command m_command;
    QList<SpamTestAccount> m_accounts;
    SpamCheck::Report m_report;
    std::unique_ptr<SmtpComponent> objSmtp;
    bool m_running = false;
};
