#include "smssender/ui/TextvaneMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A run started by a scheduled task may have no display: the window
    // then lives off screen and the run goes on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return TextvaneMain::Main(app);
}
