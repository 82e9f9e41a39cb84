#include "controlchannel.h"

#include "escapes.h"
#include "simulateddevice.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace uac::devsim {

namespace {

constexpr int maxFramesPerCommand = 1000000;
constexpr double maxRate = 1000000.0;

bool readCount(const QByteArray &text, int *count)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > maxFramesPerCommand)
        return false;
    *count = value;
    return true;
}

bool readSwitch(const QByteArray &text, bool *on)
{
    if (text != "on" && text != "off")
        return false;
    *on = text == "on";
    return true;
}

} // namespace

void printLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ControlChannel::ControlChannel(SimulatedDevice *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
{
    connect(m_device, &SimulatedDevice::drained, this, &ControlChannel::onDrained);
}

void ControlChannel::start()
{
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ControlChannel::readInput);
}

void ControlChannel::readInput()
{
    // One read per notification: it cannot block, and standard input stays in blocking mode
    // for whoever shares it.
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        m_notifier->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    m_input.append(buffer, n);
    qsizetype end;
    while ((end = m_input.indexOf('\n')) >= 0) {
        QByteArray line = m_input.left(end);
        m_input.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        for (const QByteArray &answer : execute(line))
            printLine(answer);
    }
}

void ControlChannel::onDrained()
{
    for (; m_drainWaiters > 0; --m_drainWaiters)
        printLine("drained");
}

QList<QByteArray> ControlChannel::execute(const QByteArray &line)
{
    const qsizetype space = line.indexOf(' ');
    const QByteArray word = space < 0 ? line : line.left(space);
    const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
    const QByteArray ok = "ok";
    const QByteArray notConnected = "error not connected";
    int count = 0;
    bool on = false;

    if (word == "frames" || word == "burst") {
        if (!readCount(argument, &count))
            return { "error expected a count from 0 to 1000000" };
        if (!m_device->isConnected())
            return { notConnected };
        if (word == "frames")
            m_device->sendFrames(count);
        else
            m_device->sendBurst(count);
        return { ok };
    }
    if (word == "send") {
        const std::optional<QByteArray> bytes = unescapeBytes(argument);
        if (!bytes)
            return { "error bad escape (use \\r \\n \\\\ \\xHH)" };
        if (!m_device->isConnected())
            return { notConnected };
        m_device->sendRaw(*bytes);
        return { ok };
    }
    if (word == "rate") {
        bool valid = false;
        const double rate = argument.toDouble(&valid);
        if (!valid || !(rate >= 0.0 && rate <= maxRate))
            return { "error expected a rate from 0 to 1000000" };
        m_device->setRate(rate);
        return { ok };
    }
    if (word == "wrong-echo" || word == "garbage" || word == "split") {
        if (!readSwitch(argument, &on))
            return { "error expected on or off" };
        if (word == "wrong-echo")
            m_device->setWrongEcho(on);
        else if (word == "garbage")
            m_device->setGarbage(on);
        else
            m_device->setSplit(on);
        return { ok };
    }
    if (word == "hangup") {
        if (!m_device->isConnected())
            return { notConnected };
        m_device->hangup(); // answered by the "hangup COMn" announcement
        return {};
    }
    if (word == "reconnect") {
        if (!m_device->reconnect()) // answered by the "ready" announcement
            return { "error " + m_device->errorString().toLocal8Bit() };
        return {};
    }
    if (word == "stats") {
        return { "sent " + QByteArray::number(m_device->framesSent()) + " received "
            + QByteArray::number(m_device->received().size()) };
    }
    if (word == "line") {
        if (!m_device->isConnected())
            return { notConnected };
        return { "line " + m_device->lineSettings() };
    }
    if (word == "rx")
        return { "rx " + escapeBytes(m_device->received()) };
    if (word == "wait-drained") {
        if (m_device->isDrained())
            return { "drained" };
        ++m_drainWaiters;
        return {};
    }
    if (word == "quit") {
        QCoreApplication::quit();
        return { ok };
    }
    if (word.isEmpty())
        return { "error empty command" };
    return { "error unknown command '" + escapeBytes(word) + "'" };
}

} // namespace uac::devsim
