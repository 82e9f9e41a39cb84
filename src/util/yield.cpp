/*
 * Delivers posted events first, then makes one pass of event processing.
 */
#include "util/yield.h"

#include <QCoreApplication>

namespace uac {

void yieldOnce()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace uac
