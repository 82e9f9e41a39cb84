#include "plant/mqttlibrary.h"

#include <mosquitto.h>

namespace uac {

MqttLibrary::MqttLibrary()
    : m_ready(mosquitto_lib_init() == MOSQ_ERR_SUCCESS)
{ }

MqttLibrary::~MqttLibrary()
{
    if (m_ready)
        mosquitto_lib_cleanup();
}

} // namespace uac
