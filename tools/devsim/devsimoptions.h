#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace uac::devsim {

// Everything the simulator can be told on its command line.
struct DevSimOptions
{
    QString dir;
    QString port = QStringLiteral("COM1");
    QByteArray address = "01";
    double rate = 10.0; // measurement frames per second; 0 streams nothing
    double current = 30.0; // microamps
    double spread = 15.0; // microamps either side of current
    quint32 seed = 0;
    qint64 count = -1; // streamed frames before streaming stops; -1 for no end
    quint32 limit = 40000; // stored limit in thousandths of a microamp (32-bit two's complement)
    bool wrongEcho = false;
    bool garbage = false;
    bool split = false;
    int burst = 0; // frames per write when streaming; 0 writes each frame on its own
    double hangupAfter = -1.0; // seconds; negative: never
    double reconnectAfter = -1.0; // seconds after the hangup; negative: never
    bool control = false;
    QString frameLog;
};

struct DevSimCommandLine
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Error;
    DevSimOptions options;
    QString error;
};

// Parses the arguments (without the program name). portsEnv is the value of UACURRENT_PORTS,
// the port folder used when --dir is not given; randomSeed seeds the frames when --seed is not.
DevSimCommandLine parseDevSimCommandLine(
    const QStringList &arguments, const std::optional<QString> &portsEnv, quint32 randomSeed);

QString devSimHelpText();

} // namespace uac::devsim
