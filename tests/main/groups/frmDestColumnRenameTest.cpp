/*
 * Checks that renaming the campo3 free field from the main grid's header menu updates four places
 * at once. These are the global caption bVAR::xxxCampo3, the recipient editor's item label, the
 * grid header and the captions file. It also checks that line breaks in a new caption become
 * spaces. SetUp resets the PostmireContext singleton and points its import folder at a scratch
 * folder and its database at the fixture's path. It then writes the designed Placement file there.
 * Because the tests change the global caption, SetUp saves it and TearDown puts it back.
 */
#include "GroupsFixture.h"

#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/groups/ui/PropertyGrid.h"
#include "main/groups/ui/frmDest.h"
#include "main/language/FieldNames.h"
#include "main/language/bVAR.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/TextFile.h"
#include "tests/common/ModalDriver.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QTableView>

#include <memory>

namespace {

class frmDestColumnRenameTest : public GroupsFixture
{
protected:
    void SetUp() override
    {
        GroupsFixture::SetUp();
        PostmireContext::reset();
        PostmireContext& c = PostmireContext::instance();
        c.PATH_FILEIMP = testsupport::TestEnvironment::scratchFolder() + QLatin1Char('/');
        c.PATH_DATABASE = path;
        // The Placement file has to exist in the import folder before frmMain is built in load().
        // ASSERT_TRUE stops SetUp if it cannot be written.
        ASSERT_TRUE(Placement::designed().write(c.PATH_FILEIMP + QLatin1String(Placement::FileName)));
        saved = bVAR::xxxCampo3;
    }
    void TearDown() override
    {
        // dest was built on main.get(), so it is released first, while main still exists. The
        // global caption is restored only after both windows are gone.
        dest.reset();
        main.reset();
        bVAR::xxxCampo3 = saved;
        PostmireContext::reset();
        GroupsFixture::TearDown();
    }
    void load()
    {
        main = std::make_unique<frmMain>();
        // The quit handler is replaced with one that does nothing.
        main->setQuitHandler([] {});
        dest = std::make_unique<frmDest>(main.get());
        main->Form_Load();
        main->show();
    }
    // Right-click on the header of a column, as the rename command wants.
    void rightClickHeader(const QString& key)
    {
        auto* grd = main->findChild<QTableView*>(QStringLiteral("Grd"));
        QHeaderView* h = grd->horizontalHeader();
        const int column = main->gridModel()->columnOf(key);
        // Scrolling the column into view keeps sectionViewportPosition inside the viewport. The
        // signal is then emitted 2 pixels inside the section, as a real right-click would. Any
        // popup menu that opens is closed so the test is not left waiting on it.
        grd->scrollTo(main->gridModel()->index(0, column));
        emit h->customContextMenuRequested(QPoint(h->sectionViewportPosition(column) + 2, 2));
        if (auto* menu = main->findChild<QMenu*>(QStringLiteral("popMailingGrdHeader")))
            menu->close();
    }

    std::unique_ptr<frmMain> main;
    std::unique_ptr<frmDest> dest;
    QString saved;
};

TEST_F(frmDestColumnRenameTest, RenamingAColumnRenamesTheEditorItemAtOnce)
{
    addFull(0, QStringLiteral("Uno"));
    load();
    const QString old = bVAR::xxxCampo3;
    QTreeWidgetItem* item = dest->itemOf(QStringLiteral("campo3"));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(PropertyGrid::caption(item), old);
    rightClickHeader(QStringLiteral("campo3"));
    bool asked = false;
    // The handler must be in place before the command runs, because the rename prompt is modal. It
    // types the new caption and accepts.
    testsupport::onNextModal<QInputDialog>([&](QInputDialog& d) {
        asked = true;
        d.setTextValue(QStringLiteral("Codice cliente"));
        d.accept();
    });
    main->DksGrid_CommandClick(QStringLiteral("cmdPopHeadRename"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(bVAR::xxxCampo3, QStringLiteral("Codice cliente"));
    EXPECT_EQ(PropertyGrid::caption(item), QStringLiteral("Codice cliente"));
    // findItem on the old caption returns nothing, so the rename replaced the item's label instead
    // of adding a second one.
    EXPECT_EQ(dest->prp()->findItem(old), nullptr);
    EXPECT_EQ(main->gridModel()->headerData(main->gridModel()->columnOf(QStringLiteral("campo3")), Qt::Horizontal),
              QStringLiteral("Codice cliente"));
}

// A caption pasted with a line break is kept on one line wherever it is
// typed, so "FieldName.dll" keeps one caption per line.
TEST_F(frmDestColumnRenameTest, PastedLineBreaksStayOutOfCaptions)
{
    addFull(0, QStringLiteral("Uno"));
    load();
    const QString file = PostmireContext::instance().PATH_FILEIMP + QLatin1String(FieldNames::FileName);
    rightClickHeader(QStringLiteral("campo3"));
    testsupport::onNextModal<QInputDialog>([&](QInputDialog& d) {
        d.setTextValue(QStringLiteral("a\r\nb"));
        d.accept();
    });
    main->DksGrid_CommandClick(QStringLiteral("cmdPopHeadRename"));
    EXPECT_EQ(bVAR::xxxCampo3, QStringLiteral("a b"));

    QTreeWidgetItem* item = dest->itemOf(QStringLiteral("campo3"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(PropertyGrid::caption(item), QStringLiteral("a b"));
    // The caption asker is swapped for one that returns a lone LF inside the text and a trailing
    // CR LF. The expected "c d" shows the inner break becoming one space and the trailing break
    // being dropped.
    dest->setCaptionAsker([](const QString&) { return QStringLiteral("c\nd\r\n"); });
    dest->prp_DblClick(item);
    EXPECT_EQ(bVAR::xxxCampo3, QStringLiteral("c d"));
    EXPECT_EQ(PropertyGrid::caption(item), QStringLiteral("c d"));

    QStringList lines;
    ASSERT_TRUE(platform::TextFile::readLines(file, &lines));
    // The file is read back line by line. It still has 15 lines; the campo3 caption is at index 2
    // and campo4 at index 3 is unchanged. That shows no break leaked in and split a caption over
    // two lines.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.at(2), QStringLiteral("c d"));
    EXPECT_EQ(lines.at(3), bVAR::xxxCampo4);
}

TEST_F(frmDestColumnRenameTest, ACaptionNoItemCarriesChangesNothing)
{
    load();
    const QStringList before = dest->prp()->captions();
    // CambiaCaption returns false, and leaves every caption as it was, both for text no item
    // carries and for a category title.
    EXPECT_FALSE(dest->CambiaCaption(QStringLiteral("nessuna voce"), QStringLiteral("Altro")));
    EXPECT_EQ(dest->prp()->captions(), before);
    // A category title is no field item.
    EXPECT_FALSE(dest->CambiaCaption(bVAR::destCampiLiberi, QStringLiteral("Altro")));
    EXPECT_EQ(dest->prp()->captions(), before);
}

} // namespace
