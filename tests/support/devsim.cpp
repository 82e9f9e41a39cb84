#include "devsim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace uac::test {

namespace {

constexpr int startTimeoutMs = 10000;
constexpr int stopTimeoutMs = 5000;
constexpr int killTimeoutMs = 2000;
constexpr int pollSliceMs = 100;

const QString readyPrefix = QStringLiteral("ready ");
const QString hangupPrefix = QStringLiteral("hangup ");
const QString errorPrefix = QStringLiteral("error");

bool isAnnouncement(const QString &line)
{
    return line.startsWith(readyPrefix) || line.startsWith(hangupPrefix);
}

} // namespace

void usePortFolder(const QString &folder)
{
    qputenv("UACURRENT_PORTS", QFile::encodeName(folder));
}

DevSim::DevSim(const QString &portFolder)
    : m_folder(portFolder)
{ }

DevSim::~DevSim()
{
    stop();
}

QString DevSim::executablePath()
{
    return QString::fromUtf8(UACURRENT_DEVSIM_PATH);
}

QString DevSim::linkPath() const
{
    return QDir(m_folder).filePath(m_portName);
}

bool DevSim::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString DevSim::standardError() const
{
    if (m_process)
        m_stderr.append(m_process->readAllStandardError());
    return QString::fromLocal8Bit(m_stderr);
}

bool DevSim::start(const QStringList &extraArgs, const QString &portName)
{
    stop();
    m_error.clear();
    m_lines.clear();
    m_partial.clear();
    m_stderr.clear();
    m_devicePath.clear();
    if (m_folder.isEmpty()) {
        m_temporary = std::make_unique<QTemporaryDir>();
        if (!m_temporary->isValid()) {
            m_error = QStringLiteral("cannot make a port folder: ") + m_temporary->errorString();
            return false;
        }
        m_folder = m_temporary->path();
    }
    m_portName = portName;

    m_process = std::make_unique<QProcess>();
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(),
        [this] { readOutput(); });
    m_process->start(executablePath(),
        QStringList { QStringLiteral("--dir"), m_folder, QStringLiteral("--port"), portName,
            QStringLiteral("--control") }
            + extraArgs);
    if (waitForLine(readyPrefix, startTimeoutMs).isEmpty()) {
        m_error = QStringLiteral("the simulator did not get ready: ") + m_process->errorString()
            + QLatin1Char(' ') + standardError();
        stop();
        return false;
    }
    return true;
}

void DevSim::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->write("quit\n");
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(stopTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(killTimeoutMs);
        }
    }
    standardError();
    m_process->disconnect();
    m_process.reset();
}

QString DevSim::command(const QString &line, int timeoutMs)
{
    if (!isRunning())
        return QString();
    const QString word = line.section(QLatin1Char(' '), 0, 0);
    m_process->write(line.toLatin1() + '\n');

    const auto isAnswer = [&word](const QString &candidate) {
        if (candidate.startsWith(errorPrefix))
            return true;
        if (word == QLatin1String("hangup"))
            return candidate.startsWith(hangupPrefix);
        if (word == QLatin1String("reconnect"))
            return candidate.startsWith(readyPrefix);
        return !isAnnouncement(candidate);
    };
    QString answer;
    const auto take = [&] {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (isAnswer(m_lines.at(i))) {
                answer = m_lines.takeAt(i);
                return true;
            }
        }
        return false;
    };
    waitUntil(take, timeoutMs);
    return answer;
}

QString DevSim::waitForLine(const QString &prefix, int timeoutMs)
{
    QString found;
    const auto take = [&] {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines.at(i).startsWith(prefix)) {
                found = m_lines.takeAt(i);
                return true;
            }
        }
        return false;
    };
    waitUntil(take, timeoutMs);
    return found;
}

template <typename Predicate> bool DevSim::waitUntil(Predicate predicate, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!predicate()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !isRunning()) {
            readOutput();
            return predicate();
        }
        QEventLoop loop;
        QObject::connect(
            m_process.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(qMin<qint64>(left, pollSliceMs)), &loop, &QEventLoop::quit);
        loop.exec();
        readOutput();
    }
    return true;
}

void DevSim::readOutput()
{
    if (!m_process)
        return;
    m_partial.append(m_process->readAllStandardOutput());
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_partial.left(end));
        m_partial.remove(0, end + 1);
        if (line.startsWith(readyPrefix))
            m_devicePath = line.section(QLatin1Char(' '), 2);
        m_lines.append(line);
    }
}

} // namespace uac::test
