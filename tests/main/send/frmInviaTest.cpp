/*
 * Checks the send window without run(). It must fill its combo boxes and recipient counter from
 * the list database and keep itself open while a mailing runs. It must also unpack a loaded
 * message into a work folder that closing removes. A last test checks how the preview lists
 * attachment files. The fixture adds 1250 selected recipients in group 1 plus one more in group
 * -1.
 */
#include "main/send/ui/frmInvia.h"
#include "main/send/ui/frmAnteprima.h"
#include "tests/main/send/SendWindowFixture.h"

#include "mailaccounts/AccountSchema.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/send/HistorySchema.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/Database.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using platform::Database;

namespace {

class SendWindow : public SendWindowFixture
{
protected:
    void SetUp() override
    {
        SendWindowFixture::SetUp();
        // 1250 is above a thousand, so the counter check below also covers the locale's digit
        // grouping.
        for (int i = 0; i < 1250; ++i)
            Database::exec(c.list, QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (1, 1, ?)"),
                           {QStringLiteral("r%1@example.org").arg(i)});
        // This row in group -1 must not be counted, since the counter below expects exactly 1250.
        Database::exec(c.list,
                       QStringLiteral("INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (-1, 1, 'x@y.it')"));
    }
};

} // namespace

TEST_F(SendWindow, ListsCountersAndControlsFollowTheState)
{
    frmInvia w(c);
    w.CaricaDati();
    w.SetPrgBar();
    auto* pausa = w.findChild<QComboBox*>(QStringLiteral("cmbPausa"));
    auto* turbo = w.findChild<QComboBox*>(QStringLiteral("cmbTurbo"));
    ASSERT_TRUE(pausa && turbo);
    EXPECT_EQ(pausa->count(), 15);
    EXPECT_TRUE(pausa->itemText(14).startsWith(QStringLiteral("60 ")));
    EXPECT_EQ(turbo->count(), 3);
    // This fixture adds no accounts, so the account list stays empty.
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("cmbAccount"))->count(), 0);
    const QString counter = w.findChild<QLabel*>(QStringLiteral("lblDaInviare"))->text();
    // The count is compared in the system locale's formatting, as the label shows it.
    EXPECT_TRUE(counter.endsWith(QLocale::system().toString(1250))) << counter.toStdString();

    w.EnaDisButton(false);
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdInvia"))->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdFerma"))->isEnabled());
    w.show();
    // EnaDisButton(false) marks a running mailing; close() is then refused and the window stays
    // visible.
    w.close(); // a running mailing keeps the window open
    EXPECT_TRUE(w.isVisible());
    w.EnaDisButton(true);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SendWindow, LoadingAMessageMakesAWorkFolderAndClosingRemovesIt)
{
    MessageFileWriter::Content content;
    content.body = QStringLiteral("<p>x</p>");
    const QString path = dir + QStringLiteral("/m.pmzx");
    ASSERT_TRUE(MessageFileWriter::write(path, content));
    frmInvia w(c);
    ASSERT_TRUE(w.CaricaFileMessaggio(path));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtFile"))->text(), path);
    // The path is kept before closing because the check afterwards needs it once the folder has
    // been removed.
    const QString work = w.DirectoryTemporaneaFileInterniAlMessaggio;
    EXPECT_TRUE(QFileInfo(work).isDir());
    w.show();
    w.close();
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST(PreviewAttachments, ListsExistingFilesWithTheirSizeInKb)
{
    const QString dir = testsupport::TestEnvironment::scratchFolder();
    QFile f(dir + QStringLiteral("/a.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1024, 'x'));
    f.close();
    // Of the three entries, only the existing 1024-byte file is listed, while the blank entry and
    // the missing file are dropped. 1024 bytes give 1.00 Kb, formatted with two decimals in the
    // system locale.
    const QString line = frmAnteprima::attachmentLine(
        {dir + QStringLiteral("/a.pdf"), QStringLiteral("  "), dir + QStringLiteral("/gone.pdf")});
    EXPECT_EQ(line, QStringLiteral("a.pdf (%1 Kb)").arg(QLocale::system().toString(1.0, 'f', 2)));
    // With no existing file the line is empty.
    EXPECT_TRUE(frmAnteprima::attachmentLine({dir + QStringLiteral("/gone.pdf")}).isEmpty());
}
