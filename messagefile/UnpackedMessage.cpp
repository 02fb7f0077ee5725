#include "messagefile/UnpackedMessage.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Names compare without letter case. Each name remembers the number its
// search stopped at, so many entries of one name cost one step each.
class UniqueNames
{
public:
    QString take(const QString& name)
    {
        QString candidate = name;
        if (m_used.contains(name.toLower())) {
            const qsizetype dot = name.lastIndexOf(u'.');
            const QString stem = dot > 0 ? name.left(dot) : name;
            const QString ext = dot > 0 ? name.mid(dot) : QString();
            int& n = m_next[name.toLower()];
            n = qMax(n, 2);
            do
                candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n++).arg(ext);
            while (m_used.contains(candidate.toLower()));
        }
        m_used.insert(candidate.toLower());
        return candidate;
    }

private:
    QSet<QString> m_used;
    QHash<QString, int> m_next;
};

QString backslashed(QString s)
{
    s.replace(u'/', u'\\');
    return s;
}

} // namespace

UnpackedMessage UnpackedMessage::unpack(const MessageFile& message, const QString& folder)
{
    UnpackedMessage u;
    u.m_folder = platform::Paths::withSlash(folder);
    u.m_attachmentLines = message.attachmentLines;
    UniqueNames names;
    for (const MessageFile::Entry& e : message.entries) {
        File f{e.storedPath, QString()};
        const QString name = e.name();
        const QByteArray bytes = QByteArray::fromBase64(e.base64.toLatin1());
        if (bytes.isEmpty()) {
            u.m_files.append(f); // an empty file is not recreated
            continue;
        }
        const auto target = platform::Paths::joinChild(u.m_folder, name);
        if (!target) {
            u.m_problems << QStringLiteral("%1: the name is not a plain file name").arg(e.storedPath);
            u.m_files.append(f);
            continue;
        }
        const QString path = u.m_folder + names.take(name);
        // The work folder is scratch made afresh from the message: no sync to
        // disk per file (thousands of entries took seconds). A name is
        // created new, never through something already there.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) ||
            out.write(bytes) != bytes.size() || !out.flush()) {
            u.m_problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), out.errorString());
            if (out.isOpen()) {
                out.close();
                out.remove();
            }
            u.m_files.append(f);
            continue;
        }
        out.close();
        f.localPath = path;
        u.m_files.append(f);
    }
    u.index();
    return u;
}

void UnpackedMessage::index()
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const QString& stored = m_files.at(i).storedPath;
        if (!m_firstByStoredPath.contains(stored))
            m_firstByStoredPath.insert(stored, i);
        m_lastByName.insert(platform::Paths::fileName(stored), i);
    }
    // A reference prefers the images (they follow the attachments) and the
    // later entry: in file order, the entry written last for a key wins.
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).localPath.isEmpty())
            continue;
        const QString stored = backslashed(m_files.at(i).storedPath).toCaseFolded();
        m_imageByPath.insert(stored, i);
        m_imageByName.insert(platform::Paths::fileName(stored), i);
    }
}

QString UnpackedMessage::attachmentFile(int index) const
{
    if (index < 0 || index >= m_attachmentLines.size())
        return {};
    const QString line = m_attachmentLines.at(index);
    // The writer puts the attachments first, in list order.
    if (index < m_files.size() && m_files.at(index).storedPath == line)
        return m_files.at(index).localPath;
    if (const auto it = m_firstByStoredPath.constFind(line); it != m_firstByStoredPath.cend())
        return m_files.at(*it).localPath;
    if (const auto it = m_lastByName.constFind(platform::Paths::fileName(line)); it != m_lastByName.cend())
        return m_files.at(*it).localPath;
    return {};
}

QString UnpackedMessage::normalizeReference(const QString& reference)
{
    QString v = reference;
    v.remove(u'\r');
    v.remove(u'\n');
    for (int n = 9; n >= 2; --n)
        v.replace(QString(n, u' '), QStringLiteral(" "));
    v.remove(QStringLiteral("file://"), Qt::CaseInsensitive);
    v = backslashed(v);
    // "file:///C:/x" leaves "\C:\x": the drive comes first.
    if (v.size() >= 3 && v.at(0) == u'\\' && v.at(1).isLetter() && v.at(2) == u':')
        v.remove(0, 1);
    return v;
}

bool UnpackedMessage::isRemote(const QString& reference)
{
    const QString v = reference.trimmed();
    const qsizetype colon = v.indexOf(u':');
    if (colon < 2) // no scheme, or a drive letter
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = v.at(i);
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.') || c.unicode() > 127)
            return false;
    }
    return v.left(colon).compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0;
}

QString UnpackedMessage::imageFile(const QString& reference) const
{
    if (reference.trimmed().isEmpty() || isRemote(reference))
        return {};
    const QString ref = normalizeReference(reference).trimmed().toCaseFolded();
    if (ref.isEmpty())
        return {};
    // The whole stored path, then its last components ("img\\a.gif" in
    // "C:\\img\\a.gif"), then the bare name.
    if (const auto it = m_imageByPath.constFind(ref); it != m_imageByPath.cend())
        return m_files.at(*it).localPath;
    if (!ref.startsWith(u'\\')) {
        const QHash<QString, qsizetype>& bySuffix = suffixes(ref.count(u'\\') + 1);
        if (const auto it = bySuffix.constFind(ref); it != bySuffix.cend())
            return m_files.at(*it).localPath;
    }
    if (const auto it = m_imageByName.constFind(platform::Paths::fileName(ref)); it != m_imageByName.cend())
        return m_files.at(*it).localPath;
    return {};
}

const QHash<QString, qsizetype>& UnpackedMessage::suffixes(qsizetype components) const
{
    auto it = m_imageBySuffix.find(components);
    if (it != m_imageBySuffix.end())
        return *it;
    QHash<QString, qsizetype> bySuffix;
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).localPath.isEmpty())
            continue;
        const QString stored = backslashed(m_files.at(i).storedPath).toCaseFolded();
        // The suffix after the components-th separator from the end.
        qsizetype cut = stored.size();
        qsizetype n = 0;
        while (n < components && cut > 0) {
            cut = stored.lastIndexOf(u'\\', cut - 1);
            if (cut < 0)
                break;
            ++n;
        }
        if (n == components)
            bySuffix.insert(stored.mid(cut + 1), i);
    }
    return *m_imageBySuffix.insert(components, bySuffix);
}
