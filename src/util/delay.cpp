#include "util/delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace uac {

void delay(int hundredths)
{
    if (hundredths == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    const qint64 waitMs = qint64(hundredths) * 10;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() <= waitMs);
}

} // namespace uac
