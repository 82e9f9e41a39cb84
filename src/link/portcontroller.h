#pragma once

#include <QObject>
#include <QString>

namespace uac {

// The one serial port of the program: opens a port by its COM name, sends and hands over
// received text (one character per byte), and tells when data has arrived. The window talks
// to the device only through this interface, so a fake can stand in for it in tests.
class PortController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens `name` ("COM1" to "COM99") with a settings text such as "115200,n,8,1".
    // Throws std::runtime_error carrying the system's description of the failure.
    virtual void openport(const QString &name, const QString &settings) = 0;
    // Closes the open port; does nothing when none is open. Never throws.
    virtual void closeport() = 0;
    // Sends the text as it is. Throws std::runtime_error when it cannot be sent.
    virtual void writetext(const QString &text) = 0;
    // Everything received since the previous call, in order; empty when nothing came.
    virtual QString inputtext() = 0;
    // Takes in what the system holds for the open port now, and nothing that comes after,
    // without waiting; the next inputtext() hands it over.
    virtual void readPending() = 0;
    // 1 while a port is open, 0 otherwise.
    virtual int portstatus() const = 0;
    // What the name stands for on this machine (a device path), for the operator to see.
    virtual QString portDescription(const QString &name) const = 0;

signals:
    // Raised from the message loop, never from inside a read, so it may run nested in any
    // yield of the program.
    void dataarrived();
    // The open port went away (device unplugged, read failure); it has been closed.
    void portlost(const QString &reason);
};

} // namespace uac
