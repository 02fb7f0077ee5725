#pragma once

#include "common/ui/MessageHost.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The editor's host of its message dialogs: the program's icon and names,
// and the button handler. Yes to the question "id_cmdSalvaMess" saves the
// message before the question returns (the outcome is kept for the asking
// command); Yes to "Modifica immagine" opens the selected picture with the
// desktop's program for it; the report button sends the error report on a
// thread of its own, so the window never waits for the server.
class frmMessage : public QWidget, public MessageHost
{
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);
    ~frmMessage() override;

    // Creates the host and installs it (bMessage::setHost).
    static frmMessage* install();

    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const override { return m_mainWindow; }
    QIcon programIcon() const override;
    QString applicationTitle() const override { return QStringLiteral("Quillet"); }
    QString projectName() const override { return QStringLiteral("Quillet"); }
    // The Yes button speaks the editor's language (the dialogs' own caption is Italian).
    QString commonButtonCaption(int buttonId) const override;
    // Name of the language the texts were applied in ("Italiano", "English", ...).
    void setLanguageName(const QString& name) { m_language = name; }
    void buttonClicked(TaskDialog& dialog, int buttonId) override;

    // The save of the question "id_cmdSalvaMess": true when saved.
    void setSaveAction(std::function<bool()> save) { m_save = std::move(save); }
    // Outcome of the last confirmed save: true saved; false cancelled or failed.
    bool lastSaveSucceeded() const { return m_lastSave; }

    // "Modifica immagine": where the selected picture's address comes from
    // and the work folder relative addresses resolve against.
    void setImageSource(std::function<QString()> address, std::function<QString()> workFolder);
    // Opens a file with the desktop (tests hand their own).
    void setFileOpener(std::function<bool(const QString&)> opener) { m_openFile = std::move(opener); }
    // The picture an address names: "http"/"https" addresses and anything
    // that is not a picture file give an empty text.
    static QString imageFileFor(const QString& address, const QString& workFolder);

signals:
    // An error report has been sent (ok) or failed (the reason was logged).
    void reportFinished(bool ok, const QString& error);

private:
    void sendReport(TaskDialog& dialog);

    QPointer<QWidget> m_mainWindow;
    QString m_language;
    std::function<bool()> m_save;
    bool m_lastSave = false;
    std::function<QString()> m_imageAddress;
    std::function<QString()> m_workFolder;
    std::function<bool(const QString&)> m_openFile;
};
