#pragma once

#include <QString>

#include <functional>

class QWidget;
class TaskDialog;

// The task dialog an SMS window asks and tells through: owned by the
// window, the program's icon in the footer, links opened on the desktop.
namespace SmsTask {

enum Buttons { Ok, YesNo };

struct TaskText
{
    QString title;
    QString instruction;
    QString content;
    int icon = 3; // message icon code: 1 warning, 2 error, 3 information, 5 question
    QString footer = QStringLiteral("Postmire");
    Buttons buttons = Ok;
};

// Shows the dialog modally; the identifier of the button that closed it
// (TaskDialog::YesButton for Yes), 0 when closed otherwise.
int show(QWidget* owner, const TaskText& task);
inline bool ask(QWidget* owner, TaskText task)
{
    task.buttons = YesNo;
    return show(owner, task) == 2;
}

// Tests answer the dialogs instead of a person: the runner gets each
// dialog ready to show and returns the button pressed.
using Runner = std::function<int(TaskDialog& dialog)>;
void setRunner(Runner runner);

} // namespace SmsTask
