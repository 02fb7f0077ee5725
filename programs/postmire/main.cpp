#include "main/frame/ui/PostmireMain.h"
#include "main/groups/ui/frmDest.h"
#include "main/groups/ui/frmGruppi.h"
#include "main/listwindow/ui/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The groups pane and the recipient editor dock themselves while the
    // main window loads; the tree then opens the root folder.
    frmMain::setPaneBuilder([](frmMain& w) {
        auto* groups = new frmGruppi(&w);
        new frmDest(&w);
        groups->Form_Load();
    });
    PostmireMain::MainWindow window;
    window.create = [] { return new frmMain(); };
    window.load = [](QMainWindow* w) { static_cast<frmMain*>(w)->Form_Load(); };
    return PostmireMain::Main(app, window);
}
