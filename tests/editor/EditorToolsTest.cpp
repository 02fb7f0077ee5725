// The editor's tools on a loaded window: spam test, picture-to-page import
// and social links.
#include "editor/SocialLinks.h"
#include "editor/ui/SocialIconArt.h"
#include "editor/ui/frmCheckSpam.h"
#include "editor/ui/frmImpDaImg.h"
#include "editor/ui/frmSocial.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccMitt.h"
#include "platform/Database.h"
#include "tests/editor/EditorWindowFixture.h"
#include "tests/support/ShownWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

#include "common/MessageCodes.h"

#include "common/ui/ProgressLucid.h"

using namespace editortest;

namespace {

// An editor window with a sender-account database, so the spam window has an account to list.
class EditorTools : public EditorWindow
{
protected:
    void TearDown() override
    {
        // The base teardown runs first; the account connection is closed afterwards so the next
        // test opens the database afresh.
        EditorWindow::TearDown();
        platform::Database::close(QString::fromLatin1(QuilletContext::CONN_ACCOUNT));
    }

    // The account database with one sender account in the given test state.
    void addAccount(int testState)
    {
        QSqlDatabase db = QuilletContext::accountConnection();
        // The connection is opened only when the context does not already hold a valid one.
        if (!db.isValid())
            db = platform::Database::open(ctx().PATH_ACCOUNT, QString::fromLatin1(QuilletContext::CONN_ACCOUNT));
        AccountSchema::create(db);
        cAccMitt acc;
        acc.setAccountConnection(db);
        const qint64 id = acc.NewRecord();
        acc.SaveRecord(id, QStringLiteral("Vendite"), QStringLiteral("vendite@example.org"), true,
                       QStringLiteral("127.0.0.1"), 25, false, {}, {}, 0);
        // TestState is set directly, as the spam window's listing depends on it: state 1 is listed
        // and state 2 is not.
        platform::Database::exec(db, QStringLiteral("UPDATE AC01_ACCOUNT SET TestState = ? WHERE ID = ?"),
                                 {testState, id});
    }

    std::unique_ptr<frmCheckSpam> spamWindow()
    {
        // The window saves the current message for the check through the editor's own method, and
        // is parented to the editor window.
        auto w = std::make_unique<frmCheckSpam>(
            [this](const QString& path) { return window->SalvaMessaggioPerCheckSpam(path); }, window);
        w->show();
        return w;
    }

    QString hangingChecker()
    {
        const QString script = scratch(QStringLiteral("bin/hang.sh"));
        // A checker that sleeps for 30 seconds, far beyond the timeouts the tests give, so only a
        // timeout can end it.
        writeBytes(script, QByteArrayLiteral("#!/bin/sh\nsleep 30\n"));
        // Owner-execute is needed for the script to be run as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    static bool controlsUsable(frmCheckSpam& w)
    {
        // True only when the run has ended and the controls are enabled again, which shows the
        // window is back to idle.
        return w.cmdAvviaTest->isEnabled() && w.cmbAccount->isEnabled() && w.txtEmailDestinatario->isEnabled() &&
               w.chkContatore->isEnabled() && !w.running();
    }
};

} // namespace

TEST_F(EditorTools, SpamTestOfATemplateScoredBySpamAssassin)
{
    // The real checker is needed for this test, so it is skipped when spamassassin is not found.
    if (QStandardPaths::findExecutable(QStringLiteral("spamassassin")).isEmpty())
        GTEST_SKIP() << "spamassassin is not installed (scripts/install-deps.sh)";
    addAccount(1);
    ASSERT_TRUE(
        window->files().openTemplate(ctx().APP_PATH + QStringLiteral("Template/Professional/Modello004/004.HTML")));
    ASSERT_TRUE(waitLoad());
    DialogAnswerer dialogs;
    auto w = spamWindow();
    ASSERT_EQ(w->cmbAccount->count(), 1);
    // Each account is listed as "name [address]".
    EXPECT_EQ(w->cmbAccount->currentText(), QStringLiteral("Vendite [vendite@example.org]"));
    // The click runs the whole test before returning, so the results are checked right after it.
    w->cmdAvviaTest_Click();
    EXPECT_TRUE(dialogs.others.isEmpty()) << dialogs.others.join(u'\n').toStdString();
    const QString log = w->txtLog->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Spam Status.....: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Spam Required...: ")));
    // The score reads "score / required", each with two decimals, e.g. "2.30 / 5.00" or "-1.10 /
    // 5.00".
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d / \\d+\\.\\d\\d$")).match(w->lblScore->text()).hasMatch())
        << w->lblScore->text().toStdString();
    EXPECT_TRUE(w->report().statusFound);
    // Exactly one of the spam and no-spam pictures is shown, and the zero picture is hidden.
    EXPECT_NE(w->picSiSpam->isVisible(), w->PicNoSpam->isVisible());
    EXPECT_FALSE(w->picZeroSpam->isVisible());
    EXPECT_EQ(w->PRG->value(), 100);
    EXPECT_TRUE(controlsUsable(*w));
    // The files of the run stay in the folder.
    for (const char* f : {"tmp.pmz", "in.eml", "out.eml"})
        EXPECT_TRUE(QFileInfo::exists(w->CartellaSpam + QLatin1String(f))) << f;
    // shownWindowFaults lists problems of the named child controls of the shown window over the
    // editor; the same call is repeated only to print that list on failure.
    EXPECT_TRUE(testsupport::shownWindowFaults(w.get(),
                                               {QStringLiteral("cmbAccount"), QStringLiteral("txtEmailDestinatario"),
                                                QStringLiteral("cmdAvviaTest"), QStringLiteral("picPrgSpam"),
                                                QStringLiteral("lblScore"), QStringLiteral("txtLog"),
                                                QStringLiteral("PRG"), QStringLiteral("chkContatore")},
                                               {window})
                    .isEmpty())
        << testsupport::shownWindowFaults(w.get(),
                                          {QStringLiteral("cmbAccount"), QStringLiteral("txtEmailDestinatario"),
                                           QStringLiteral("cmdAvviaTest"), QStringLiteral("picPrgSpam"),
                                           QStringLiteral("lblScore"), QStringLiteral("txtLog"), QStringLiteral("PRG"),
                                           QStringLiteral("chkContatore")},
                                          {window})
               .join(u'\n')
               .toStdString();
}

TEST_F(EditorTools, AHangingCheckerIsStoppedAndTheWindowRecovers)
{
    addAccount(1);
    DialogAnswerer dialogs;
    auto w = spamWindow();
    // Program, no arguments and a timeout of 800 ms, well under the script's 30-second sleep.
    w->setCommand(SpamCheck::Command{hangingChecker(), {}, 800});
    w->cmdAvviaTest_Click();
    ASSERT_EQ(dialogs.others.size(), 1);
    // The timeout message, formatted with 0 as its argument.
    EXPECT_TRUE(dialogs.others.at(0).contains(bVAR::spamMsgTempoScaduto.arg(0))) << dialogs.others.at(0).toStdString();
    EXPECT_TRUE(controlsUsable(*w));
    // The progress bar stops at 90, not 100, and the score falls back to zero.
    EXPECT_EQ(w->PRG->value(), 90);
    EXPECT_TRUE(w->picZeroSpam->isVisible());
    EXPECT_EQ(w->lblScore->text(), QStringLiteral("0.00 / 10.00"));

    // A second run works the same way: nothing was left stuck.
    w->cmdAvviaTest_Click();
    // The second run gives a second message and again leaves the controls usable.
    EXPECT_EQ(dialogs.others.size(), 2);
    EXPECT_TRUE(controlsUsable(*w));
}

TEST_F(EditorTools, CheckerFailuresAreToldAndTheControlsComeBack)
{
    addAccount(1);
    DialogAnswerer dialogs;
    auto w = spamWindow();
    // A checker that does not exist.
    w->setCommand(SpamCheck::Command{scratch(QStringLiteral("bin/none")), {}, 5000});
    // A program that does not exist cannot start, and the window says so.
    w->cmdAvviaTest_Click();
    ASSERT_EQ(dialogs.others.size(), 1);
    EXPECT_TRUE(dialogs.others.at(0).contains(bVAR::spamMsgCheckerNonAvviato));
    EXPECT_TRUE(controlsUsable(*w));
    // A checker that answers without a score.
    const QString cat = scratch(QStringLiteral("bin/echo.sh"));
    writeBytes(cat, QByteArrayLiteral("#!/bin/sh\ncat\n"));
    QFile::setPermissions(cat, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    w->setCommand(SpamCheck::Command{cat, {}, 5000});
    w->cmdAvviaTest_Click();
    ASSERT_EQ(dialogs.others.size(), 2);
    EXPECT_TRUE(dialogs.others.at(1).contains(bVAR::spamMsgNessunPunteggio));
    EXPECT_TRUE(controlsUsable(*w));
    EXPECT_TRUE(w->picZeroSpam->isVisible());
    // The counter without a tracking server: nothing is composed.
    w->chkContatore->setChecked(true);
    // With the counter checked and no tracking server, the run stops before in.eml is written.
    w->cmdAvviaTest_Click();
    ASSERT_EQ(dialogs.others.size(), 3);
    EXPECT_TRUE(dialogs.others.at(2).contains(bVAR::spamMsgNoContatore));
    EXPECT_FALSE(QFileInfo::exists(w->CartellaSpam + QStringLiteral("in.eml")));
    EXPECT_TRUE(controlsUsable(*w));
}

TEST_F(EditorTools, WithoutATestedAccountTheTestDoesNotStart)
{
    // State 2 keeps the account out of the list.
    addAccount(2); // its connection test failed
    DialogAnswerer dialogs;
    auto w = spamWindow();
    EXPECT_EQ(w->cmbAccount->count(), 0);
    w->cmdAvviaTest_Click();
    ASSERT_EQ(dialogs.others.size(), 1);
    // With no account listed, a notice is shown and no message is written for the test.
    EXPECT_TRUE(dialogs.others.at(0).contains(bVAR::spamMsgAvviso));
    EXPECT_FALSE(QFileInfo::exists(w->CartellaSpam + QStringLiteral("tmp.pmz")));
    EXPECT_TRUE(w->cmdAvviaTest->isEnabled());
}

TEST_F(EditorTools, SpamCommandShowsTheWindowOverTheEditor)
{
    bool shown = false;
    // A zero-delay timer runs only once the modal dialog's event loop spins; it checks the dialog
    // over the editor and closes it so the command returns.
    QTimer::singleShot(0, window, [&] {
        auto* d = qobject_cast<frmCheckSpam*>(QApplication::activeModalWidget());
        shown = d && d->isVisible() && d->parentWidget() == window;
        if (d)
            d->close();
    });
    window->Dks_CommandClick(QStringLiteral("cmdCheckSpam"));
    EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------- picture to page

TEST_F(EditorTools, PictureBecomesThePageOfTheMessage)
{
    // The name holds a space and an accented letter.
    const QString picture = scratch(QStringLiteral("pictures/progetto grafico è.png"));
    writePng(picture, 1300, 520, qRgb(30, 120, 200));
    // A modified message makes the editor ask first; answering No discards the changes.
    modify();
    DialogAnswerer dialogs;
    dialogs.saveAnswer = MessageCodes::ButtonNo;
    bool converted = false;
    // Runs inside the import dialog's modal loop; the dialog is rejected when conversion fails so
    // the command can return.
    QTimer::singleShot(0, window, [&] {
        auto* d = window->findChild<frmImpDaImg*>();
        ASSERT_TRUE(d);
        EXPECT_TRUE(testsupport::shownWindowFaults(d,
                                                   {QStringLiteral("txtFile"), QStringLiteral("cmdFile"),
                                                    QStringLiteral("txtMaxWidth"), QStringLiteral("UpDw1"),
                                                    QStringLiteral("txtAltSez"), QStringLiteral("UpDw2"),
                                                    QStringLiteral("cmdImportImg")},
                                                   {window})
                        .isEmpty())
            << testsupport::shownWindowFaults(d,
                                              {QStringLiteral("txtFile"), QStringLiteral("cmdFile"),
                                               QStringLiteral("txtMaxWidth"), QStringLiteral("UpDw1"),
                                               QStringLiteral("txtAltSez"), QStringLiteral("UpDw2"),
                                               QStringLiteral("cmdImportImg")},
                                              {window})
                   .join(u'\n')
                   .toStdString();
        d->txtFile->setText(picture);
        // cmdImportImg_Click returns true when the picture became the page.
        converted = d->cmdImportImg_Click();
        if (!converted)
            d->reject();
    });
    window->Dks_CommandClick(QStringLiteral("cmdImpDaImg"));
    ASSERT_TRUE(converted);
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(dialogs.questions, 1); // the modified message was asked about first
    EXPECT_EQ(ctx().ORIGINE_PAGINA, QuilletContext::FromImageImport);
    // Three slices whose heights 100, 100 and 60 sum to 260, half of the 520-pixel source height.
    EXPECT_EQ(js(QStringLiteral("document.querySelectorAll('img.imgCrop').length")).toInt(), 3);
    EXPECT_EQ(js(QStringLiteral("Array.from(document.querySelectorAll('img.imgCrop')).map(function(i){return "
                                "i.naturalHeight;}).join(',')"))
                  .toString(),
              QStringLiteral("100,100,60"));
    EXPECT_TRUE(picturesShown());
    const QString html = body();
    // The earlier modified body is gone: the new page replaced it.
    EXPECT_FALSE(html.contains(QStringLiteral("changed")));
    // The slices now belong to the message's own work folder.
    for (int j = 1; j <= 3; ++j)
        EXPECT_TRUE(QFileInfo::exists(ctx().CARTELLA_LAVORO + QStringLiteral("imgCrop%1.png").arg(j)));
    // The new page is unsaved, so the editor marks the message as needing a save.
    EXPECT_TRUE(window->DaSalvare());
}

TEST_F(EditorTools, UnusablePictureIsToldAndTheMessageStays)
{
    const QString picture = scratch(QStringLiteral("pictures/rotto.jpg"));
    // Bytes that begin like a JPEG but hold no picture.
    writeBytes(picture, QByteArrayLiteral("\xFF\xD8\xFF\xE0 not really a jpeg"));
    modify();
    DialogAnswerer dialogs;
    // Built directly with a work-folder provider and a callback that always returns true, so no
    // question is asked.
    frmImpDaImg d([] { return scratch(QStringLiteral("Elaboration/x/")); }, [](const QString&) { return true; },
                  window);
    d.txtFile->setText(picture);
    EXPECT_FALSE(d.cmdImportImg_Click());
    ASSERT_EQ(dialogs.others.size(), 1);
    // Either the not-readable or the not-supported message is accepted.
    EXPECT_TRUE(dialogs.others.at(0).contains(bVAR::imgNonLeggibile) ||
                dialogs.others.at(0).contains(bVAR::imgNonSupportata))
        << dialogs.others.at(0).toStdString();
    // The failed import leaves the modified message as it was and asks no save question.
    EXPECT_TRUE(body().contains(QStringLiteral("changed")));
    EXPECT_EQ(dialogs.questions, 0);

    d.txtFile->setText(scratch(QStringLiteral("pictures/none.png")));
    EXPECT_FALSE(d.cmdImportImg_Click());
    ASSERT_EQ(dialogs.others.size(), 2);
    // A nonexistent file gives a message of its own.
    EXPECT_TRUE(dialogs.others.at(1).startsWith(QStringLiteral("File Image|Change file please.")));
}

TEST(ImageImportFields, WidthAndSectionKeepTheirLeastValues)
{
    // Empty callbacks are enough, as no import is run here.
    frmImpDaImg d({}, {});
    struct
    {
        const char* typed;
        const char* width;
        const char* section;
    } const cases[] = {{"8", "400", "100"},   {"650", "650", "650"}, {"400", "400", "400"},
                       {"abc", "400", "100"}, {"401", "401", "401"}, {"99", "400", "100"}};
    for (const auto& c : cases) {
        d.txtMaxWidth->setText(QString::fromLatin1(c.typed));
        d.txtAltSez->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(d.txtMaxWidth->text(), QString::fromLatin1(c.width)) << c.typed;
        EXPECT_EQ(d.txtAltSez->text(), QString::fromLatin1(c.section)) << c.typed;
    }
    d.txtMaxWidth->setText(QStringLiteral("450"));
    // Stepping from 450 by -50 reaches 400; a second step stays at 400, the least width.
    d.stepWidth(-50);
    EXPECT_EQ(d.txtMaxWidth->text(), QStringLiteral("400"));
    d.stepWidth(-50);
    EXPECT_EQ(d.txtMaxWidth->text(), QStringLiteral("400"));
    d.stepWidth(50);
    EXPECT_EQ(d.txtMaxWidth->text(), QStringLiteral("450"));
    d.txtAltSez->setText(QStringLiteral("150"));
    // The section steps 150 → 100 and then stays at 100.
    d.stepSection(-50);
    d.stepSection(-50);
    EXPECT_EQ(d.txtAltSez->text(), QStringLiteral("100"));
}

// ---------------------------------------------------------------- social links

TEST(SocialIcons, EveryDesignSizeAndNetworkIsDrawnOnce)
{
    const QString folder = scratch(QStringLiteral("Icone Social/"));
    // Nine networks × 20 designs × 4 sizes × 2 formats = 1440 files written; a second call writes
    // none, as all exist.
    EXPECT_EQ(SocialIconArt::provision(folder), 9 * 20 * 4 * 2);
    EXPECT_EQ(SocialIconArt::provision(folder), 0);
    const QImage jpg(folder + QStringLiteral("07_32x32_vimeo.jpg"));
    const QImage png(folder + QStringLiteral("20_16x16_myspace.png"));
    EXPECT_EQ(jpg.size(), QSize(32, 32));
    EXPECT_EQ(png.size(), QSize(16, 16));
    // PNG icons keep an alpha channel.
    EXPECT_TRUE(png.hasAlphaChannel());
    // Two designs differ.
    EXPECT_NE(QImage(folder + QStringLiteral("01_64x64_facebook.png")),
              QImage(folder + QStringLiteral("06_64x64_facebook.png")));
}

TEST(SocialLinksFile, NamesAndTheAddressesFile)
{
    // Names are design (two digits), size, network word and extension: design 7, network 7 gives
    // "07_32x32_vimeo.png".
    EXPECT_EQ(SocialLinks::iconName(7, QStringLiteral("32x32"), 7, QStringLiteral("png")),
              QStringLiteral("07_32x32_vimeo.png"));
    EXPECT_EQ(SocialLinks::withSize(QStringLiteral("03_64x64_google.jpg"), QStringLiteral("16x16")),
              QStringLiteral("03_16x16_google.jpg"));
    // The network index comes from the word in the name; an unknown word gives -1.
    EXPECT_EQ(SocialLinks::networkOf(QStringLiteral("12_48x48_linkedin.jpg")), 3);
    EXPECT_EQ(SocialLinks::networkOf(QStringLiteral("12_48x48_other.jpg")), -1);
    // In href, & becomes &amp; and " becomes &quot;; the icon path is used as given, space
    // included.
    EXPECT_EQ(SocialLinks::linkHtml(QStringLiteral("https://x.org/a?b=1&c=\"2\""), QStringLiteral("/d/Icone Social/"),
                                    QStringLiteral("01_16x16_twitter.png")),
              QStringLiteral("<a href=\"https://x.org/a?b=1&amp;c=&quot;2&quot;\"><img src=\"/d/Icone "
                             "Social/01_16x16_twitter.png\" border=\"0\" /></a>"));

    const QString file = scratch(QStringLiteral("Social.dll"));
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << (i == 4 ? QString() : QStringLiteral("https://example.org/p%1 è").arg(i));
    ASSERT_TRUE(SocialLinks::write(file, nine));
    const QByteArray raw = readBytes(file);
    // The file is written as UTF-16 little-endian with a byte-order mark, each of the nine lines
    // ending in CR LF.
    EXPECT_TRUE(raw.startsWith("\xFF\xFE"));
    EXPECT_EQ(raw.count(QByteArray("\r\0\n\0", 4)), 9);
    bool complete = false;
    EXPECT_EQ(SocialLinks::read(file, &complete), nine);
    EXPECT_TRUE(complete);
    ASSERT_TRUE(platform::TextFile::writeLines(file, {QStringLiteral("a"), QStringLiteral("b")}));
    // A shorter file still reads its lines, but complete reports that not all nine were there.
    EXPECT_EQ(SocialLinks::read(file, &complete), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(complete);
}

TEST_F(EditorTools, SocialLinkOfEveryNetwork)
{
    // Icons are drawn into the application's social folder before the form loads them.
    SocialIconArt::provision(ctx().APP_SOCIAL);
    auto* social = window->findChild<frmSocial*>();
    ASSERT_TRUE(social);
    social->InitializeForm();
    social->show();
    EXPECT_TRUE(testsupport::shownWindowFaults(social,
                                               {QStringLiteral("TB"), QStringLiteral("txtSocial(0)"),
                                                QStringLiteral("cmdIcon(0)"), QStringLiteral("cmdIcon(19)"),
                                                QStringLiteral("tbPreview"), QStringLiteral("cmbSize"),
                                                QStringLiteral("cmdInsertLink")},
                                               {window})
                    .isEmpty())
        << testsupport::shownWindowFaults(social,
                                          {QStringLiteral("TB"), QStringLiteral("txtSocial(0)"),
                                           QStringLiteral("cmdIcon(0)"), QStringLiteral("cmdIcon(19)"),
                                           QStringLiteral("tbPreview"), QStringLiteral("cmbSize"),
                                           QStringLiteral("cmdInsertLink")},
                                          {window})
               .join(u'\n')
               .toStdString();
    EXPECT_FALSE(social->cmdIcon.at(0)->icon().isNull());
    // The button draws the picture of its file, not an empty icon.
    const QImage picture(ctx().APP_SOCIAL + social->cmdIcon.at(0)->property("Tag").toString());
    ASSERT_FALSE(picture.isNull());
    const QImage drawn = social->cmdIcon.at(0)->icon().pixmap(picture.size()).toImage();
    EXPECT_EQ(drawn.size(), picture.size());
    // Centre pixels are compared in one format, so the icon really shows that file.
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32).pixel(picture.width() / 2, picture.height() / 2),
              picture.convertToFormat(QImage::Format_RGB32).pixel(picture.width() / 2, picture.height() / 2));
    const auto& nets = SocialLinks::networks();
    for (int i = 0; i < nets.size(); ++i) {
        social->show();
        social->txtSocial.at(i)->setText(QStringLiteral("https://example.org/%1").arg(nets.at(i).word));
        social->TB->setCurrentIndex(i);
        // Button index is network × 20 + design - 1; i × 20 + 4 picks design 5 of network i, whose
        // link uses the 64x64 PNG.
        social->cmdIcon_Click(i * 20 + 4);
        // Another tab in front when OK is pressed: the link still goes to the icon's network.
        social->TB->setCurrentIndex((i + 1) % nets.size());
        social->cmdInsertLink_Click();
        // Inserting the link hides the window; the next loop turn shows it again.
        EXPECT_FALSE(social->isVisible());
        const QString last =
            js(QStringLiteral("(function(){var a=document.querySelectorAll('a');var l=a[a.length-1];"
                              "return l.getAttribute('href')+'|'+l.querySelector('img').getAttribute('src');})()"))
                .toString();
        EXPECT_EQ(last, QStringLiteral("https://example.org/%1|%2")
                            .arg(nets.at(i).word, ctx().APP_SOCIAL + SocialLinks::iconName(5, QStringLiteral("64x64"),
                                                                                           i, QStringLiteral("png"))))
            << nets.at(i).word.toStdString();
    }
    EXPECT_TRUE(window->DaSalvare());
    // One link with its image per network: nine in all.
    EXPECT_EQ(js(QStringLiteral("document.querySelectorAll('a img').length")).toInt(), 9);
    // The addresses were kept.
    const QStringList saved = SocialLinks::read(ctx().PATH_FILEIMP + QStringLiteral("Social.dll"));
    ASSERT_EQ(saved.size(), 9);
    EXPECT_EQ(saved.at(8), QStringLiteral("https://example.org/myspace"));
}

TEST_F(EditorTools, SocialSizesAndMissingIcons)
{
    SocialIconArt::provision(ctx().APP_SOCIAL);
    auto* social = window->findChild<frmSocial*>();
    social->InitializeForm();
    DialogAnswerer dialogs;
    // A size chosen before any pick changes nothing.
    social->cmbSize->setCurrentIndex(0);
    // With no icon picked, changing the size sets no preview.
    social->cmbSize_Click();
    EXPECT_EQ(social->previewName(), QString());
    social->cmdIcon_Click(21); // Twitter, design 2, at 16x16
    EXPECT_EQ(social->previewName(), QStringLiteral("02_16x16_twitter.jpg"));
    social->cmbSize->setCurrentIndex(2);
    // Combo index 2 is 48x48: the picked design and network are kept and only the size changes.
    social->cmbSize_Click();
    EXPECT_EQ(social->previewName(), QStringLiteral("02_48x48_twitter.jpg"));
    EXPECT_TRUE(dialogs.others.isEmpty());

    // One picture gone: told, and the preview keeps the last one.
    QFile::remove(ctx().APP_SOCIAL + QStringLiteral("03_48x48_twitter.jpg"));
    // Picking design 3 at 48x48 fails because its file was removed: one message names it, and the
    // preview and network stay those of the last pick.
    social->cmdIcon_Click(22);
    ASSERT_EQ(dialogs.others.size(), 1);
    EXPECT_TRUE(dialogs.others.at(0).contains(QStringLiteral("03_48x48_twitter.jpg")));
    EXPECT_EQ(social->previewName(), QStringLiteral("02_48x48_twitter.jpg"));
    EXPECT_EQ(social->pickedNetwork(), 1);

    // A button whose 64x64 picture is missing stays without one; the others load.
    QFile::remove(ctx().APP_SOCIAL + QStringLiteral("05_64x64_flickr.jpg"));
    // Reloading the buttons after removing a 64x64 file: that button alone is left without an
    // icon.
    social->InitializeForm();
    EXPECT_TRUE(social->cmdIcon.at(104)->icon().isNull());
    EXPECT_FALSE(social->cmdIcon.at(105)->icon().isNull());
}

TEST_F(EditorTools, ShortAddressesFileKeepsTheOtherFields)
{
    ASSERT_TRUE(platform::TextFile::writeLines(
        ctx().PATH_FILEIMP + QStringLiteral("Social.dll"),
        {QStringLiteral("https://fb.example/me"), QString(), QStringLiteral("https://g.example/me")}));
    // The form reads the addresses file when it is built; the third argument is left empty.
    frmSocial social(ctx().APP_SOCIAL, ctx().PATH_FILEIMP, {});
    EXPECT_EQ(social.txtSocial.at(0)->text(), QStringLiteral("https://fb.example/me"));
    EXPECT_EQ(social.txtSocial.at(1)->text(), QString());
    EXPECT_EQ(social.txtSocial.at(2)->text(), QStringLiteral("https://g.example/me"));
    // Fields past the file's three lines take the network's home page, as field 3 shows.
    EXPECT_EQ(social.txtSocial.at(3)->text(), SocialLinks::networks().at(3).homePage);
}
