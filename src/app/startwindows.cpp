#include "app/startwindows.h"

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/monitor/monitoraccess.h"

#include <QScreen>
#include <cstdio>

namespace uac {

void showWindows(MainWindow &window, const CommandLine &options)
{
    if (!options.port.isEmpty() && !window.choosePort(options.port))
        std::fprintf(stderr, "uacurrent: %s is not in the port list\n", qPrintable(options.port));
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    if (options.monitor)
        window.monitor().open();
}

} // namespace uac
