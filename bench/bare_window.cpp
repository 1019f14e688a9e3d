// The yardstick for the start-up benchmark: the least a Qt Widgets program does to
// put a main window on the screen, built in the same tree and build type as Lumvane.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(720, 473);
    window.show();
    return app.exec();
}
