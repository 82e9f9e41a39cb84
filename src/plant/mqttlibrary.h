#pragma once

namespace uac {

// libmosquitto's set-up for the whole process: made once, in main() or a test's or a
// benchmark's, before the first connection, and kept until the last one is gone.
class MqttLibrary
{
public:
    MqttLibrary();
    ~MqttLibrary();
    MqttLibrary(const MqttLibrary &) = delete;
    MqttLibrary &operator=(const MqttLibrary &) = delete;

private:
    // Whether it was set up, and so is to be taken down. Should it fail (its TLS library),
    // every connection fails and says why.
    bool m_ready = false;
};

} // namespace uac
