#include "main/frame/ui/PostmireMain.h"

#include <QApplication>

#if __has_include("main/listwindow/ui/frmMain.h")
#include "main/listwindow/ui/frmMain.h"
using MainWindowClass = frmMain;
#else
#include "main/frame/ui/frmShell.h"
using MainWindowClass = frmShell;
#endif

#if __has_include("main/groups/ui/frmGruppi.h")
#include "main/groups/ui/frmDest.h"
#include "main/groups/ui/frmGruppi.h"
#define POSTMIRE_HAS_GROUPS 1
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PostmireMain::MainWindow window;
    window.create = [] {
        auto* w = new MainWindowClass();
#ifdef POSTMIRE_HAS_GROUPS
        // The two panes dock themselves into the main window.
        new frmGruppi(w);
        new frmDest(w);
#endif
        return w;
    };
    window.load = [](QMainWindow* w) {
        auto* m = static_cast<MainWindowClass*>(w);
        m->Form_Load();
#ifdef POSTMIRE_HAS_GROUPS
        if (auto* groups = m->template findChild<frmGruppi*>(QStringLiteral("frmGruppi")))
            groups->Form_Load();
#endif
    };
    return PostmireMain::Main(app, window);
}
