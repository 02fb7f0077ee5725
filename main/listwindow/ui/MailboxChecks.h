#pragma once

#include <QObject>

class MailboxProgressPane;
class MailboxRunner;
class frmMain;

// The main window's mailbox checks: one runner per run over the open list,
// the list's file commands off while it works, and at its end the folders it
// changed and its report.
class MailboxChecks : public QObject
{
    Q_OBJECT

public:
    MailboxChecks(frmMain& main, MailboxProgressPane& pane);

    // The runner of the next run (made on first use, over the list open now).
    MailboxRunner* runner();
    // The runner while one has been started (else nullptr).
    MailboxRunner* current() const { return m_runner; }

private:
    frmMain& m_main;
    MailboxProgressPane& m_pane;
    MailboxRunner* m_runner = nullptr;
};
