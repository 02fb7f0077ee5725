#pragma once

#include <QDialog>

class QLabel;
class QWebEngineView;
class Rectangle;

// The message preview: subject, attachments and HTML body of the send
// window's message file (PrevFile set) or of a stored mailing (Oggetto,
// Messaggio, Allegati). The body is shown from a file (never setHtml) with
// JavaScript off. Closing or Esc only hides it.
class frmAnteprima : public QDialog
{
    Q_OBJECT
public:
    explicit frmAnteprima(QWidget* parent = nullptr);

    QString PrevFile;
    QString Oggetto;
    QString Messaggio;
    QString Allegati;
    // The send window's message file and work folder (read at every showing).
    QString messageFile;
    QString workFolder;

    // Reads the send window's message file into the window.
    void ApriMessaggioPMZ();
    // The attachment line of a message file: "name (size Kb) - ...", existing files only.
    static QString attachmentLine(const QStringList& paths);
    QString bodyFile() const { return m_bodyFile; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showBody(const QString& html);

    Rectangle* rctUP;
    QLabel* LogoForm;
    QLabel* lblOggetto;
    QLabel* img;
    QLabel* lbl1;
    QLabel* lblAllegati;
    QWebEngineView* WEBprev;
    QString m_bodyFile;
};
