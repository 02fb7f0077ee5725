#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;
class Rectangle;

namespace platform {
class IHttpClient;
}

// The update window: asks the update server for the published version and
// shows the update page of the interface language with the installed and
// the published version in it. The caller runs ControllaVersioneWeb, then
// shows the window; the request waits in a local event loop with a hard
// time-out, so the program never freezes.
class frmUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit frmUpdate(QWidget* parent = nullptr);
    ~frmUpdate() override;

    // Folder of the update pages (APP_HTML) and the interface language.
    void setPages(const QString& appHtml, const QString& currLanguage);
    void setInstalledVersion(int major, int minor);
    void setHttpClient(platform::IHttpClient* http) { m_http = http; }

    // Runs one check and loads the page (or says why there is none).
    void ControllaVersioneWeb();

    // The main window's command "cmdCheckUpdate": the one update window of
    // the run checks with the shared folders and language, then shows
    // modally over owner; returns when it is closed.
    static void cmdCheckUpdate(QWidget* owner);
    // The update window of the run (created on first use).
    static frmUpdate* window(QWidget* owner = nullptr);

    // The published version text of the last check that got that far.
    QString VersioneWeb;
    // 0 nothing shown yet, 2 the page is shown with both versions.
    int PassoPagina = 0;

    QString pageText() const;

private:
    void showProblem(const QString& text, const QString& detail);
    void openLink(const QUrl& url);

    Rectangle* rctUP = nullptr;
    QLabel* LogoForm = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QTextBrowser* HTML = nullptr;
    Rectangle* rctDW = nullptr;
    QPushButton* cmdChiudi = nullptr;
    QLabel* lblNonConfigurato = nullptr;
    QLabel* lblVerificaFallita = nullptr;

    QString m_appHtml;
    QString m_language;
    int m_major = 4;
    int m_minor = 8;
    platform::IHttpClient* m_http = nullptr;
    std::unique_ptr<platform::IHttpClient> m_ownHttp;
};
