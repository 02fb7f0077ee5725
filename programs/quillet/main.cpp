#include "editor/ui/QuilletMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return QuilletMain::Main(app);
}
