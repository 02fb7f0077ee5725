#pragma once

#include "common/ui/MessageHost.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class PostmireContext;
class QLabel;

namespace platform {
class IHttpClient;
}

// The main program's host of its message dialogs: never shown itself, it
// owns the program's icon and the button handler, which runs the confirmed
// action of a question answered Yes and sends the error report of an error
// dialog. Start-up creates it and installs it (bMessage::setHost); the main
// window is set once it exists.
class frmMessage : public QWidget, public MessageHost
{
    Q_OBJECT
public:
    explicit frmMessage(PostmireContext& context, QWidget* parent = nullptr);
    ~frmMessage() override;

    // Creates the host for the shared context and installs it.
    static frmMessage* install(PostmireContext& context);

    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    // The HTTP client of the error report (tests hand a fake or a client of
    // their own); the platform client by default.
    void setHttpClient(platform::IHttpClient* http) { m_http = http; }

    QWidget* mainWindow() const override { return m_mainWindow; }
    QIcon programIcon() const override;
    QString applicationTitle() const override;
    QString projectName() const override;
    // TSK_ButtonClicked: 2 (Yes) runs the dialog's action, 999 sends the report.
    void buttonClicked(TaskDialog& dialog, int buttonId) override;
    // Yes and No in the interface language.
    QString commonButtonCaption(int buttonId) const override;

private:
    void runAction(const QString& key);
    void sendReport(TaskDialog& dialog);

    PostmireContext& m_context;
    QPointer<QWidget> m_mainWindow;
    platform::IHttpClient* m_http = nullptr;
    std::unique_ptr<platform::IHttpClient> m_ownHttp;
    QLabel* lblReportNonConfigurato = nullptr;
    QLabel* lblReportTitolo = nullptr;
    QLabel* lblSi = nullptr;
    QLabel* lblNo = nullptr;
};
