#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

// The about window: the product artwork, the installed version, a link to
// the web site of the user's language edition and one to the support
// mailbox. A click on the window (or its version texts) hides it; links keep
// it shown; a request to close it is refused, so it is shown and hidden for
// the whole run.
class frmInfoSu : public QDialog
{
    Q_OBJECT
public:
    struct Options
    {
        int versionMajor = 0;
        int versionMinor = 0;
        QPixmap artwork;                 // drawn when empty
        bool versionCaptionHides = true; // the editor's "Version" caption does nothing
    };

    explicit frmInfoSu(const Options& options, QWidget* parent = nullptr);

    // Link_Click / MailTo_Click, as a click on the link labels makes them.
    void Link_Click();
    void MailTo_Click();

    // Shows the window modally and returns when it is hidden again.
    void showModal();

    // The about window of the run, created on first use with these options
    // and shown again unchanged afterwards ("cmdHelpInfoSu").
    static void showAbout(QWidget* owner, const Options& options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    Options m_options;
    QLabel* lblVersionLabel = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Link = nullptr;
    QLabel* MailTo = nullptr;
};
