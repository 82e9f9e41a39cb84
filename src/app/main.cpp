#include "app/commandline.h"
#include "app/dialogs/alert.h"
#include "app/mainwindow.h"
#include "app/startwindows.h"
#include "link/serialportcontroller.h"
#include "util/messages.h"

#include <uacurrent_version.h>

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("uacurrent"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(uac::versionString));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto parsed = uac::parseCommandLine(arguments);
    if (const int *status = std::get_if<int>(&parsed))
        return *status;
    const uac::CommandLine &options = std::get<uac::CommandLine>(parsed);

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("uacurrent"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/uacurrent-48.png"));
    icon.addFile(QStringLiteral(":/icons/uacurrent-256.png"));
    QApplication::setWindowIcon(icon);
    uac::setBeepHandler([] { QApplication::beep(); });

    uac::MainWindow window(std::make_unique<uac::SerialPortController>());
    uac::installAlertDialog(&window);
    window.load();
    uac::showWindows(window, options);
    return app.exec();
}
