#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Textvane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Textvane"));
    window.resize(720, 502);
    window.show();
    return app.exec();
}
