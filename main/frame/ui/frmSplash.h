#pragma once

#include <QWidget>

class ProgressLucid;
class QFrame;
class QLabel;

// The borderless window shown while the main program starts: version, the
// progress bar the language loader drives, the web site and support links.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Addresses of the product site by language code and of support: the
    // about window's (AboutInfo), so both windows show the same links.
    static QString siteAddress(const QString& languageCode);
    static QString supportAddress();

    ProgressLucid* PRG = nullptr;
    QLabel* lblLoading = nullptr;
    QLabel* lblVersionLabel = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Link = nullptr;
    QLabel* MailTo = nullptr;

signals:
    // The window was closed (the main window is enabled then).
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Link_Click();
    void MailTo_Click();
    QFrame* shBordo = nullptr;
};
