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
    return u;
}

QString UnpackedMessage::attachmentFile(int index) const
{
    if (index < 0 || index >= m_attachmentLines.size())
        return {};
    const QString line = m_attachmentLines.at(index);
    // The writer puts the attachments first, in list order.
    if (index < m_files.size() && m_files.at(index).storedPath == line)
        return m_files.at(index).localPath;
    for (const File& f : m_files)
        if (f.storedPath == line)
            return f.localPath;
    const QString name = platform::Paths::fileName(line);
    for (qsizetype i = m_files.size() - 1; i >= 0; --i)
        if (platform::Paths::fileName(m_files.at(i).storedPath) == name)
            return m_files.at(i).localPath;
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
    const QString ref = normalizeReference(reference).trimmed();
    if (ref.isEmpty())
        return {};
    const qsizetype firstImage = m_attachmentLines.size();
    auto search = [&](auto matches) -> QString {
        // Images first (they follow the attachments), the later entry first.
        for (qsizetype i = m_files.size() - 1; i >= firstImage; --i)
            if (!m_files.at(i).localPath.isEmpty() && matches(backslashed(m_files.at(i).storedPath)))
                return m_files.at(i).localPath;
        for (qsizetype i = std::min(firstImage, m_files.size()) - 1; i >= 0; --i)
            if (!m_files.at(i).localPath.isEmpty() && matches(backslashed(m_files.at(i).storedPath)))
                return m_files.at(i).localPath;
        return {};
    };
    QString found = search([&](const QString& stored) { return stored.compare(ref, Qt::CaseInsensitive) == 0; });
    if (found.isEmpty() && !ref.startsWith(u'\\'))
        found = search([&](const QString& stored) { return stored.endsWith(u'\\' + ref, Qt::CaseInsensitive); });
    if (found.isEmpty()) {
        const QString name = platform::Paths::fileName(ref);
        found = search([&](const QString& stored) {
            return platform::Paths::fileName(stored).compare(name, Qt::CaseInsensitive) == 0;
        });
    }
    return found;
}
