#pragma once

#include <QByteArray>
#include <QRandomGenerator>

namespace uac::devsim {

// Makes the device's measurement frames and the line noise between them, reproducibly from a
// seed.
class FrameGenerator
{
public:
    struct Frame
    {
        QByteArray bytes; // "!" address "10," reading "," current CR
        QByteArray logLine; // "0x" reading "," current, as the program logs it
    };

    FrameGenerator(const QByteArray &address, double current, double spread, quint32 seed);

    Frame next();

    // A few random bytes that hold neither "!" nor CR, now and then with one orphan CR.
    QByteArray garbage();

    static Frame frame(const QByteArray &address, double microamps);

private:
    QByteArray m_address;
    double m_current;
    double m_spread;
    QRandomGenerator m_random;
};

} // namespace uac::devsim
