#include "simulateddevice.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace uac::devsim {

namespace {

// Streaming pauses while this much waits unwritten (nobody reads the port) and resumes, without
// catching up, once the queue is down to the low mark: memory stays bounded whatever the rate.
constexpr qint64 queueHighWaterBytes = 16 * 1024;
constexpr qint64 queueLowWaterBytes = 4 * 1024;
// Pause after each byte of a split write, doubled up to the maximum while the reader lags.
constexpr int splitGapMs = 1;
constexpr int maxSplitGapMs = 50;
constexpr double nsPerSecond = 1e9;
constexpr double nsPerMs = 1e6;

void warn(const QString &text)
{
    std::fprintf(stderr, "uacurrent-devsim: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

SimulatedDevice::SimulatedDevice(const DevSimOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_link(options.dir, options.port)
    , m_generator(options.address, options.current, options.spread, options.seed)
    , m_responder(options.address, options.limit)
    , m_rate(options.rate)
    , m_garbage(options.garbage)
    , m_split(options.split)
{
    m_responder.setWrongEcho(options.wrongEcho);
    m_clock.start();
    m_streamTimer.setSingleShot(true);
    m_streamTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_streamTimer, &QTimer::timeout, this, &SimulatedDevice::streamTick);
    m_gapTimer.setSingleShot(true);
    m_gapTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_gapTimer, &QTimer::timeout, this, &SimulatedDevice::afterGap);
    connect(&m_pty, &PtyEndpoint::received, this, &SimulatedDevice::onReceived);
    connect(&m_pty, &PtyEndpoint::writable, this, &SimulatedDevice::pump);
    connect(&m_pty, &PtyEndpoint::released, this, &SimulatedDevice::pump);
    connect(&m_pty, &PtyEndpoint::failed, this, [this](const QString &reason) {
        warn(QStringLiteral("terminal failed (%1); hanging up").arg(reason));
        hangup();
    });
}

SimulatedDevice::~SimulatedDevice()
{
    shutdown();
}

bool SimulatedDevice::start()
{
    if (!m_options.frameLog.isEmpty()) {
        m_frameLog.setFileName(m_options.frameLog);
        if (!m_frameLog.open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_errorString = QStringLiteral("cannot open the frame log %1: %2")
                                .arg(m_options.frameLog, m_frameLog.errorString());
            return false;
        }
    }
    if (!connectTerminal())
        return false;
    if (m_options.hangupAfter >= 0.0) {
        QTimer::singleShot(qRound64(m_options.hangupAfter * 1000.0), this, [this] {
            hangup();
            if (m_options.reconnectAfter < 0.0)
                return;
            QTimer::singleShot(qRound64(m_options.reconnectAfter * 1000.0), this, [this] {
                if (!isConnected() && !connectTerminal())
                    warn(m_errorString);
            });
        });
    }
    return true;
}

void SimulatedDevice::shutdown()
{
    m_streamTimer.stop();
    m_gapTimer.stop();
    m_link.remove();
    m_pty.close();
    if (m_frameLog.isOpen())
        m_frameLog.close();
}

QByteArray SimulatedDevice::portName() const
{
    return m_options.port.toLatin1();
}

bool SimulatedDevice::connectTerminal()
{
    if (!m_pty.open()) {
        m_errorString = m_pty.errorString();
        return false;
    }
    if (!m_link.install(m_pty.slavePath())) {
        m_errorString = m_link.errorString();
        m_pty.close();
        return false;
    }
    m_stalled = false;
    restartSchedule();
    emit announced("ready " + portName() + ' ' + m_pty.slavePath().toLocal8Bit());
    scheduleStream();
    return true;
}

void SimulatedDevice::hangup()
{
    if (!m_pty.isOpen())
        return;
    m_streamTimer.stop();
    m_gapTimer.stop();
    m_link.remove();
    m_pty.close();
    // What the device had not sent yet dies with the line.
    m_queue.clear();
    m_responder.reset();
    m_stalled = false;
    emit announced("hangup " + portName());
    emit drained();
}

bool SimulatedDevice::reconnect()
{
    hangup();
    return connectTerminal();
}

void SimulatedDevice::setRate(double framesPerSecond)
{
    m_rate = framesPerSecond;
    restartSchedule();
    scheduleStream();
}

void SimulatedDevice::restartSchedule()
{
    m_scheduleStartNs = m_clock.nsecsElapsed();
    m_scheduledFrames = 0;
}

qint64 SimulatedDevice::framesDue() const
{
    const double elapsedNs = double(m_clock.nsecsElapsed() - m_scheduleStartNs);
    return qint64(elapsedNs * m_rate / nsPerSecond) - m_scheduledFrames;
}

void SimulatedDevice::scheduleStream()
{
    m_streamTimer.stop();
    const qint64 remaining
        = m_options.count < 0 ? std::numeric_limits<qint64>::max() : m_options.count - m_streamed;
    if (!isConnected() || m_rate <= 0.0 || remaining <= 0 || m_stalled)
        return;
    const qint64 group = qMin<qint64>(qMax(m_options.burst, 1), remaining);
    const double dueAtNs
        = double(m_scheduleStartNs) + double(m_scheduledFrames + group) * nsPerSecond / m_rate;
    const double waitMs = std::ceil((dueAtNs - double(m_clock.nsecsElapsed())) / nsPerMs);
    m_streamTimer.start(int(qBound(0.0, waitMs, double(std::numeric_limits<int>::max()))));
}

// Sends every frame that is due by now, so high rates work with a coarse timer. Frames that
// fall due while no program has the port open go nowhere, as on a closed line: they are not
// sent later and do not count towards --count.
void SimulatedDevice::streamTick()
{
    const bool listened = m_pty.isHeld();
    // Frames count from the moment a program opened the port, however late this tick runs.
    if (listened && !m_listened)
        restartSchedule();
    m_listened = listened;
    while (isConnected()) {
        const qint64 remaining = m_options.count < 0 ? std::numeric_limits<qint64>::max()
                                                     : m_options.count - m_streamed;
        const int group = int(qMin<qint64>(qMax(m_options.burst, 1), remaining));
        if (group <= 0 || framesDue() < group)
            break;
        if (!listened) {
            m_scheduledFrames += group;
            continue;
        }
        if (m_queue.pendingBytes() >= queueHighWaterBytes) {
            m_stalled = true;
            break;
        }
        enqueueFrames(group, m_options.burst > 0);
        m_scheduledFrames += group;
        m_streamed += group;
    }
    pump();
    scheduleStream();
}

void SimulatedDevice::enqueueFrames(int count, bool oneWrite)
{
    const auto chunking
        = m_split && !oneWrite ? WriteQueue::Chunking::Split : WriteQueue::Chunking::Whole;
    QByteArray bytes;
    QList<WriteQueue::FrameMark> marks;
    for (int i = 0; i < count; ++i) {
        if (m_garbage)
            bytes.append(m_generator.garbage());
        const FrameGenerator::Frame frame = m_generator.next();
        bytes.append(frame.bytes);
        marks.append({ bytes.size(), frame.logLine });
        if (!oneWrite) {
            m_queue.enqueue(bytes, chunking, marks);
            bytes.clear();
            marks.clear();
        }
    }
    m_queue.enqueue(bytes, chunking, marks);
}

void SimulatedDevice::sendFrames(int count)
{
    enqueueFrames(count, false);
    pump();
}

void SimulatedDevice::sendBurst(int count)
{
    enqueueFrames(count, true);
    pump();
}

void SimulatedDevice::sendRaw(const QByteArray &bytes)
{
    m_queue.enqueue(bytes, WriteQueue::Chunking::Whole);
    pump();
}

void SimulatedDevice::pump()
{
    if (!isConnected() || m_gapTimer.isActive())
        return;
    // Nobody has the port open: what waits to be sent is lost, as on a closed line.
    if (!m_pty.isHeld())
        m_queue.clear();
    QList<QByteArray> sent;
    const WriteQueue::Progress progress = m_queue.pump(m_pty, &sent);
    recordSent(sent);
    switch (progress) {
    case WriteQueue::Progress::Failed:
        warn(QStringLiteral("writing to the terminal failed; hanging up"));
        hangup();
        return;
    case WriteQueue::Progress::Blocked:
        m_pty.watchWritable(true);
        break;
    case WriteQueue::Progress::Paced:
        m_gapMs = splitGapMs;
        m_gapTimer.start(m_gapMs);
        break;
    case WriteQueue::Progress::Drained:
        m_pty.watchWritable(false);
        break;
    }
    if (m_stalled && m_queue.pendingBytes() <= queueLowWaterBytes) {
        m_stalled = false;
        restartSchedule();
        scheduleStream();
    }
    if (m_queue.isEmpty())
        emit drained();
}

// The next byte of a split write waits until the reader has taken the previous one, so each
// byte reaches the program as a chunk of its own.
void SimulatedDevice::afterGap()
{
    if (isConnected() && m_pty.unreadBytes() > 0) {
        m_gapMs = qMin(m_gapMs * 2, maxSplitGapMs);
        m_gapTimer.start(m_gapMs);
        return;
    }
    pump();
}

void SimulatedDevice::onReceived(const QByteArray &bytes)
{
    m_received.append(bytes);
    const auto chunking = m_split ? WriteQueue::Chunking::Split : WriteQueue::Chunking::Whole;
    for (const QByteArray &answer : m_responder.feed(bytes))
        m_queue.enqueue(answer, chunking);
    pump();
}

void SimulatedDevice::recordSent(const QList<QByteArray> &logLines)
{
    if (logLines.isEmpty())
        return;
    m_sent += logLines.size();
    if (!m_frameLog.isOpen())
        return;
    for (const QByteArray &line : logLines)
        m_frameLog.write(line + '\n');
    m_frameLog.flush();
}

} // namespace uac::devsim
