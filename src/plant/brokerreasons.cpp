#include "plant/brokerreasons.h"

#include "plant/planttexts.h"

#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <mqtt_protocol.h>

namespace uac {

QString connectRefusal(int reasonCode)
{
    switch (reasonCode) {
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
    case CONNACK_REFUSED_BAD_USERNAME_PASSWORD:
        return planttexts::wrongPassword;
    case MQTT_RC_NOT_AUTHORIZED:
    case CONNACK_REFUSED_NOT_AUTHORIZED:
        return planttexts::notAuthorised;
    default:
        return QString::fromUtf8(mosquitto_reason_string(reasonCode));
    }
}

QString lossReason(int error)
{
    switch (error) {
    case MOSQ_ERR_ERRNO:
        return planttexts::connectionLost.arg(QString::fromLocal8Bit(std::strerror(errno)));
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
        return planttexts::tlsFailed;
    case MOSQ_ERR_KEEPALIVE:
        return planttexts::noAnswer;
    default:
        return planttexts::connectionLost.arg(QString::fromUtf8(mosquitto_strerror(error)));
    }
}

QString publishRefusal(int reasonCode)
{
    return planttexts::publishRefused.arg(QString::fromUtf8(mosquitto_reason_string(reasonCode)));
}

} // namespace uac
