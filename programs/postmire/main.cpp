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
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
#if __has_include("main/groups/ui/frmGruppi.h")
    // The groups pane and the recipient editor dock themselves while the
    // main window loads; the tree then opens the root folder.
    frmMain::setPaneBuilder([](frmMain& w) {
        auto* groups = new frmGruppi(&w);
        new frmDest(&w);
        groups->Form_Load();
    });
#endif
    PostmireMain::MainWindow window;
    window.create = [] { return new MainWindowClass(); };
    window.load = [](QMainWindow* w) { static_cast<MainWindowClass*>(w)->Form_Load(); };
    return PostmireMain::Main(app, window);
}
