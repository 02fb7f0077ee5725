#pragma once

#include "accounts/LedgeronPlacement.h"
#include "accounts/ui/frmSplash.h"
#include "common/ui/MessageHost.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>

#include <memory>

class cAccBounce;
class cAccMitt;
class cAccSubRem;
class LedgeronContext;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class Rectangle;

namespace platform {
class IHttpClient;
}

namespace ledgeron {

class AccountTab;
class BounceTab;
class SenderTab;
class SubRemTab;
class TabControl;

// The account program's one window: the top band with backup and restore,
// the help button and the tab control with the sender accounts (tab 0), the
// subscription mailboxes (tab 1) and the bounce mailboxes (tab 2). It owns
// the two database connections and the three account objects for the whole
// run, hosts the message dialogs and carries out their confirmed deletions
// and error reports.
class frmMain : public QWidget, public MessageHost
{
    Q_OBJECT
public:
    explicit frmMain(LedgeronContext& context, QWidget* parent = nullptr);
    ~frmMain() override;

    LedgeronContext& context() const { return m_context; }

    // The load step: folders, language texts, paths, log, lists' items, tab of
    // the command line, connections, account objects, lists. False (with the
    // reason) when a step failed; the window then holds no connection.
    bool Form_Load(QString* error = nullptr);
    // The shut-down: account objects, connections, log, placement file.
    void Form_Unload();

    // Window flags the lists read.
    bool ListaInCaricamento = false;
    bool NuovoInCorso = false;
    bool EliminazioneInCorso = false;

    cAccMitt* accMitt() const { return m_accMitt.get(); }
    cAccSubRem* accSubRem() const { return m_accSubRem.get(); }
    cAccBounce* accBounce() const { return m_accBounce.get(); }
    QSqlDatabase ConnAcc() const;
    QSqlDatabase ConnPmr() const;

    TabControl* TB = nullptr;
    SenderTab* senderTab() const { return m_sender; }
    SubRemTab* subRemTab() const { return m_subRem; }
    BounceTab* bounceTab() const { return m_bounce; }
    AccountTab* tab(int index) const;

    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdHelp = nullptr;
    Rectangle* rctUP = nullptr;
    QLabel* lblTitle = nullptr;

    // The address check with its message; any address passes while a
    // confirmed deletion runs.
    bool ControllaEmail(const QString& address);
    // Reads the placement file and gives the grids their fixed widths.
    void LeggiIMP();
    // Writes the placement file.
    void ScriviIMP();
    const LedgeronPlacement& placement() const { return m_placement; }

    // The resize handler: places the controls for the window's size and tab.
    void Form_Resize();

    // A test or check starts or ends: backup and restore wait for it, and a
    // close asked for meanwhile happens when it ends.
    void operationStarted();
    void operationEnded();
    bool operationRunning() const { return m_operations > 0; }
    bool closeRequested() const { return m_closeRequested; }
    // Enables or disables the three tab headers.
    void setTabsEnabled(bool enabled);

    // Backup and restore of the account database; the file dialogs can be
    // replaced (tests). An empty answer is a cancelled dialog.
    using FileChooser = std::function<QString(QWidget* owner, const QString& title, const QString& proposal)>;
    void setFileChoosers(FileChooser save, FileChooser open);
    void cmdBackup_Click();
    void cmdRestore_Click();
    void cmdHelp_Click();

    // The HTTP client of the error report (tests hand one of their own).
    void setHttpClient(platform::IHttpClient* http) { m_http = http; }

    // MessageHost
    QWidget* mainWindow() const override { return const_cast<frmMain*>(this); }
    QIcon programIcon() const override;
    QString applicationTitle() const override;
    QString projectName() const override;
    void buttonClicked(TaskDialog& dialog, int buttonId) override;
    // Yes and No in the language the texts were applied in.
    QString commonButtonCaption(int buttonId) const override;

    // The splash window of the language step (shown while the step reads).
    frmSplash* splash() const { return m_splash; }
    void closeSplash();

signals:
    // The load step has run again after a restore.
    void reloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildBand();
    void applyCaption(const QString& control, const QString& text);
    bool openConnections(QString* error);
    void createAccounts();
    void releaseAccounts();
    void closeConnections();
    void sendReport(TaskDialog& dialog);
    void restoreFailed(const QString& reason, bool fileRefused);

    LedgeronContext& m_context;
    std::unique_ptr<cAccMitt> m_accMitt;
    std::unique_ptr<cAccSubRem> m_accSubRem;
    std::unique_ptr<cAccBounce> m_accBounce;
    QString m_accConnection;
    QString m_listConnection;
    SenderTab* m_sender = nullptr;
    SubRemTab* m_subRem = nullptr;
    BounceTab* m_bounce = nullptr;
    QFrame* LnUp1 = nullptr;
    QFrame* LnUp2 = nullptr;
    QLabel* imgLogo = nullptr;
    LedgeronPlacement m_placement;
    int m_operations = 0;
    bool m_closeRequested = false;
    bool m_unloaded = false;
    bool m_minimumSet = false;
    QString m_lastFile;
    FileChooser m_saveChooser;
    FileChooser m_openChooser;
    platform::IHttpClient* m_http = nullptr;
    std::unique_ptr<platform::IHttpClient> m_ownHttp;
    QPointer<frmSplash> m_splash;
};

} // namespace ledgeron
