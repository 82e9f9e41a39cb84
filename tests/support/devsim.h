#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace uac::test {

// Points the program at a port folder: sets UACURRENT_PORTS for the current process.
void usePortFolder(const QString &folder);

// Runs uacurrent-devsim with its control channel for the length of a test. Waiting happens in
// a local event loop, so serial ports and timers of the test keep working meanwhile.
class DevSim
{
public:
    // An empty portFolder gives the simulator a temporary folder of its own.
    explicit DevSim(const QString &portFolder = QString());
    ~DevSim();
    DevSim(const DevSim &) = delete;
    DevSim &operator=(const DevSim &) = delete;

    // Starts the simulator with --dir, --port and --control plus extraArgs and waits up to
    // 10 s for its "ready" line. False (with the reason in errorString()) when it does not come.
    bool start(const QStringList &extraArgs = {}, const QString &portName = QStringLiteral("COM1"));

    // Sends one control line and returns its answer line ("ok", "sent 3 received 7",
    // "error ..."); empty on timeout. Unasked "ready"/"hangup" lines are kept for waitForLine(),
    // except that "hangup" and "reconnect" are answered by them.
    QString command(const QString &line, int timeoutMs = 10000);

    // Takes the first output line starting with prefix that no command has consumed, waiting
    // for it if needed; empty on timeout.
    QString waitForLine(const QString &prefix, int timeoutMs = 10000);

    // "quit", then waits for the process; kills it if it does not end.
    void stop();

    bool isRunning() const;
    QString portFolder() const { return m_folder; }
    QString portName() const { return m_portName; }
    QString linkPath() const; // <portFolder>/<portName>
    QString devicePath() const { return m_devicePath; } // /dev/pts/N from the last ready line
    QString errorString() const { return m_error; }
    QString standardError() const; // what the simulator wrote to stderr so far

    static QString executablePath();

private:
    void readOutput();
    // Runs the event loop until predicate() holds or timeoutMs pass; returns predicate().
    template <typename Predicate> bool waitUntil(Predicate predicate, int timeoutMs);
    QString takeLine(const QString &prefix, bool skipEvents);

    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_folder;
    QString m_portName;
    QString m_devicePath;
    QString m_error;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_partial;
    QStringList m_lines; // complete output lines not consumed yet
    mutable QByteArray m_stderr;
};

} // namespace uac::test
