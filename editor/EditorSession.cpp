/*
 * Manages per-process session folders under the elaboration folder, each holding a lock file that
 * marks it as owned by a running editor. start makes a uniquely named folder and takes its lock.
 * Work folders, recovery files and notes live inside that folder, and finish unlocks and removes
 * it. orphans and othersRunning scan the sibling session folders and tell live ones from dead ones
 * by whether their lock can be taken without waiting.
 */
#include "editor/EditorSession.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>

namespace {

constexpr const char* LockName = "session.lock";

std::unique_ptr<QLockFile> makeLock(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QLatin1String(LockName));
    // A running editor's lock never grows stale by age: only a dead process
    // leaves a stale lock.
    lock->setStaleLockTime(0);
    return lock;
}

QStringList sessionFolders(const QString& elaborationFolder)
{
    QStringList folders;
    const QDir dir(elaborationFolder);
    const QStringList names =
        dir.entryList({QLatin1String(EditorSession::Prefix) + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        folders << platform::Paths::withSlash(dir.filePath(name));
    return folders;
}

bool inside(const QString& root, const QString& path)
{
    const QString r = QFileInfo(root).canonicalFilePath();
    const QString p = QFileInfo(path).canonicalFilePath();
    // Both paths must exist, because canonical paths of missing files are empty. The added '/'
    // keeps out both the root itself and a sibling whose name merely starts with the root's name.
    return !r.isEmpty() && !p.isEmpty() && p.startsWith(r + u'/');
}

} // namespace

EditorSession::~EditorSession()
{
    finish();
}

std::unique_ptr<EditorSession> EditorSession::start(const QString& elaborationFolder, QString* error)
{
    auto fail = [error](const QString& why) -> std::unique_ptr<EditorSession> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!QDir().mkpath(elaborationFolder))
        return fail(
            QStringLiteral("%1: the folder cannot be created").arg(QDir::toNativeSeparators(elaborationFolder)));
    const QDir dir(elaborationFolder);
    // Up to 20 names are tried, each made of the prefix, the process id and eight random
    // hexadecimal digits. A name that is taken, or a failed mkdir, moves on to the next.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = QStringLiteral("%1%2-%3")
                                 .arg(QLatin1String(Prefix))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        if (dir.exists(name) || !dir.mkdir(name))
            continue;
        std::unique_ptr<EditorSession> session(new EditorSession);
        session->m_folder = platform::Paths::withSlash(dir.filePath(name));
        session->m_lock = makeLock(session->m_folder);
        // The lock is tried without waiting; a folder whose lock cannot be taken is removed and
        // another name is tried.
        if (!session->m_lock->tryLock(0)) {
            QDir(session->m_folder).removeRecursively();
            continue;
        }
        return session;
    }
    return fail(
        QStringLiteral("%1: no session folder can be created").arg(QDir::toNativeSeparators(elaborationFolder)));
}

QString EditorSession::newWorkFolder(QString* error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QDir dir(m_folder);
    for (int n = 1; n < 10000; ++n) {
        // Names are the timestamp, then the timestamp with _2, _3 and so on up to _9999, for
        // folders made within the same second.
        const QString name = n == 1 ? stamp : QStringLiteral("%1_%2").arg(stamp).arg(n);
        if (dir.exists(name))
            continue;
        if (dir.mkdir(name))
            return platform::Paths::withSlash(dir.filePath(name));
    }
    if (error)
        *error = QStringLiteral("%1: no work folder can be created").arg(QDir::toNativeSeparators(m_folder));
    return {};
}

bool EditorSession::owns(const QString& path) const
{
    return !m_folder.isEmpty() && inside(m_folder, path);
}

void EditorSession::removeWorkFolder(const QString& workFolder) const
{
    // Only folders that exist inside this session's folder are removed. After finish nothing is
    // removed, since owns is false once the folder is cleared.
    if (workFolder.isEmpty() || !owns(workFolder))
        return;
    QDir(workFolder).removeRecursively();
}

bool EditorSession::writeRecoveryNote(const QString& messagePath) const
{
    QSettings note(recoveryNote(), QSettings::IniFormat);
    note.setValue(QStringLiteral("Message/Path"), messagePath);
    note.setValue(QStringLiteral("Message/SavedAt"), QDateTime::currentDateTime().toString(Qt::ISODate));
    note.sync();
    // sync writes the note out now, so the status reflects any write failure.
    return note.status() == QSettings::NoError;
}

void EditorSession::removeRecovery() const
{
    QFile::remove(recoveryFile());
    QFile::remove(recoveryNote());
}

void EditorSession::finish(bool keepFolder)
{
    if (m_folder.isEmpty())
        return;
    // The path is copied before m_folder is cleared, so a second finish, including the one from
    // the destructor, returns at once.
    const QString folder = m_folder;
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_folder.clear();
    // With keepFolder the folder stays but its lock is released, so a later scan can take it as an
    // orphan.
    if (!keepFolder)
        QDir(folder).removeRecursively();
}

QList<EditorSession::Orphan> EditorSession::orphans(const QString& elaborationFolder)
{
    QList<Orphan> found;
    for (const QString& folder : sessionFolders(elaborationFolder)) {
        // The Orphan holds this lock through a shared pointer, so the folder stays locked against
        // other editors until discard runs or the last copy is dropped.
        std::shared_ptr<QLockFile> lock = makeLock(folder);
        // Taken only when its editor is gone (a stale or missing lock).
        if (!lock->tryLock(0))
            continue;
        Orphan o;
        o.folder = folder;
        o.lock = lock;
        const QString recovery = folder + QStringLiteral("recovery.pmzx");
        if (QFileInfo(recovery).isFile()) {
            o.recoveryFile = recovery;
            QSettings note(folder + QStringLiteral("recovery.ini"), QSettings::IniFormat);
            o.messagePath = note.value(QStringLiteral("Message/Path")).toString();
            // The saved time is the recovery file's modification time, not the note's SavedAt
            // value.
            o.savedAt = QFileInfo(recovery).lastModified();
        }
        found << o;
    }
    return found;
}

void EditorSession::discard(Orphan& orphan)
{
    if (orphan.folder.isEmpty())
        return;
    if (orphan.lock)
        orphan.lock->unlock();
    orphan.lock.reset();
    QDir(orphan.folder).removeRecursively();
    orphan.folder.clear();
}

bool EditorSession::othersRunning(const QString& elaborationFolder, const EditorSession* own)
{
    for (const QString& folder : sessionFolders(elaborationFolder)) {
        if (own && folder == own->folder())
            continue;
        std::unique_ptr<QLockFile> lock = makeLock(folder);
        if (lock->tryLock(0)) {
            lock->unlock(); // a dead editor's folder: left for the orphan handling
            continue;
        }
        // Only LockFailedError means another live process holds the lock; other errors, such as
        // permission problems, are passed over.
        if (lock->error() == QLockFile::LockFailedError)
            return true;
    }
    return false;
}
