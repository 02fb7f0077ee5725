/*
 * Fills a TaskDialog from a TaskText and shows it, with Yes and No buttons for YesNo and OK alone
 * otherwise, adding the program icon only when bMessage has a host. A runner set through setRunner
 * replaces the modal loop and is kept in a function-local static, so it applies to every later
 * dialog until it is replaced.
 */
#include "main/sms/ui/SmsTask.h"

#include "common/ui/MessageHost.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"

#include <QApplication>

namespace SmsTask {

namespace {

Runner& runner()
{
    static Runner r;
    return r;
}

} // namespace

void setRunner(Runner r)
{
    runner() = std::move(r);
}

int show(QWidget* owner, const TaskText& task)
{
    widgetsetup::restoreCursor();
    TaskDialog dialog(owner);
    dialog.reset();
    dialog.setWindowTitle(task.title);
    dialog.setMainInstruction(task.instruction);
    dialog.setContent(task.content);
    if (MessageHost* h = bMessage::host())
        dialog.setProgramIcon(h->programIcon());
    dialog.setMainIcon(task.icon);
    dialog.setFooter(task.footer);
    dialog.setFooterIcon(6);
    dialog.setHyperlinksEnabled(true);
    dialog.setCommonButtons(task.buttons == YesNo ? (TaskDialog::YesButton | TaskDialog::NoButton)
                                                  : TaskDialog::OkButton);
    // An empty runner, which is the default, falls through to the real modal dialog.
    if (runner())
        return runner()(dialog);
    return dialog.showModal();
}

} // namespace SmsTask
