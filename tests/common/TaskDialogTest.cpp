/*
 * Checks TaskDialog, a message dialog that blocks in showModal and returns the id of the button
 * that closed it. onNextModal acts on the dialog from the event loop once it shows. The button
 * handler runs while the dialog is still visible, and a second click during the handler is
 * ignored. Links in the content go through a replaceable opener, and only web and mail addresses
 * reach it. Content text is escaped, and icon codes pick the pictures.
 */
#include "common/ui/TaskDialog.h"
#include "common/MessageCodes.h"
#include "tests/common/ModalDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testsupport::onNextModal;

// For its lifetime, records every URL sent to the default link opener instead of opening it, and
// reports success. The destructor then sets an empty opener so that later tests do not reach this
// object.
struct OpenedLinks
{
    OpenedLinks()
    {
        TaskDialog::setDefaultLinkOpener([this](QWidget*, const QUrl& url) {
            urls.append(url.toString());
            return true;
        });
    }
    ~OpenedLinks() { TaskDialog::setDefaultLinkOpener({}); }
    QStringList urls;
};

} // namespace

TEST(TaskDialog, HandlerRunsWhileTheDialogIsOpenThenItClosesWithTheId)
{
    TaskDialog dialog;
    dialog.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    bool visibleInHandler = false;
    QList<int> handled;
    dialog.setButtonHandler([&](TaskDialog& d, int id) {
        visibleInHandler = d.isVisible();
        handled.append(id);
    });
    // The driver must be set before showModal, because showModal does not return until the dialog
    // closes.
    onNextModal<TaskDialog>([](TaskDialog& d) { d.button(MessageCodes::ButtonYes)->click(); });
    EXPECT_EQ(dialog.showModal(), MessageCodes::ButtonYes);
    EXPECT_TRUE(visibleInHandler);
    EXPECT_EQ(handled, QList<int>{MessageCodes::ButtonYes});
    EXPECT_FALSE(dialog.isVisible());
}

// reject closes with ButtonNone and never calls the button handler.
TEST(TaskDialog, EscapeClosesWithoutAnyButton)
{
    TaskDialog dialog;
    dialog.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    int calls = 0;
    dialog.setButtonHandler([&](TaskDialog&, int) { ++calls; });
    onNextModal<TaskDialog>([](TaskDialog& d) { d.reject(); });
    EXPECT_EQ(dialog.showModal(), MessageCodes::ButtonNone);
    EXPECT_EQ(calls, 0);
}

// Custom buttons come first in buttonIds, so the report button (999) comes before Ok (1). reset
// clears the buttons and the content and sets the main icon back to 0.
TEST(TaskDialog, CustomButtonsComeBeforeTheCommonOnesWithTheirIds)
{
    TaskDialog dialog;
    dialog.addCustomButton(MessageCodes::ButtonReport, QStringLiteral("Send Error to Postmire"));
    dialog.setCommonButtons(TaskDialog::OkButton);
    EXPECT_EQ(dialog.buttonIds(), (QList<int>{999, 1}));
    ASSERT_NE(dialog.button(999), nullptr);
    EXPECT_EQ(dialog.button(999)->text(), QStringLiteral("Send Error to Postmire"));
    dialog.reset();
    EXPECT_TRUE(dialog.buttonIds().isEmpty());
    EXPECT_TRUE(dialog.content().isEmpty());
    EXPECT_EQ(dialog.mainIcon(), 0);
}

// The handler clicks Yes again while it is running. That click is dropped, so the handler runs
// only once.
TEST(TaskDialog, ASecondClickDuringTheHandlerStartsNothing)
{
    TaskDialog dialog;
    dialog.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    QList<int> handled;
    dialog.setButtonHandler([&](TaskDialog& d, int id) {
        handled.append(id);
        d.clickButton(MessageCodes::ButtonYes);
    });
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonYes); });
    dialog.showModal();
    EXPECT_EQ(handled, QList<int>{MessageCodes::ButtonYes});
}

// Activating an allowed link sends it to the opener and closes the dialog with ButtonOk, which is
// the id the handler receives, even though only Yes and No are shown. The content label is found
// by its object name.
TEST(TaskDialog, ALinkOpensAndClosesTheQuestionAsButtonOne)
{
    OpenedLinks opened;
    TaskDialog dialog;
    dialog.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    dialog.setHyperlinksEnabled(true);
    dialog.setContent(QStringLiteral("Vedi <A HREF=\"https://example.org/guida\">la guida</A>"));
    QList<int> handled;
    dialog.setButtonHandler([&](TaskDialog&, int id) { handled.append(id); });
    onNextModal<TaskDialog>([](TaskDialog& d) {
        auto* content = d.findChild<QLabel*>(QStringLiteral("lblContent"));
        emit content->linkActivated(QStringLiteral("https://example.org/guida"));
    });
    EXPECT_EQ(dialog.showModal(), MessageCodes::ButtonOk);
    EXPECT_EQ(opened.urls, QStringList{QStringLiteral("https://example.org/guida")});
    EXPECT_EQ(handled, QList<int>{MessageCodes::ButtonOk});
}

// A file: address is never sent to the opener, though the dialog still closes.
TEST(TaskDialog, ALinkToAnythingElseIsNotOpened)
{
    OpenedLinks opened;
    TaskDialog dialog;
    dialog.setCommonButtons(TaskDialog::OkButton);
    dialog.setHyperlinksEnabled(true);
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickLink(QStringLiteral("file:///etc/passwd")); });
    dialog.showModal();
    EXPECT_TRUE(opened.urls.isEmpty());
}

// Markup in the content is shown as escaped text even when hyperlinks are enabled.
TEST(TaskDialog, TextsAreShownEscaped)
{
    TaskDialog dialog;
    dialog.setHyperlinksEnabled(true);
    dialog.setContent(QStringLiteral("<img src=x onerror=1> Dell'Acqua"));
    auto* content = dialog.findChild<QLabel*>(QStringLiteral("lblContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->text().contains(QStringLiteral("<img")));
    EXPECT_TRUE(content->text().contains(QStringLiteral("&lt;img")));
}

// Codes 1 to 5 have a main picture, while 0 and 77 have none. With IconProgram, the footer shows
// the program icon, here 48x48, scaled down to 16x16.
TEST(TaskDialog, IconCodesPickTheirPictures)
{
    TaskDialog dialog;
    for (int code : {1, 2, 3, 4, 5}) {
        dialog.setMainIcon(code);
        EXPECT_TRUE(dialog.hasMainIconPicture()) << code;
    }
    dialog.setMainIcon(0);
    EXPECT_FALSE(dialog.hasMainIconPicture());
    dialog.setMainIcon(77);
    EXPECT_FALSE(dialog.hasMainIconPicture());
    QPixmap red(48, 48);
    red.fill(Qt::red);
    dialog.setProgramIcon(QIcon(red));
    dialog.setFooterIcon(MessageCodes::IconProgram);
    EXPECT_TRUE(dialog.hasFooterIconPicture());
    auto* footerIcon = dialog.findChild<QLabel*>(QStringLiteral("picFooterIcon"));
    EXPECT_EQ(footerIcon->pixmap().size(), QSize(16, 16));
}
