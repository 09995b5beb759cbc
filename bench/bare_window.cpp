// The least a Qt Widgets program does to show a window: the yardstick for Kinovra's start-up
// time and idle memory.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(572, 476);
    window.show();
    return QApplication::exec();
}
