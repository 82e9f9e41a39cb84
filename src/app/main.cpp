#include "app/dialogs/alert.h"
#include "app/mainwindow.h"
#include "link/serialportcontroller.h"
#include "util/messages.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("uacurrent"));

    uac::setBeepHandler([] { QApplication::beep(); });
    uac::MainWindow window(std::make_unique<uac::SerialPortController>());
    uac::installAlertDialog(&window);
    window.load();
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
