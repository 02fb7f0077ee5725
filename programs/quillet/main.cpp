/*
 * Prepares the process before the QApplication exists, then returns QuilletMain::Main's exit code.
 */
#include "editor/ui/QuilletMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QuilletMain::prepareProcess();
    QApplication app(argc, argv);
    return QuilletMain::Main(app);
}
