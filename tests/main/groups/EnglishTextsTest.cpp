/*
 * Tests that loading the English language file replaces the Italian texts in the main window, the
 * groups pane, the preview, the yes/no questions and the compact message. SetUp resets the
 * built-in texts and window captions, then loads the file from the program folder. Each key goes
 * to LanguageKeys::assign, and bVAR::Attenzione is checked as proof that the load took effect.
 * TearDown restores the built-in texts, so later tests see Italian again.
 */
#include "GroupsWindowFixture.h"

#include "common/bLANG.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "main/frame/ui/frmMessage.h"
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"
#include "main/send/ui/frmAnteprima.h"
#include "platform/TextFile.h"
#include "tests/common/ModalDriver.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

namespace {

// The program in English, as a person reads it: no Italian left in the
// places the language file covers.
class EnglishTextsTest : public GroupsWindowFixture
{
protected:
    void SetUp() override
    {
        GroupsWindowFixture::SetUp();
        bVAR::restoreBuiltIn();
        WindowTexts::clear();
        // A scratch file naming "English" is passed as the current-language file, so the loader
        // picks English instead of the default.
        const QString current = testsupport::TestEnvironment::scratchFolder() + QStringLiteral("/LANGz.lng");
        ASSERT_TRUE(platform::TextFile::writeLines(current, {QStringLiteral("English")}));
        const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/LANG_Postmire.lng");
        bLANG::CaricaLingua(
            file, [](const QString& key, const QString& text) { LanguageKeys::assign(key, text); }, {}, current);
        ASSERT_EQ(bVAR::Attenzione, QStringLiteral("Attention"));
    }
    void TearDown() override
    {
        // The message host is released before the texts are restored and the fixture's own windows
        // are torn down.
        host.reset();
        bVAR::restoreBuiltIn();
        WindowTexts::clear();
        GroupsWindowFixture::TearDown();
    }
    std::unique_ptr<frmMessage> host;
};

TEST_F(EnglishTextsTest, MainWindowAndGroupsPaneCaptions)
{
    const qint64 g = addGroup(QStringLiteral("Soci"));
    add(g, QStringLiteral("a@x.it"));
    load();
    // The status bar's help pane while nothing is pointed at.
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("stcHelp"))->text(), QStringLiteral("Ready..."));
    EXPECT_EQ(groups->command(QStringLiteral("cmdPopMailingHead"))->text(), QStringLiteral("Set as top-level folder"));
    // The group pop-up's split entry and its submenu.
    auto* popup = groups->findChild<QMenu*>(QStringLiteral("popGruppi"));
    // The split entry's text is checked in the group pop-up, and no entry may keep the Italian
    // word.
    ASSERT_NE(popup, nullptr);
    QStringList entries;
    for (QAction* a : popup->actions())
        entries << a->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Split the group by field..."))) << entries.join(u'|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Set as top-level folder")));
    for (const QString& e : entries)
        EXPECT_FALSE(e.contains(QStringLiteral("Suddividi"))) << e.toStdString();
}

TEST_F(EnglishTextsTest, PreviewCaptionsItsAttachmentLine)
{
    frmAnteprima preview;
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("lbl(1)"))->text(), QStringLiteral("Attachments:"));
}

TEST_F(EnglishTextsTest, QuestionsAnswerYesOrNo)
{
    // A message host must be installed before bMessage can show a dialog.
    host.reset(frmMessage::install(PostmireContext::instance()));
    QStringList captions;
    // The handler records the caption of every button, then rejects, so the call returns without
    // choosing.
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        for (int id : d.buttonIds())
            captions << d.button(id)->text();
        d.reject();
    });
    bMessage::ShowMessageYesNo(QStringLiteral("none"), QStringLiteral("Question"), bVAR::Attenzione,
                               QStringLiteral("Go on?"), QStringLiteral("Postmire"), 1, 6);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
}

TEST_F(EnglishTextsTest, CompactMessageKeepsTheSizeApartFromTheSentence)
{
    add(0, QStringLiteral("a@x.it"));
    load();
    QString content;
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        content = d.content();
        d.reject();
    });
    // CompactList shows a dialog whose content starts with the translated sentence. The size is
    // added after ". ", as a number followed by " Mb.", for example ". 1,5 Mb.".
    main->CompactList();
    EXPECT_TRUE(content.startsWith(bVAR::MsgCompactTesto)) << content.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\. [0-9][0-9.,]* Mb\\.$")).match(content).hasMatch())
        << content.toStdString();
}

} // namespace
