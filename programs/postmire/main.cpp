#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Postmire"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Postmire"));
    window.resize(720, 502);
    window.show();
    return app.exec();
}
