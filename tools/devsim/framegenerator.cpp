#include "framegenerator.h"

#include <QtGlobal>

namespace uac::devsim {

namespace {

// The ADC reading follows the current: 100 counts per microamp, clipped to 16 bits.
constexpr double countsPerMicroamp = 100.0;
constexpr int maxGarbageBytes = 8;
constexpr int orphanCrOneIn = 4;

} // namespace

FrameGenerator::FrameGenerator(
    const QByteArray &address, double current, double spread, quint32 seed)
    : m_address(address)
    , m_current(current)
    , m_spread(spread)
    , m_random(seed)
{ }

FrameGenerator::Frame FrameGenerator::next()
{
    const double offset = (m_random.generateDouble() * 2.0 - 1.0) * m_spread;
    return frame(m_address, m_current + offset);
}

FrameGenerator::Frame FrameGenerator::frame(const QByteArray &address, double microamps)
{
    const int reading = qBound(0, qRound(microamps * countsPerMicroamp), 0xffff);
    const QByteArray hex = QByteArray::number(reading, 16).toUpper().rightJustified(4, '0');
    const QByteArray current = QByteArray::number(microamps, 'f', 3);
    Frame f;
    f.bytes = '!' + address + "10," + hex + ',' + current + '\r';
    f.logLine = "0x" + hex + ',' + current;
    return f;
}

QByteArray FrameGenerator::garbage()
{
    const int size = 1 + int(m_random.bounded(maxGarbageBytes));
    QByteArray bytes;
    bytes.reserve(size + 1);
    while (bytes.size() < size) {
        const char c = char(m_random.bounded(256));
        if (c != '!' && c != '\r')
            bytes.append(c);
    }
    if (m_random.bounded(orphanCrOneIn) == 0)
        bytes.insert(qsizetype(m_random.bounded(size + 1)), '\r');
    return bytes;
}

} // namespace uac::devsim
