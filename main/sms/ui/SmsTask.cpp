#include "main/sms/ui/SmsTask.h"

#include "common/ui/MessageHost.h"
#include "common/ui/TaskDialog.h"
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

int show(QWidget* owner, const Spec& spec)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    TaskDialog dialog(owner);
    dialog.reset();
    dialog.setWindowTitle(spec.title);
    dialog.setMainInstruction(spec.instruction);
    dialog.setContent(spec.content);
    if (MessageHost* h = bMessage::host())
        dialog.setProgramIcon(h->programIcon());
    dialog.setMainIcon(spec.icon);
    dialog.setFooter(spec.footer);
    dialog.setFooterIcon(6);
    dialog.setHyperlinksEnabled(true);
    dialog.setCommonButtons(spec.buttons == YesNo ? (TaskDialog::YesButton | TaskDialog::NoButton)
                                                  : TaskDialog::OkButton);
    if (runner())
        return runner()(dialog);
    return dialog.showModal();
}

} // namespace SmsTask
