/*
 * Checks the bMessage dialogs ShowMessage, ShowMessageYesNo, ShowError and ShowApplicationError.
 * Each test queues a callback with onNextModal and then calls the function; the callback inspects
 * the dialog and presses a button so the call returns. A FakeHost installed through
 * bMessage::setHost supplies the main window, icon and titles and records every button press with
 * the dialog's action key and error details; the fixture removes it again in TearDown, and tests
 * without the fixture set the host to null themselves.
 */
#include "common/MessageCodes.h"
#include "common/ui/MessageHost.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "tests/common/ModalDriver.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::onNextModal;

// One recorded press: button id, the dialog's action key and its error details, read at the moment
// of the press.
struct Click
{
    int id;
    QString actionKey;
    ErrorMessageInfo error;
};

class FakeHost : public MessageHost
{
public:
    // Returns the fixture's window, so a dialog shown without an owner can be checked to be
    // parented to it.
    QWidget* mainWindow() const override { return window; }
    QIcon programIcon() const override
    {
        QPixmap pixmap(48, 48);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    }
    QString applicationTitle() const override { return QStringLiteral("Postmire"); }
    QString projectName() const override { return QStringLiteral("Postmire"); }
    // Records the press first and only then runs onClick, so when onClick opens a nested question
    // the outer press is already at index 0.
    void buttonClicked(TaskDialog& dialog, int id) override
    {
        clicks.append({id, dialog.actionKey(), dialog.errorInfo()});
        if (onClick)
            onClick(dialog, id);
    }

    QWidget* window = nullptr;
    QList<Click> clicks;
    std::function<void(TaskDialog&, int)> onClick;
};

class MessageDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // host.window points at mainWindow, which is declared before host and so outlives it.
        host.window = &mainWindow;
        bMessage::setHost(&host);
    }
    // Clearing the host keeps bMessage from holding a pointer to this fixture's host after the
    // fixture is destroyed.
    void TearDown() override { bMessage::setHost(nullptr); }

    QWidget mainWindow;
    FakeHost host;
};

} // namespace

TEST_F(MessageDialogs, ShowMessageWithoutFooterShowsNoFooterIcon)
{
    TaskDialog* seen = nullptr;
    int footerIcon = -1;
    bool footerPicture = true;
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        seen = &d;
        footerIcon = d.footerIcon();
        footerPicture = d.hasFooterIconPicture();
        EXPECT_EQ(d.parentWidget(), &mainWindow);
        EXPECT_EQ(d.buttonIds(), QList<int>{MessageCodes::ButtonOk});
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Esito"));
        d.clickButton(MessageCodes::ButtonOk);
    });
    // With an empty footer text the footer icon 6 is dropped: footerIcon reads 0 and no picture is
    // shown.
    EXPECT_EQ(bMessage::ShowMessage(QStringLiteral("Esito"), QStringLiteral("Esito"), QStringLiteral("Fatto"),
                                    QString(), 3, 6),
              MessageCodes::ButtonOk);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(footerIcon, 0);
    EXPECT_FALSE(footerPicture);
}

TEST_F(MessageDialogs, ShowMessageIsOwnedByTheGivenWindow)
{
    QWidget splash;
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        EXPECT_EQ(d.parentWidget(), &splash);
        EXPECT_EQ(d.footerIcon(), 6);
        EXPECT_TRUE(d.hasFooterIconPicture());
        d.clickButton(MessageCodes::ButtonOk);
    });
    // A non-empty footer keeps icon 6, and the window passed last becomes the dialog's parent
    // instead of the host's main window.
    bMessage::ShowMessage(QStringLiteral("t"), QStringLiteral("i"), QStringLiteral("c"), QStringLiteral("Postmire"), 1,
                          6, &splash);
}

TEST_F(MessageDialogs, QuestionWithEmptyFooterKeepsItsFooterIcon)
{
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        EXPECT_EQ(d.footerIcon(), 6);
        EXPECT_EQ(d.buttonIds(), (QList<int>{MessageCodes::ButtonYes, MessageCodes::ButtonNo}));
        d.clickButton(MessageCodes::ButtonNo);
    });
    // Unlike ShowMessage, the yes/no question keeps footer icon 6 with an empty footer; the answer
    // is both returned and passed to the host.
    EXPECT_EQ(bMessage::ShowMessageYesNo(QStringLiteral("GRUPPI_SvuotaCestino"), QStringLiteral("Svuota"),
                                         QStringLiteral("Attenzione"), QStringLiteral("Sicuro?"), QString(), 1, 6),
              MessageCodes::ButtonNo);
    ASSERT_EQ(host.clicks.size(), 1);
    EXPECT_EQ(host.clicks[0].id, MessageCodes::ButtonNo);
    // AZIONE_DA_CONFERMARE gives back the action key of the question just asked.
    EXPECT_EQ(bMessage::AZIONE_DA_CONFERMARE(), QStringLiteral("GRUPPI_SvuotaCestino"));
}

TEST_F(MessageDialogs, AnswerReachesTheHandlerWithItsOwnDialogsKeyEvenWhenANestedQuestionIntervenes)
{
    // The handler of the first question asks a second one; the answer to the
    // first must still carry the first key.
    host.onClick = [&](TaskDialog& d, int id) {
        // Only a Yes to the outer question opens the nested one, answered No, so exactly two
        // presses are recorded, outer first.
        if (d.actionKey() == QStringLiteral("GRIGLIA_SvuotaCartella") && id == MessageCodes::ButtonYes) {
            onNextModal<TaskDialog>([](TaskDialog& nested) { nested.clickButton(MessageCodes::ButtonNo); });
            bMessage::ShowMessageYesNo(QStringLiteral("HISTORY_DelAll"), QStringLiteral("t"), QStringLiteral("i"),
                                       QStringLiteral("c"), QStringLiteral("Postmire"), 1, 6);
        }
    };
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonYes); });
    bMessage::ShowMessageYesNo(QStringLiteral("GRIGLIA_SvuotaCartella"), QStringLiteral("t"), QStringLiteral("i"),
                               QStringLiteral("c"), QStringLiteral("Postmire"), 1, 6);
    ASSERT_EQ(host.clicks.size(), 2);
    EXPECT_EQ(host.clicks[0].actionKey, QStringLiteral("GRIGLIA_SvuotaCartella"));
    EXPECT_EQ(host.clicks[0].id, MessageCodes::ButtonYes);
    EXPECT_EQ(host.clicks[1].actionKey, QStringLiteral("HISTORY_DelAll"));
    EXPECT_EQ(host.clicks[1].id, MessageCodes::ButtonNo);
}

TEST_F(MessageDialogs, ErrorDialogShowsTheErrorLinesAndCarriesTheErrorToTheReportButton)
{
    QString content;
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        content = d.content();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(d.mainInstruction(), QStringLiteral("Application error"));
        EXPECT_EQ(d.footer(), QStringLiteral("Postmire"));
        EXPECT_EQ(d.mainIcon(), MessageCodes::IconError);
        EXPECT_EQ(d.buttonIds(), (QList<int>{MessageCodes::ButtonReport, MessageCodes::ButtonOk}));
        d.button(MessageCodes::ButtonReport)->click();
    });
    // ShowError builds its text from error number, description, project, module, routine and line,
    // in that order with blank lines between groups, and returns the button pressed, here Report.
    EXPECT_EQ(bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("EseguiRicerca()"), 120, -13,
                                  QStringLiteral("Type mismatch")),
              MessageCodes::ButtonReport);
    EXPECT_EQ(content, QStringLiteral("Error: [-13] Type mismatch\r\n\r\nProject: Postmire\r\nModule: frmMain\r\n"
                                      "Routine: EseguiRicerca()\r\n\r\nLine: 120"));
    ASSERT_EQ(host.clicks.size(), 1);
    // Number and line reach the host as strings, and lastError keeps the same details after the
    // dialog closes.
    EXPECT_EQ(host.clicks[0].error.ErrNumber, QStringLiteral("-13"));
    EXPECT_EQ(host.clicks[0].error.ErrLine, QStringLiteral("120"));
    EXPECT_EQ(bMessage::lastError().ErrRoutine, QStringLiteral("EseguiRicerca()"));
}

TEST_F(MessageDialogs, ErrorWithEmptyTextEndsTheFirstLineAfterTheBracket)
{
    QString content;
    onNextModal<TaskDialog>([&](TaskDialog& d) {
        content = d.content();
        d.clickButton(MessageCodes::ButtonOk);
    });
    bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("x()"), 1, 5, QString());
    // An empty description still leaves the blank after the bracket before the line break.
    EXPECT_TRUE(content.startsWith(QStringLiteral("Error: [5] \r\n\r\nProject:")));
}

TEST_F(MessageDialogs, ApplicationErrorBoxNamesAppRoutineLineAndDescription)
{
    QString text;
    QString title;
    // ShowApplicationError uses a plain QMessageBox rather than a TaskDialog.
    onNextModal<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        box.accept();
    });
    bMessage::ShowApplicationError(QStringLiteral("frmMessage.TSK_ButtonClicked()"), 3, QStringLiteral("locked"));
    EXPECT_EQ(title, QStringLiteral("Attention, application error"));
    EXPECT_EQ(text, QStringLiteral("App: Postmire\r\n\r\nRoutine: frmMessage.TSK_ButtonClicked()\r\n\r\nLine: "
                                   "3\r\n\r\nDescription: locked"));
}

TEST(MessageDialogsWithoutHost, StillShowAndReturnTheAnswer)
{
    bMessage::setHost(nullptr);
    // With no host set, the dialog still shows and returns the button pressed.
    onNextModal<TaskDialog>([](TaskDialog& d) { d.clickButton(MessageCodes::ButtonYes); });
    EXPECT_EQ(bMessage::ShowMessageYesNo(QStringLiteral("ApriMailing"), QStringLiteral("t"), QStringLiteral("i"),
                                         QStringLiteral("c"), QStringLiteral("f"), 1, 6),
              MessageCodes::ButtonYes);
}

TEST(MessageDialogsOwner, AnOwnerThatGoesWhileTheDialogWaitsTakesItAlong)
{
    bMessage::setHost(nullptr);
    auto* owner = new QWidget;
    // Deleting the owner while the dialog is open destroys the dialog with it, as it is the
    // owner's child, and the call returns ButtonNone rather than a button id.
    testsupport::onNextModal<TaskDialog>([owner](TaskDialog&) { delete owner; });
    EXPECT_EQ(
        bMessage::ShowMessage(QStringLiteral("t"), QStringLiteral("i"), QStringLiteral("c"), QString(), 3, 0, owner),
        MessageCodes::ButtonNone);
}
