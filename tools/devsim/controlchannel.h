#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace uac::devsim {

class SimulatedDevice;

// Writes one line to standard output at once, so a driver waiting for it sees it.
void printLine(const QByteArray &line);

// The line-based control commands on standard input; each is answered on standard output.
class ControlChannel : public QObject
{
    Q_OBJECT
public:
    explicit ControlChannel(SimulatedDevice *device, QObject *parent = nullptr);

    // Starts reading standard input; closing it ends the program like "quit".
    void start();

    // The answer lines to one command (empty while the answer is still to come).
    QList<QByteArray> execute(const QByteArray &line);

private:
    void readInput();
    void onDrained();

    SimulatedDevice *m_device;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_input;
    int m_drainWaiters = 0;
};

} // namespace uac::devsim
