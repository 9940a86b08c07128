// The least a Qt Widgets program does to show a window: the baseline of the
// start-up benchmark, of the program's window size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(641, 441);
    window.show();
    return QApplication::exec();
}
