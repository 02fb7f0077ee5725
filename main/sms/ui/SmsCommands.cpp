/*
 * Wires the main window's SMS commands to four windows, each created once with the program's SMS
 * services and kept in a function-local QPointer. Before the first creation the history database
 * is brought up to date. On a database error the message is shown and the window is not made.
 */
#include "main/sms/ui/SmsCommands.h"

#include "main/frame/PostmireContext.h"
#include "main/listwindow/ui/frmMain.h"
#include "main/sms/SmsSchema.h"
#include "main/sms/SmsTexts.h"
#include "main/sms/ui/SmsTask.h"
#include "main/sms/ui/SmsWindowServices.h"
#include "main/sms/ui/frmAccountSMS.h"
#include "main/sms/ui/frmAuthPC.h"
#include "main/sms/ui/frmInviaSMS.h"
#include "main/sms/ui/frmSmsHistory.h"
#include "platform/Database.h"

#include <QPointer>

namespace SmsCommands {

namespace {

// The services over the connections open now; the history file gets the
// columns an earlier file lacks.
bool services(frmMain& window, SmsWindowServices* out)
{
    *out = SmsWindowServices::program();
    // Runs only when a window is about to be made; later openings of a kept window skip it.
    try {
        SmsSchema::createHistory(out->history);
    } catch (const platform::DatabaseError& e) {
        SmsTask::show(&window,
                      {QStringLiteral("SMS"), QStringLiteral("SMS"), SmsTexts::text("DatabaseError").arg(e.text()), 2});
        return false;
    }
    return true;
}

// A QPointer turns null if the window is deleted, so the next command builds a new one. before()
// runs on every opening, so the send window reads the current selection count each time, not only
// at creation. exec() shows the window modally.
template <class Window>
void open(frmMain& window, QPointer<Window>& kept, const std::function<void(Window&)>& before = {})
{
    if (!kept) {
        SmsWindowServices s;
        if (!services(window, &s))
            return;
        kept = new Window(s, &window);
    }
    if (before)
        before(*kept);
    kept->exec();
}

} // namespace

void install(frmMain& window)
{
    // These outlive each call of install and are shared by every command registered on any window.
    static QPointer<frmAccountSMS> accounts;
    static QPointer<frmInviaSMS> send;
    static QPointer<frmSmsHistory> history;
    static QPointer<frmAuthPC> auth;
    frmMain* w = &window;
    window.registerCommand(QStringLiteral("cmdSmsAccount"), [w] { open(*w, accounts); });
    window.registerCommand(QStringLiteral("cmdSmsSend"), [w] {
        open<frmInviaSMS>(*w, send, [](frmInviaSMS& f) {
            f.TotDestinatari = static_cast<double>(PostmireContext::instance().TOT_SEL);
        });
    });
    window.registerCommand(QStringLiteral("cmdSmsHistory"), [w] { open(*w, history); });
    window.registerCommand(QStringLiteral("cmdPcAuth"), [w] { open(*w, auth); });
}

} // namespace SmsCommands
