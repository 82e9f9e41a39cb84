#pragma once

#include "commandresponder.h"
#include "devsimoptions.h"
#include "framegenerator.h"
#include "portlink.h"
#include "ptyendpoint.h"
#include "writequeue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

namespace uac::devsim {

// The simulated controller: streams measurements, answers commands, injects faults, and owns
// its pseudo-terminal and the COMn link to it.
class SimulatedDevice : public QObject
{
    Q_OBJECT
public:
    explicit SimulatedDevice(const DevSimOptions &options, QObject *parent = nullptr);
    ~SimulatedDevice() override;

    // Connects the terminal, starts streaming and the timed hangup. False on failure,
    // errorString() saying why.
    bool start();
    // Removes the link and closes the terminal.
    void shutdown();

    bool isConnected() const { return m_pty.isOpen(); }
    QByteArray lineSettings() const { return m_pty.lineSettings(); }
    bool isDrained() const { return m_queue.isEmpty(); }
    qint64 framesSent() const { return m_sent; }
    const QByteArray &received() const { return m_received; }

    void sendFrames(int count);
    void sendBurst(int count);
    void sendRaw(const QByteArray &bytes);
    void setRate(double framesPerSecond);
    void setWrongEcho(bool on) { m_responder.setWrongEcho(on); }
    void setGarbage(bool on) { m_garbage = on; }
    void setSplit(bool on) { m_split = on; }

    void hangup();
    bool reconnect();
    // Why the last start() or reconnect() failed.
    QString errorString() const { return m_errorString; }

signals:
    // "ready COMn /dev/pts/N" and "hangup COMn", for standard output.
    void announced(const QByteArray &line);
    void drained();

private:
    bool connectTerminal();
    QByteArray portName() const;
    void restartSchedule();
    void scheduleStream();
    void streamTick();
    qint64 framesDue() const;
    void enqueueFrames(int count, bool oneWrite);
    void pump();
    void afterGap();
    void onReceived(const QByteArray &bytes);
    void recordSent(const QList<QByteArray> &logLines);

    DevSimOptions m_options;
    PtyEndpoint m_pty;
    PortLink m_link;
    FrameGenerator m_generator;
    CommandResponder m_responder;
    WriteQueue m_queue;
    QFile m_frameLog;

    double m_rate;
    bool m_garbage;
    bool m_split;

    QElapsedTimer m_clock;
    qint64 m_scheduleStartNs = 0;
    qint64 m_scheduledFrames = 0; // streamed since m_scheduleStartNs
    qint64 m_streamed = 0;
    bool m_stalled = false;
    bool m_listened = false; // a program held the port at the last stream tick
    QTimer m_streamTimer;
    QTimer m_gapTimer;
    int m_gapMs = 1;

    qint64 m_sent = 0;
    QByteArray m_received;
    QString m_errorString;
};

} // namespace uac::devsim
