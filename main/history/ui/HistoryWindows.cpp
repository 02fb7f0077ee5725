/*
 * Creates the history and details windows once under the main window and wires their openers. Each
 * accessor reads a function-local QPointer, so callers get the same window, or null once it has
 * been destroyed.
 */
#include "main/history/ui/HistoryWindows.h"

#include "main/history/ui/frmHistory.h"
#include "main/history/ui/frmInviaFailed.h"
#include "main/listwindow/ui/frmMain.h"
#include "main/send/ui/frmInvia.h"

#include <QPointer>

namespace {

QPointer<frmHistory>& historyWindow()
{
    static QPointer<frmHistory> w;
    return w;
}

QPointer<frmInviaFailed>& detailsWindow()
{
    static QPointer<frmInviaFailed> w;
    return w;
}

} // namespace

namespace HistoryWindows {

frmHistory* history()
{
    return historyWindow();
}

frmInviaFailed* details()
{
    return detailsWindow();
}

void install(frmMain& main)
{
    auto* details = new frmInviaFailed(&main);
    auto* history = new frmHistory(&main);
    detailsWindow() = details;
    historyWindow() = history;
    QPointer<frmMain> owner(&main);
    // The guarded owner makes the opener do nothing once the main window is gone.
    details->setBlockListOpener([owner] {
        if (owner)
            owner->Dks_CommandClick(QStringLiteral("cmdBlockList"));
    });
    history->setDetailsOpener([details](qint64 id, QWidget* over) { details->showMailing(id, over); });
    main.registerCommand(QStringLiteral("cmdHistory"), [history] {
        // AggiornaGrilia is set before showHistory() on every cmdHistory call.
        history->AggiornaGrilia = true;
        history->showHistory();
    });
    QPointer<frmInviaFailed> shown(details);
    // The send window reaches the details window only through the guarded pointer; once it is null
    // the call does nothing.
    frmInvia::setDetailsOpener([shown](qint64 id, QWidget* sendWindow) {
        if (shown)
            shown->showMailing(id, sendWindow);
    });
}

} // namespace HistoryWindows
