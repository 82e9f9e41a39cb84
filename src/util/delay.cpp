#include "util/delay.h"

#include "util/yield.h"

#include <QEventLoop>
#include <QTimer>

namespace uac {

void delay(int hundredths)
{
    if (hundredths == 0)
        return;
    yieldOnce();
    if (hundredths < 0)
        return;
    // A local event loop sleeps until the time is up instead of spinning, and Qt's timers run
    // on a monotonic clock.
    QEventLoop loop;
    QTimer::singleShot(hundredths * 10, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace uac
