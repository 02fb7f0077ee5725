/*
 * Shows the programs' modal message dialogs through TaskDialog, with one process-wide state
 * holding the optional MessageHost, the key of the latest question and the latest error. Each Show
 * function builds a new dialog owned by a DialogHandle, fills it and passes it to run(). run()
 * applies the host's icon, common button captions and button handler, then calls showModal.
 * Without a host, the owner falls back to the active window, names fall back to the application
 * name, and no button handler is set, so clicks only close the dialog.
 */
#include "common/ui/bMessage.h"

#include "common/ApplicationError.h"
#include "common/MessageCodes.h"
#include "common/ui/ApplicationErrorBox.h"
#include "common/ui/MessageHost.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/WidgetSetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

namespace {

struct MessageState
{
    // Not owned here; it stays set until setHost replaces it, and nullptr means no host.
    MessageHost* host = nullptr;
    QString pendingKey;
    ErrorMessageInfo lastError;
};

MessageState& state()
{
    // A function-local static is built on first use, so any Show call from any file finds the
    // state ready.
    static MessageState s;
    return s;
}

QWidget* mainWindow()
{
    if (MessageHost* h = state().host)
        if (QWidget* w = h->mainWindow())
            return w;
    // Without a host or a host window, the active window is used; this may be nullptr, and then
    // the dialog has no parent.
    return QApplication::activeWindow();
}

QString projectName()
{
    if (MessageHost* h = state().host)
        return h->projectName();
    return QCoreApplication::applicationName();
}

QString applicationTitle()
{
    if (MessageHost* h = state().host)
        return h->applicationTitle();
    return QCoreApplication::applicationName();
}

// A dialog of one call, deleted when the call ends unless its owner took it
// along while it waited.
struct DialogHandle
{
    explicit DialogHandle(QWidget* owner) : dialog(new TaskDialog(owner)) {}
    // The QPointer is null if the dialog was already destroyed with its owner while it waited, and
    // deleting null does nothing.
    ~DialogHandle() { delete dialog.data(); }
    DialogHandle(const DialogHandle&) = delete;
    DialogHandle& operator=(const DialogHandle&) = delete;
    QPointer<TaskDialog> dialog;
};

// One dialog per call: a message shown from inside another dialog's handler
// (an error while an action runs) gets a dialog of its own.
int run(TaskDialog& dialog)
{
    if (MessageHost* h = state().host) {
        dialog.setProgramIcon(h->programIcon());
        for (int id : {int(TaskDialog::OkButton), int(TaskDialog::YesButton), int(TaskDialog::NoButton)}) {
            const QString caption = h->commonButtonCaption(id);
            // An empty caption from the host keeps TaskDialog's built-in caption for that button.
            if (!caption.isEmpty())
                dialog.setCommonButtonCaption(id, caption);
        }
        // The host is looked up again at click time instead of being captured, so the host that is
        // current when the button is clicked is the one asked.
        dialog.setButtonHandler([](TaskDialog& d, int id) {
            if (MessageHost* current = state().host)
                current->buttonClicked(d, id);
        });
    }
    return dialog.showModal();
}

} // namespace

namespace bMessage {

void setHost(MessageHost* h)
{
    state().host = h;
}

MessageHost* host()
{
    return state().host;
}

int ShowMessage(const QString& title, const QString& mainInstruction, const QString& content, const QString& footer,
                int mainIcon, int footerIcon, QWidget* owner)
{
    DialogHandle handle(owner ? owner : mainWindow());
    TaskDialog& dialog = *handle.dialog;
    if (MessageHost* h = state().host)
        dialog.setProgramIcon(h->programIcon());
    dialog.setWindowTitle(title);
    dialog.setMainInstruction(mainInstruction);
    dialog.setContent(content);
    dialog.setMainIcon(mainIcon);
    // With no footer text, the footer icon is forced to none as well, so the caller's footer icon
    // never shows beside an empty footer.
    if (!footer.isEmpty()) {
        dialog.setFooterIcon(footerIcon);
        dialog.setFooter(footer);
    } else {
        dialog.setFooterIcon(MessageCodes::IconNone);
        dialog.setFooter(QString());
    }
    dialog.setCommonButtons(TaskDialog::OkButton);
    dialog.setHyperlinksEnabled(true);
    return run(dialog);
}

int ShowMessageYesNo(const QString& actionKey, const QString& title, const QString& mainInstruction,
                     const QString& content, const QString& footer, int mainIcon, int footerIcon)
{
    // Written before the dialog opens, so AZIONE_DA_CONFERMARE already answers this key while the
    // host's handler runs; it is kept after the dialog closes until the next question.
    state().pendingKey = actionKey;
    DialogHandle handle(mainWindow());
    TaskDialog& dialog = *handle.dialog;
    dialog.setActionKey(actionKey);
    dialog.setWindowTitle(title);
    dialog.setMainInstruction(mainInstruction);
    dialog.setContent(content);
    dialog.setFooter(footer);
    dialog.setMainIcon(mainIcon);
    dialog.setFooterIcon(footerIcon);
    dialog.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    dialog.setHyperlinksEnabled(true);
    return run(dialog);
}

int ShowError(const QString& module, const QString& routine, qint64 line, qint64 number, const QString& text)
{
    // Every pushed wait cursor is removed, so the error dialog is not shown under a busy cursor.
    widgetsetup::restoreCursor();
    const ErrorMessageInfo info = ErrorMessageInfo::make(module, routine, line, number, text);
    // Stored before the dialog is shown, so lastError() answers this error inside the handler of
    // the report button.
    state().lastError = info;
    DialogHandle handle(mainWindow());
    TaskDialog& dialog = *handle.dialog;
    dialog.setWindowTitle(QStringLiteral("Error"));
    dialog.setMainInstruction(QStringLiteral("Application error"));
    dialog.setFooter(QStringLiteral("Postmire"));
    // The host's application title replaces the built-in footer text.
    if (MessageHost* h = state().host)
        dialog.setFooter(h->applicationTitle());
    dialog.setMainIcon(MessageCodes::IconError);
    dialog.setFooterIcon(MessageCodes::IconProgram);
    dialog.addCustomButton(MessageCodes::ButtonReport, QStringLiteral("Send Error to Postmire"));
    dialog.setCommonButtons(TaskDialog::OkButton);
    dialog.setHyperlinksEnabled(true);
    dialog.setErrorInfo(info);
    dialog.setContent(info.content(projectName()));
    return run(dialog);
}

void ShowApplicationError(const QString& routine, qint64 line, const QString& description, QWidget* owner)
{
    ApplicationErrorBox::show(ApplicationError{routine, int(line), description}, applicationTitle(),
                              owner ? owner : mainWindow());
}

QString AZIONE_DA_CONFERMARE()
{
    return state().pendingKey;
}

ErrorMessageInfo lastError()
{
    return state().lastError;
}

} // namespace bMessage
