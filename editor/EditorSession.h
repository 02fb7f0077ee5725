#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QLockFile;

// The folder of one running editor under the data folder's "Elaboration/":
// "Quillet-<process id>-<random>/", locked for as long as the editor runs.
// The work folders of its messages are made inside it, so two editors never
// share or delete each other's files. A normal end removes the folder; an
// editor that crashed leaves it behind, with the last recovery copy of its
// message, for the next start to offer back or clean.
class EditorSession
{
public:
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Makes and locks a new session folder under elaborationFolder (created
    // when missing). nullptr with the reason on failure.
    static std::unique_ptr<EditorSession> start(const QString& elaborationFolder, QString* error = nullptr);

    // The session folder, ending with "/".
    const QString& folder() const { return m_folder; }

    // A new, empty work folder inside the session: "<yyyyMMdd_HHmmss>/",
    // with "_2", "_3" ... when that name is taken. Empty with the reason on
    // failure.
    QString newWorkFolder(QString* error = nullptr);
    // Deletes a work folder of this session with its content; folders
    // outside the session are never touched.
    void removeWorkFolder(const QString& workFolder) const;
    // True when the path lies inside the session folder.
    bool owns(const QString& path) const;

    // The recovery copy of the message being edited, and the note of the
    // file it came from.
    QString recoveryFile() const { return m_folder + QStringLiteral("recovery.pmzx"); }
    QString recoveryNote() const { return m_folder + QStringLiteral("recovery.ini"); }
    // Records the message's own file path (empty: never saved) beside the copy.
    bool writeRecoveryNote(const QString& messagePath) const;
    void removeRecovery() const;

    // Ends the session: releases the lock and removes the folder (also done
    // by the destructor). keepFolder leaves the folder in place.
    void finish(bool keepFolder = false);

    // ---- Other editors' sessions ----
    // A session folder whose editor is no longer running.
    struct Orphan
    {
        QString folder;                  // ends with "/"
        QString recoveryFile;            // empty when the session left no recovery copy
        QString messagePath;             // the file the recovered message came from, or empty
        QDateTime savedAt;               // when the recovery copy was written
        std::shared_ptr<QLockFile> lock; // held while the orphan is dealt with
    };
    // The sessions of editors that ended without removing their folder; each
    // one is locked for the caller, so two starting editors never take the
    // same one.
    static QList<Orphan> orphans(const QString& elaborationFolder);
    // Deletes an orphan's folder.
    static void discard(Orphan& orphan);
    // True when another editor's session under the folder is running.
    static bool othersRunning(const QString& elaborationFolder, const EditorSession* own = nullptr);

    static constexpr const char* Prefix = "Quillet-";

private:
    EditorSession() = default;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
