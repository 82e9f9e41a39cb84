#pragma once

#include "link/portcontroller.h"
#include "link/portopenerror.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace uac::test {

// A scripted port control: records every call in `calls`, opens the ports named in
// `available`, fails the others, and hands over whatever a test puts into `incoming`.
class FakePortController : public PortController
{
public:
    QStringList calls;
    QSet<QString> available;
    QSet<QString> unreadableStatus; // portstatus() throws while one of these is open
    QByteArray written;
    QString incoming;
    QString openName;
    std::function<void(const QString &name)> onOpen;
    QMap<QString, PortOpenError::Cause> refused; // ports that are there but will not open
    QString writeRefusal; // while set, writetext() throws it: the port takes no text

    void openport(const QString &name, const QString &settings) override
    {
        calls << QStringLiteral("open %1 %2").arg(name, settings);
        if (onOpen)
            onOpen(name);
        if (refused.contains(name))
            throw PortOpenError(refused.value(name), name + QStringLiteral(": refused"),
                portDescription(name),
                DeviceOwnership { QStringLiteral("root"), QStringLiteral("dialout"), 20, 0660 });
        if (!available.contains(name))
            throw std::runtime_error((name + QStringLiteral(": no such port")).toStdString());
        openName = name;
    }
    void closeport() override
    {
        calls << QStringLiteral("close");
        openName.clear();
    }
    void writetext(const QString &text) override
    {
        if (openName.isEmpty())
            throw std::runtime_error("no port is open");
        if (!writeRefusal.isEmpty())
            throw std::runtime_error(writeRefusal.toStdString());
        written += text.toLatin1();
    }
    QString inputtext() override
    {
        QString text = incoming;
        incoming.clear();
        return text;
    }
    // Whatever the device sent is in `incoming` from the moment it is delivered.
    void readPending() override { }
    int portstatus() const override
    {
        if (unreadableStatus.contains(openName))
            throw std::runtime_error("status unreadable");
        return openName.isEmpty() ? 0 : 1;
    }
    QString portDescription(const QString &name) const override
    {
        return QStringLiteral("/dev/fake/") + name;
    }

    // `text` arrives from the device: it is handed over as the real control does, at the next
    // inputtext() after dataarrived().
    void deliver(const QString &text)
    {
        incoming = text;
        emit dataarrived();
    }

    // The calls that opened a port, e.g. "open COM3 9600,n,8,1".
    QStringList opens() const { return calls.filter(QStringLiteral("open ")); }
};

} // namespace uac::test
