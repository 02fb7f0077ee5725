#pragma once

#include <QWidget>

class MailboxRunner;
class QLabel;
class QProgressBar;
class QPushButton;

// Status-bar pane of a mailbox run: the mailboxes (prgStatus), the messages
// of the mailbox in work (prgStatus2) and Stop. It only shows what the
// runner reports and forwards Stop.
class MailboxProgressPane : public QWidget
{
    Q_OBJECT
public:
    explicit MailboxProgressPane(QWidget* parent = nullptr);

    void attach(MailboxRunner* runner);
    // Texts of the current language ("bVAR.MailboxInCorso", "bVAR.MailboxFerma").
    void setTexts(const QString& running, const QString& stop);

    QProgressBar* prgStatus = nullptr;
    QProgressBar* prgStatus2 = nullptr;
    QPushButton* cmdMailboxStop = nullptr;
    QLabel* lblMailbox = nullptr;

private:
    void reset();
};
