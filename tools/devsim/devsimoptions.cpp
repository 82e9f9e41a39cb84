#include "devsimoptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace uac::devsim {

namespace {

constexpr double maxRate = 1000000.0; // frames per second
constexpr double maxMicroamps = 1000000.0;
constexpr int maxBurst = 1000000;

bool readNumber(const QString &text, double low, double high, double *value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return false;
    *value = v;
    return true;
}

bool readWhole(const QString &text, qint64 low, qint64 high, qint64 *value)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

QString badValue(const QString &option, const QString &value, const QString &expected)
{
    return QStringLiteral("invalid value '%1' for --%2: expected %3").arg(value, option, expected);
}

} // namespace

DevSimCommandLine parseDevSimCommandLine(
    const QStringList &arguments, const std::optional<QString> &portsEnv, quint32 randomSeed)
{
    DevSimCommandLine result;
    DevSimOptions &o = result.options;
    o.seed = randomSeed;

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto valued = [](const char *name) {
        return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    };
    const auto flag
        = [](const char *name) { return QCommandLineOption(QString::fromLatin1(name), QString()); };
    parser.addOptions({ valued("dir"), valued("port"), valued("address"), valued("rate"),
        valued("current"), valued("spread"), valued("seed"), valued("count"), valued("limit"),
        valued("burst"), valued("hangup-after"), valued("reconnect-after"), valued("frame-log"),
        flag("wrong-echo"), flag("garbage"), flag("split"), flag("control"), flag("help"),
        flag("version") });

    if (!parser.parse(QStringList { QStringLiteral("uacurrent-devsim") } + arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("unexpected argument '%1'")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = DevSimCommandLine::Action::Help;
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.action = DevSimCommandLine::Action::Version;
        return result;
    }

    const auto value
        = [&parser](const char *name) { return parser.value(QString::fromLatin1(name)); };
    const auto isSet
        = [&parser](const char *name) { return parser.isSet(QString::fromLatin1(name)); };

    if (isSet("dir"))
        o.dir = value("dir");
    else if (portsEnv && !portsEnv->isEmpty())
        o.dir = *portsEnv;
    if (o.dir.isEmpty()) {
        result.error = QStringLiteral(
            "no port folder: give --dir DIR or set the environment variable UACURRENT_PORTS");
        return result;
    }

    if (isSet("port")) {
        static const QRegularExpression portPattern(QStringLiteral("^COM[1-9][0-9]?$"));
        o.port = value("port");
        if (!portPattern.match(o.port).hasMatch()) {
            result.error
                = badValue(QStringLiteral("port"), o.port, QStringLiteral("COM1 to COM99"));
            return result;
        }
    }

    if (isSet("address")) {
        const QString text = value("address");
        bool ok = text.size() == 2;
        for (const QChar c : text)
            ok = ok && c.unicode() >= 0x20 && c.unicode() <= 0x7e && c != u'!';
        if (!ok) {
            result.error = badValue(QStringLiteral("address"), text,
                QStringLiteral("two printable ASCII characters other than !"));
            return result;
        }
        o.address = text.toLatin1();
    }

    struct NumberOption
    {
        const char *name;
        double low;
        double high;
        double *target;
        const char *expected;
    };
    const NumberOption numbers[] = {
        { "rate", 0.0, maxRate, &o.rate, "a number of frames per second from 0 to 1000000" },
        { "current", -maxMicroamps, maxMicroamps, &o.current, "a number of microamps" },
        { "spread", 0.0, maxMicroamps, &o.spread, "a non-negative number of microamps" },
        { "hangup-after", 0.0, 1e6, &o.hangupAfter, "a non-negative number of seconds" },
        { "reconnect-after", 0.0, 1e6, &o.reconnectAfter, "a non-negative number of seconds" },
    };
    for (const NumberOption &n : numbers) {
        if (isSet(n.name) && !readNumber(value(n.name), n.low, n.high, n.target)) {
            result.error = badValue(
                QString::fromLatin1(n.name), value(n.name), QString::fromLatin1(n.expected));
            return result;
        }
    }
    if (o.reconnectAfter >= 0.0 && o.hangupAfter < 0.0) {
        result.error = QStringLiteral("--reconnect-after needs --hangup-after");
        return result;
    }

    qint64 whole = 0;
    if (isSet("seed")) {
        if (!readWhole(value("seed"), 0, 0xffffffffLL, &whole)) {
            result.error = badValue(QStringLiteral("seed"), value("seed"),
                QStringLiteral("a whole number from 0 to 4294967295"));
            return result;
        }
        o.seed = quint32(whole);
    }
    if (isSet("count")) {
        if (!readWhole(value("count"), 0, std::numeric_limits<qint64>::max(), &o.count)) {
            result.error = badValue(QStringLiteral("count"), value("count"),
                QStringLiteral("a non-negative whole number"));
            return result;
        }
    }
    if (isSet("burst")) {
        if (!readWhole(value("burst"), 1, maxBurst, &whole)) {
            result.error = badValue(QStringLiteral("burst"), value("burst"),
                QStringLiteral("a whole number from 1 to 1000000"));
            return result;
        }
        o.burst = int(whole);
    }
    if (isSet("limit")) {
        double microamps = 0.0;
        const double low = -2147483.648;
        const double high = 2147483.647;
        if (!readNumber(value("limit"), low, high, &microamps)) {
            result.error = badValue(QStringLiteral("limit"), value("limit"),
                QStringLiteral("microamps from -2147483.648 to 2147483.647"));
            return result;
        }
        o.limit = quint32(qint32(std::nearbyint(microamps * 1000.0)));
    }

    o.wrongEcho = isSet("wrong-echo");
    o.garbage = isSet("garbage");
    o.split = isSet("split");
    o.control = isSet("control");
    o.frameLog = value("frame-log");

    result.action = DevSimCommandLine::Action::Run;
    return result;
}

QString devSimHelpText()
{
    return QStringLiteral(
        "Usage: uacurrent-devsim [options]\n"
        "\n"
        "Plays the current-measuring controller on a pseudo-terminal. The terminal is linked\n"
        "as COMn in the port folder, where uA Current finds it when UACURRENT_PORTS names\n"
        "that folder. Prints \"ready COMn /dev/pts/N\" once the link exists; the link is\n"
        "removed again on exit (also on SIGINT and SIGTERM).\n"
        "\n"
        "The device streams measurement frames \"!<address>10,<reading>,<current>\\r\"\n"
        "(reading: 4 upper-case hex digits; current: microamps with 3 decimals), answers\n"
        "\"$0050\\r\\n\" with \"!<address>50<limit>\\r\" and \"$0051<limit>\\r\\n\" with\n"
        "\"!<address>51<limit>ok\\r\" followed by the reset report \"!<address>00\\r\"\n"
        "(<limit>: 8 hex digits in thousandths of a microamp).\n"
        "\n"
        "Options:\n"
        "  --dir DIR               port folder, created if missing\n"
        "                          (default: $UACURRENT_PORTS)\n"
        "  --port COMn             name of the link, COM1 to COM99 (default: COM1)\n"
        "  --address XY            the two address characters of every frame (default: 01)\n"
        "  --rate HZ               measurement frames per second, 0 for none (default: 10)\n"
        "  --current UA            mean current in microamps (default: 30.0)\n"
        "  --spread UA             currents are uniform within mean +- spread (default: 15.0)\n"
        "  --seed N                seed of the random currents and garbage (default: random)\n"
        "  --count N               stop streaming after N frames (default: no end)\n"
        "  --limit UA              stored test limit in microamps (default: 40.000)\n"
        "  --wrong-echo            echo a written limit plus one thousandth (still \"ok\")\n"
        "  --garbage               random bytes without \"!\" and CR between frames,\n"
        "                          now and then an orphan CR\n"
        "  --split                 write frames and answers one byte at a time, each byte\n"
        "                          after the reader has taken the previous one\n"
        "  --burst N               build N frames and write them in one go, a burst every\n"
        "                          N/rate seconds\n"
        "  --hangup-after SECONDS  close the device end after SECONDS; the open port sees a\n"
        "                          read error and the link is removed\n"
        "  --reconnect-after SECONDS\n"
        "                          after a hangup, make a new pseudo-terminal after SECONDS\n"
        "                          and link it again (prints \"ready ...\" again)\n"
        "  --frame-log FILE        append each measurement frame, once fully written, as\n"
        "                          \"0x<reading>,<current>\" and LF\n"
        "  --control               read control commands from standard input\n"
        "  --help                  show this text\n"
        "  --version               show the version\n"
        "\n"
        "Control commands (one per line on standard input with --control; each is answered\n"
        "by at least one line on standard output, \"ok\" when there is nothing else to say,\n"
        "\"error <reason>\" when the command is not understood):\n"
        "  frames N                send N measurement frames now, one write each\n"
        "  burst N                 send N measurement frames in one write\n"
        "  send TEXT               write TEXT as it is; \\r \\n \\\\ and \\xHH are decoded\n"
        "  rate HZ                 change the streaming rate\n"
        "  wrong-echo on|off       garbage on|off       split on|off\n"
        "  hangup                  close the device end and remove the link;\n"
        "                          answers \"hangup COMn\"\n"
        "  reconnect               make a new pseudo-terminal and link it;\n"
        "                          answers \"ready COMn /dev/pts/N\"\n"
        "  stats                   answers \"sent N received M\": measurement frames fully\n"
        "                          written, bytes received\n"
        "  rx                      answers \"rx <all bytes received>\" with \\r \\n \\\\ \\xHH\n"
        "  line                    answers \"line baud B data D parity P stop S flow F\": the\n"
        "                          settings the program's end of the terminal holds\n"
        "  wait-drained            answers \"drained\" once everything queued is written\n"
        "  quit                    answers \"ok\" and exits\n"
        "Lines \"hangup COMn\" and \"ready COMn /dev/pts/N\" also appear unasked when\n"
        "--hangup-after and --reconnect-after act.\n"
        "\n"
        "Exit status: 0 after quit or a signal, 1 when the terminal or link cannot be made,\n"
        "2 for a wrong command line.\n");
}

} // namespace uac::devsim
