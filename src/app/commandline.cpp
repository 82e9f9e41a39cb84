#include "app/commandline.h"

#include "link/portnames.h"

#include <uacurrent_version.h>

#include <QCommandLineParser>
#include <cstdio>

namespace uac {

namespace {

const char description[]
    = "Shows, judges, counts and logs the measurements of a current-measuring test controller\n"
      "on a serial port, and reads and writes the test limit stored in it.\n"
      "\n"
      "Ports are named COM1 to COM99. On Linux, COMn is the entry COMn of the folder named by\n"
      "UACURRENT_PORTS when that variable is set; otherwise an entry COMn of\n"
      "~/.config/uacurrent/ports, and without one COM1-32 are /dev/ttyS0-31, COM33-64\n"
      "/dev/ttyUSB0-31 and COM65-96 /dev/ttyACM0-31.";

int fail(const QString &message)
{
    std::fprintf(stderr, "uacurrent: %s\nTry 'uacurrent --help'.\n", qPrintable(message));
    return 1;
}

} // namespace

std::variant<CommandLine, int> parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    // Our own help option: Qt's also offers --help-all, which needs the application object.
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(QStringList { QStringLiteral("p"), QStringLiteral("port") },
        QStringLiteral("Choose port <COMn> once the ports have been scanned."),
        QStringLiteral("COMn"));
    parser.addOption(port);
    const QCommandLineOption monitor(QStringLiteral("monitor"),
        QStringLiteral("Open the monitor window (trend, yield, statistics, events) at start-up."));
    parser.addOption(monitor);
    const QCommandLineOption broker(QStringLiteral("broker"),
        QStringLiteral("Publish runs and measurements to the plant's MQTT broker at <url> "
                       "(mqtt://host:1883 or mqtts://host:8883); the rest of the settings, and "
                       "the password, come from ~/.config/uacurrent/plant.conf."),
        QStringLiteral("url"));
    parser.addOption(broker);

    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("uacurrent"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("uacurrent %s\n", versionString);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    CommandLine result;
    result.port = parser.value(port);
    result.monitor = parser.isSet(monitor);
    result.broker = parser.value(broker);
    if (parser.isSet(port) && comPortNumber(result.port) == 0)
        return fail(QStringLiteral("'%1' is no port name: use COM1 to COM99").arg(result.port));
    return result;
}

} // namespace uac
