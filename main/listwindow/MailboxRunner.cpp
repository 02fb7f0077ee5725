/*
 * Runs mailbox checks off the window's thread: start() launches a QThread whose work() goes
 * through the requested kinds, and runOne() opens its own connections, reads the mailbox keys,
 * then checks each mailbox that passed its test while adding the checker's signals into one
 * report. The shared Current block holds the live checkers under a mutex so stop() can interrupt
 * them from the owner's thread. m_running is set by start() and cleared only by the queued
 * finished handler, which then emits idle.
 */
#include "main/listwindow/MailboxRunner.h"

#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccSubRem.h"
#include "platform/Database.h"

#include <QMutex>
#include <QThread>

#include <cmath>

using platform::Database;

// The check in progress, so stop() can reach it from the window's thread.
struct MailboxRunner::Current
{
    // Guards both pointers; they are non-null only while runOne's checkers exist, and stop() reads
    // them under the same lock.
    QMutex mutex;
    cAccSubRem* subRem = nullptr;
    cAccBounce* bounce = nullptr;
};

MailboxRunner::MailboxRunner(QString accountDatabase, QString listDatabase, QObject* parent)
    : QObject(parent), m_accountDb(std::move(accountDatabase)), m_listDb(std::move(listDatabase)),
      m_current(std::make_shared<Current>())
{
    // Registered so runFinished can carry the report across the queued connection from the worker
    // thread.
    qRegisterMetaType<MailboxRunReport>();
}

MailboxRunner::~MailboxRunner()
{
    // The thread's lambda captures this, so the worker must be stopped and joined before the
    // runner goes away.
    stop();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool MailboxRunner::ControllaSubscribe()
{
    return start({MailboxRunReport::Subscribe});
}

bool MailboxRunner::ControllaBounce()
{
    return start({MailboxRunReport::Bounce});
}

bool MailboxRunner::ControllaTutto()
{
    return start({MailboxRunReport::Subscribe, MailboxRunReport::Bounce});
}

void MailboxRunner::stop()
{
    // Set before taking the lock so the loop also sees it between mailboxes, when no checker is
    // current.
    m_stop = true;
    QMutexLocker lock(&m_current->mutex);
    if (m_current->subRem)
        m_current->subRem->StopCheck();
    if (m_current->bounce)
        m_current->bounce->StopCheck();
}

bool MailboxRunner::start(QList<MailboxRunReport::Kind> kinds)
{
    // Atomic test-and-set: of two overlapping calls only one starts a run; the flag is cleared
    // only by the finished handler below.
    if (m_running.exchange(true))
        return false;
    // m_running was false, so the previous thread has already finished; wait() returns at once and
    // the old object can be deleted.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_stop = false;
    m_thread = QThread::create([this, kinds] { work(kinds); });
    // Queued and bound to this, the handler runs on the runner's thread after the worker has
    // ended; m_running is cleared before idle so a slot on idle can start the next run.
    connect(
        m_thread, &QThread::finished, this,
        [this] {
            m_running = false;
            emit idle();
        },
        Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void MailboxRunner::work(QList<MailboxRunReport::Kind> kinds)
{
    for (MailboxRunReport::Kind kind : kinds) {
        emit runStarted(kind);
        const MailboxRunReport report = runOne(kind);
        emit runFinished(report);
        // A stopped run skips the remaining kinds; a failed one does not, so in ControllaTutto the
        // bounce run still follows a failed subscription run.
        if (report.outcome == MailboxRunReport::Stopped)
            break;
    }
}

namespace {

// Opens the two databases on connections of this thread; closes them after.
class WorkerConnections
{
public:
    // The thread id in the connection names keeps them apart from the window's connections and
    // from any other worker's.
    WorkerConnections(const QString& accountFile, const QString& listFile)
        : m_acc(QStringLiteral("MBX_ACC_%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()))),
          m_list(QStringLiteral("MBX_LIST_%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId())))
    {
        acc = Database::openExisting(accountFile, m_acc);
        list = Database::openExisting(listFile, m_list);
    }
    ~WorkerConnections()
    {
        // The member handles are released first so no copy of either connection is held when it is
        // closed.
        acc = QSqlDatabase();
        list = QSqlDatabase();
        Database::close(m_acc);
        Database::close(m_list);
    }
    QSqlDatabase acc;
    QSqlDatabase list;

private:
    QString m_acc;
    QString m_list;
};

int rounded(double v)
{
    // Clamped to the int range before rounding so a huge count cannot overflow, e.g. 2.5 gives 3
    // and 1e12 gives 2147483647.
    return static_cast<int>(std::lround(qBound(-2147483648.0, v, 2147483647.0)));
}

} // namespace

MailboxRunReport MailboxRunner::runOne(MailboxRunReport::Kind kind)
{
    MailboxRunReport report;
    report.kind = kind;
    try {
        WorkerConnections db(m_accountDb, m_listDb);
        AccountSchema::create(db.acc);
        cAccSubRem subRem;
        cAccBounce bounce;
        // Only the checker of this run's kind gets the account connection; both get the list
        // connection and the batch size.
        cAccBase& box = kind == MailboxRunReport::Subscribe ? static_cast<cAccBase&>(subRem) : bounce;
        box.setAccountConnection(db.acc);
        subRem.setListConnection(db.list);
        bounce.setListConnection(db.list);
        subRem.setBatchSize(m_batchSize);
        bounce.setBatchSize(m_batchSize);

        // The keys are read up front in their own scope, so the query is finished before any
        // mailbox is checked.
        QList<qint64> keys;
        {
            QSqlQuery q = kind == MailboxRunReport::Subscribe ? subRem.Records() : bounce.Records();
            const QString key = kind == MailboxRunReport::Subscribe ? subRem.FieldName(0) : bounce.FieldName(0);
            while (q.next())
                keys << q.value(key).toLongLong();
        }
        emit mailboxProgress(0, static_cast<int>(keys.size()));

        // With the checker itself as the context these lambdas run directly on the worker thread,
        // and the emits cross to the listeners from there.
        QObject::connect(&subRem, &cAccSubRem::PrgMessage, &subRem,
                         [this](double c, double t) { emit messageProgress(rounded(c), rounded(t)); });
        QObject::connect(&bounce, &cAccBounce::PrgMessage, &bounce,
                         [this](double c, double t) { emit messageProgress(rounded(c), rounded(t)); });
        // The report is captured by reference; these connections end with the checkers at the end
        // of the try block, before the report is returned.
        QObject::connect(&subRem, &cAccSubRem::SubscribeFinish, &subRem, [&report](double s, double r, double o) {
            report.subscriptions += s;
            report.removals += r;
            report.messages += o;
        });
        QObject::connect(&bounce, &cAccBounce::BounceFinish, &bounce, [&report](int r, int m) {
            report.removals += r;
            report.messages += m;
        });
        {
            QMutexLocker lock(&m_current->mutex);
            m_current->subRem = &subRem;
            m_current->bounce = &bounce;
        }
        // Declared after the checkers, so it is destroyed before them and stop() can never reach a
        // destroyed checker, even when an exception leaves the block.
        struct Clear
        {
            Current& c;
            ~Clear()
            {
                QMutexLocker lock(&c.mutex);
                c.subRem = nullptr;
                c.bounce = nullptr;
            }
        } clear{*m_current};

        for (qint64 id : keys) {
            if (m_stop) {
                report.outcome = MailboxRunReport::Stopped;
                break;
            }
            // Every mailbox reached is counted, including those skipped below because they were
            // not found or their test did not pass.
            report.mailboxes += 1;
            emit mailboxProgress(rounded(report.mailboxes), static_cast<int>(keys.size()));
            const bool found = kind == MailboxRunReport::Subscribe ? subRem.MoveTo(id) : bounce.MoveTo(id);
            const int state = kind == MailboxRunReport::Subscribe ? subRem.TestState() : bounce.TestState();
            if (!found || state != cAccBase::Passed)
                continue;
            if (kind == MailboxRunReport::Subscribe)
                subRem.RunCheck();
            else
                bounce.RunCheck();
            const MailboxRun::Outcome outcome =
                kind == MailboxRunReport::Subscribe ? subRem.lastOutcome() : bounce.lastOutcome();
            // Unread messages are added before the outcome is looked at, so a stopped or failed
            // check still reports them.
            report.refused += kind == MailboxRunReport::Subscribe ? subRem.lastRefused() : bounce.lastRefused();
            if (outcome == MailboxRun::Stopped || m_stop) {
                report.outcome = MailboxRunReport::Stopped;
                break;
            }
            // A failed mailbox marks the whole run Failed but the loop goes on to the next
            // mailbox; its line reads "<email>: <error>".
            if (outcome == MailboxRun::Failed) {
                const QString email = kind == MailboxRunReport::Subscribe ? subRem.Email() : bounce.Email();
                const QString error = kind == MailboxRunReport::Subscribe ? subRem.lastError() : bounce.lastError();
                report.errors << email + QStringLiteral(": ") + error;
                report.outcome = MailboxRunReport::Failed;
            }
        }
    } catch (const platform::DatabaseError& e) {
        // A database or other exception ends the run as Failed; the totals counted up to then stay
        // in the report.
        report.outcome = MailboxRunReport::Failed;
        report.errors << e.text();
    } catch (const std::exception& e) {
        report.outcome = MailboxRunReport::Failed;
        report.errors << QString::fromUtf8(e.what());
    }
    return report;
}
