#include "app/startwindows.h"

#include "app/apptexts.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/monitor/monitoraccess.h"

#include <QScreen>
#include <cstdio>

namespace uac {

void showWindows(MainWindow &window, const CommandLine &options)
{
    if (!options.port.isEmpty() && !window.choosePort(options.port)) {
        const QString notListed = apptexts::portNotListed.arg(options.port);
        window.setStatus(notListed);
        std::fprintf(stderr, "uacurrent: %s\n", qPrintable(notListed));
    }
    // Alone, the window stands in the middle of the screen; with the monitor, the two stand
    // there side by side.
    if (options.monitor)
        window.move(window.monitor().pairedMainPosition());
    else
        window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    if (options.monitor)
        window.monitor().open();
}

} // namespace uac
