/*
 * Builds the Qt application and returns the exit code of LedgeronMain::Main.
 */
#include "accounts/ui/LedgeronMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return LedgeronMain::Main(app);
}
