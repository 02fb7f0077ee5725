#include "main/frame/ui/PostmireMain.h"

#include <QApplication>

#if __has_include("main/listwindow/ui/frmMain.h")
#include "main/listwindow/ui/frmMain.h"
using MainWindowClass = frmMain;
#else
#include "main/frame/ui/frmShell.h"
using MainWindowClass = frmShell;
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PostmireMain::MainWindow window;
    window.create = [] { return new MainWindowClass(); };
    window.load = [](QMainWindow* w) { static_cast<MainWindowClass*>(w)->Form_Load(); };
    return PostmireMain::Main(app, window);
}
