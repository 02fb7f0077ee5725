#pragma once

#include "main/listwindow/MailboxRunReport.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Mailbox processing of the main window (ControllaSubscribe, ControllaBounce):
// every mailbox whose connection test passed is checked on a worker thread
// with its own connections to the account and list databases, so the window
// stays responsive. Progress and totals arrive as signals; each run ends
// with runFinished, then idle when nothing is left to run.
class MailboxRunner : public QObject
{
    Q_OBJECT
public:
    MailboxRunner(QString accountDatabase, QString listDatabase, QObject* parent = nullptr);
    // Stops a running check and waits for the worker.
    ~MailboxRunner() override;

    // Each returns false (and does nothing) while a run is going.
    bool ControllaSubscribe();
    bool ControllaBounce();
    // Both, the subscription run first: two runs, two reports.
    bool ControllaTutto();

    bool isRunning() const { return m_running; }
    // Asks the run to stop after the message in hand; what is done is kept.
    void stop();

    // Messages per batch of a check (tests use small batches).
    void setBatchSize(int n) { m_batchSize = n; }

signals:
    void runStarted(MailboxRunReport::Kind kind);
    // prgStatus: the mailboxes of the run.
    void mailboxProgress(int value, int maximum);
    // prgStatus2: the messages of the mailbox in work.
    void messageProgress(int value, int maximum);
    void runFinished(const MailboxRunReport& report);
    void idle();

private:
    bool start(QList<MailboxRunReport::Kind> kinds);
    void work(QList<MailboxRunReport::Kind> kinds);
    MailboxRunReport runOne(MailboxRunReport::Kind kind);

    QString m_accountDb;
    QString m_listDb;
    std::atomic_bool m_running{false};
    std::atomic_bool m_stop{false};
    QThread* m_thread = nullptr;
    int m_batchSize = 250;
    struct Current;
    std::shared_ptr<Current> m_current;
};
