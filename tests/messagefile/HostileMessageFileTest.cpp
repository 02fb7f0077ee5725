#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"
#include "messagefile/WorkFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

MessageFile withEntries(const QStringList& names)
{
    MessageFile m;
    for (const QString& n : names)
        m.entries.append({QStringLiteral("C:\\img\\") + n, QString::fromLatin1(n.toUtf8().toBase64())});
    return m;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(HostileMessageFile, FiveThousandEntriesOfOneNameAreUnpackedFastEachToAFileOfItsOwn)
{
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names << QStringLiteral("logo.gif");
    const QString work = WorkFolder::create();
    QElapsedTimer t;
    t.start();
    const UnpackedMessage u = UnpackedMessage::unpack(withEntries(names), work);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(u.problems().isEmpty());
    ASSERT_EQ(u.files().size(), 5000);
    EXPECT_EQ(u.files().at(0).localPath, work + QStringLiteral("logo.gif"));
    EXPECT_EQ(u.files().at(1).localPath, work + QStringLiteral("logo (2).gif"));
    EXPECT_EQ(u.files().at(4999).localPath, work + QStringLiteral("logo (5000).gif"));
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 5000);
}

TEST(HostileMessageFile, NumberedNamesAlreadyTakenAreSkipped)
{
    const QString work = WorkFolder::create();
    const UnpackedMessage u = UnpackedMessage::unpack(
        withEntries({QStringLiteral("a.txt"), QStringLiteral("A (2).txt"), QStringLiteral("a.txt"),
                     QStringLiteral("a (3).TXT"), QStringLiteral("A.txt"), QStringLiteral("noext"),
                     QStringLiteral("noext")}),
        work);
    QStringList got;
    for (const UnpackedMessage::File& f : u.files())
        got << f.localPath.mid(work.size());
    EXPECT_EQ(got, (QStringList{QStringLiteral("a.txt"), QStringLiteral("A (2).txt"), QStringLiteral("a (3).txt"),
                                QStringLiteral("a (3) (2).TXT"), QStringLiteral("A (4).txt"), QStringLiteral("noext"),
                                QStringLiteral("noext (2)")}));
    EXPECT_EQ(contents(work + QStringLiteral("a (3) (2).TXT")), QByteArray("a (3).TXT"));
}
