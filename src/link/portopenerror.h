#pragma once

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
        const QString &group = QString())
        : std::runtime_error(description.toStdString())
        , m_cause(cause)
        , m_device(device)
        , m_group(group)
    { }

    Cause cause() const { return m_cause; }
    QString device() const { return m_device; }
    // The group that owns the device: the one to join for permission.
    QString group() const { return m_group; }

private:
    Cause m_cause;
    QString m_device;
    QString m_group;
};

} // namespace uac
