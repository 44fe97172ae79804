#include "app/mainwindow.h"
#include "platform/large_buffers.h"

#include <QApplication>

int main(int argc, char** argv)
{
    returnLargeBuffersToSystem();
    QApplication app(argc, argv);
    int result = 0;
    {
        MainWindow window;
        window.show();
        result = app.exec();
    }
    return result;
}
