#pragma once

#include "messagefile/MessageFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The embedded files of a message written into a work folder, and the
// lookup of attachments and body images among them.
//
// Every entry becomes a file of its own under its bare name; a name met
// again gets " (2)", " (3)" ... before its extension, so two entries with the
// same name stay two files. A name that would leave the folder ("..", a
// drive, a separator) is refused and listed in problems().
class UnpackedMessage
{
public:
    struct File
    {
        QString storedPath; // header path as stored
        QString localPath;  // file in the work folder; empty when nothing was written
    };

    // Writes the entries of the message into folder (which must exist). An
    // entry that decodes to nothing creates no file.
    static UnpackedMessage unpack(const MessageFile& message, const QString& folder);

    const QString& folder() const { return m_folder; }
    const QList<File>& files() const { return m_files; }
    // Entries refused or not written, one text each (name and reason).
    const QStringList& problems() const { return m_problems; }

    // The work-folder file of attachment line `index`, or empty when that
    // attachment is not in the folder.
    QString attachmentFile(int index) const;
    // The work-folder file a body reference (src or background value) points
    // at, or empty when it is remote or not among the embedded files.
    QString imageFile(const QString& reference) const;

    // A reference cleaned as the writer stores it: line breaks removed, runs
    // of blanks collapsed, "file://" removed, "/" turned into "\".
    static QString normalizeReference(const QString& reference);
    // True for references with a scheme other than "file:" (http, https, cid,
    // data, mailto ...): those are never local files.
    static bool isRemote(const QString& reference);

private:
    // Lookups by name instead of a pass over every file per question: a
    // message of thousands of embedded files of one name asks thousands of
    // them. Values are indexes into m_files.
    void index();
    // The suffixes of the stored paths made of their last `components`
    // path components (case-folded, "\\" separated), built when first asked.
    const QHash<QString, qsizetype>& suffixes(qsizetype components) const;

    QString m_folder;
    QStringList m_attachmentLines;
    QList<File> m_files;
    QStringList m_problems;
    QHash<QString, qsizetype> m_firstByStoredPath; // exact stored path, first entry
    QHash<QString, qsizetype> m_lastByName;        // bare name, last entry
    // Case-folded keys, written files only, the last entry of each key (the
    // images follow the attachments).
    QHash<QString, qsizetype> m_imageByPath;
    QHash<QString, qsizetype> m_imageByName;
    mutable QHash<qsizetype, QHash<QString, qsizetype>> m_imageBySuffix;
};
