#pragma once

#include "link/deviceaccess.h"

#include <QString>
#include <stdexcept>

namespace uac {

// A port that exists but could not be opened, and why, so the operator can be told the remedy.
class PortOpenError : public std::runtime_error
{
public:
    enum class Cause {
        Unusable, // anything else: the description says what
        NoPermission, // the user may not open the device
        InUse, // another program holds it
    };

    PortOpenError(Cause cause, const QString &description, const QString &device,
        const DeviceOwnership &owner = {})
        : std::runtime_error(description.toStdString())
        , m_cause(cause)
        , m_device(device)
        , m_owner(owner)
    { }

    Cause cause() const { return m_cause; }
    QString device() const { return m_device; }
    // Who owns the device and with which mode: what the remedy for no permission depends on.
    DeviceOwnership owner() const { return m_owner; }

private:
    Cause m_cause;
    QString m_device;
    DeviceOwnership m_owner;
};

} // namespace uac
