#pragma once

#include "main/send/MailingStart.h"
#include "main/send/MessageLoader.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class ProgressLucid;
class Rectangle;
class SendEngine;
class SmtpComponent;
class frmAnteprima;
class clsLog;

// The send window: message file, sender account, pause and batch size,
// options; starts, shows and stops one mailing. Thin over MessageLoader,
// MailingStart and SendEngine. Closing while idle hides it (and deletes the
// work folder); while a mailing runs it stays.
class frmInvia : public QDialog
{
    Q_OBJECT
public:
    struct Connections
    {
        QSqlDatabase list;
        QSqlDatabase stats;
        QSqlDatabase accounts;
        QString historyFolder;
    };
    explicit frmInvia(const Connections& connections, QWidget* parent = nullptr);
    ~frmInvia() override;

    // The connections of the list open now; the window is kept between
    // openings and another list may have been opened meanwhile. Only while
    // no mailing runs.
    void setConnections(const Connections& connections);

    // What every opening does before the window is shown (run()): Send
    // enabled, Details disabled, counters and the three lists filled again,
    // no message chosen.
    void prepareOpening();

    // Shows the window modally until it is closed, like exec(). Minimising
    // the idle window hides it and takes the owner down; run() then waits
    // for the owner to come back and shows the window again as it was left,
    // so one opening lasts until the user closes the window.
    int run();

    QString DirectoryTemporaneaFileInterniAlMessaggio;

    void CaricaDati();
    void SetPrgBar();
    void EnaDisButton(bool enable);
    void ChangeDaInviare(qint64 n);
    void ChangeFallite(qint64 n);
    void ChangeInviate(qint64 n);
    void CaricaElencoAccount();
    void CaricaPause();
    void CaricaTurbo();
    // Loads a message file into the window (as the open command does after its dialog).
    bool CaricaFileMessaggio(const QString& path);
    bool isSending() const { return !m_idle; }
    // What the details button opens: the details window of the mailing,
    // modal over the send window (the history side installs it).
    static void setDetailsOpener(std::function<void(qint64 mailingId, QWidget* sendWindow)> opener);
    qint64 lastMailingId() const { return m_lastMailing; }

signals:
    void mailingFinished(bool stopped);
    // Closed while idle (close box or Esc): the window is hidden and the work
    // folder deleted; the owner shows its grid again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void picApriFile_Click();
    void picPreview_Click();
    void cmdInvia_Click();
    void cmdFerma_Click();
    void info(const QString& text);
    void startProgram(const QString& program, const QStringList& arguments, const char* routine);
    // Asks for the support-log file; false when the user cancelled.
    bool openSupportLog();
    void supportLine(const QString& text);
    static void setCounter(QLabel* label, qint64 n);

    Connections m_conn;
    bool m_idle = true;
    bool m_hiddenByMinimise = false; // shown again when the owner comes back
    bool m_inRun = false;
    bool m_ownerBack = false;
    QEventLoop* m_ownerWait = nullptr; // run() waiting for the owner to come back
    qint64 m_lastMailing = 0;
    std::optional<MessageLoader::Loaded> m_loaded;
    std::unique_ptr<SmtpComponent> m_smtp;
    std::unique_ptr<SendEngine> m_engine;
    frmAnteprima* m_preview = nullptr;
    std::unique_ptr<clsLog> m_log; // the mailing's support log, when asked for

    Rectangle* rctUP;
    QLabel* lbl6;
    QPushButton* cmdHelp;
    QLabel* lblFile;
    QLineEdit* txtFile;
    QPushButton* picApriFile;
    QPushButton* picPreview;
    QPushButton* picMessage;
    QLabel* lblMittente;
    QComboBox* cmbAccount;
    QPushButton* picAggiorna;
    QPushButton* picAccount;
    QLabel* lblPausa;
    QComboBox* cmbPausa;
    QCheckBox* chkReplyTo;
    QLineEdit* txtReply;
    QLabel* lblDaInviare;
    ProgressLucid* prgDaInviare;
    QLabel* lblFallite;
    ProgressLucid* prgFallite;
    QLabel* lblInviate;
    ProgressLucid* prgInviate;
    QCheckBox* chkContatore;
    QCheckBox* chkStyleInline;
    QCheckBox* chkLog;
    QCheckBox* chkConfermaLettura;
    Rectangle* rctTurbo;
    QLabel* lblTurboTitle;
    QLabel* lblTurbo;
    QComboBox* cmbTurbo;
    QLabel* lblTurbo2;
    QPushButton* cmdDettaglioInvio;
    QPushButton* cmdFerma;
    QPushButton* cmdInvia;
};
