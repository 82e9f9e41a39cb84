#pragma once

#include <QString>

namespace uac {

// What libmosquitto's and the broker's codes mean, in the words the monitor shows.

// The broker refused the connection with MQTT reason code `reasonCode`.
QString connectRefusal(int reasonCode);
// The connection failed or was lost with libmosquitto's error `error` (errno as it is now for
// a system error).
QString lossReason(int error);
// The broker acknowledged a message without taking it, for MQTT reason code `reasonCode`.
QString publishRefusal(int reasonCode);

} // namespace uac
