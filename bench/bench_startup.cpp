// Start-up: from the moment a process is started to the moment its main window is first
// exposed. The measuring parent starts this same program with --child, which runs the start-up
// of uacurrent's main() (application object, window, load() with the port scan, show) and
// prints the time of the first expose; both times are CLOCK_MONOTONIC, so the difference
// includes exec, loading the libraries and constructing the application.

#include "app/dialogs/alert.h"
#include "app/mainwindow.h"
#include "benchrig.h"
#include "devsim.h"
#include "link/serialportcontroller.h"
#include "util/messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <vector>

using namespace uac::bench;

namespace {

constexpr int runs = 10;
constexpr int childTimeoutMs = 20000;
const QString childOption = QStringLiteral("--child");
const QByteArray shownKey = "shown_ns: ";

// Quits at the first expose of the window it watches and prints when that was.
class ExposeWatch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !m_seen) {
            m_seen = true;
            std::printf("%s%lld\n", shownKey.constData(), static_cast<long long>(monotonicNs()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_seen = false;
};

int child(int argc, char *argv[])
{
    // What uacurrent's main() does before the event loop, in the same order.
    QCoreApplication::setApplicationName(QStringLiteral("uacurrent"));
    QApplication app(argc, argv);
    uac::setBeepHandler([] { QApplication::beep(); });
    uac::MainWindow window(std::make_unique<uac::SerialPortController>());
    // The settings file stays out of the build folder.
    window.setSettingsFolder(qEnvironmentVariable("HOME"));
    uac::installAlertDialog(&window);
    window.load();
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    ExposeWatch watch;
    window.winId(); // creates the native window, so its expose can be watched
    window.windowHandle()->installEventFilter(&watch);
    window.show();
    QTimer::singleShot(childTimeoutMs, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == childOption)
            return child(argc, argv);
    }

    QApplication app(argc, argv);
    QTemporaryDir dir;
    // A device on COM1 so the scan at start-up finds one, as it does on the bench.
    uac::test::DevSim sim(dir.filePath(QStringLiteral("ports")));
    if (!sim.start({ QStringLiteral("--rate"), QStringLiteral("0") })) {
        std::fprintf(stderr, "uacurrent-bench-startup: %s\n", qPrintable(sim.errorString()));
        return 2;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("UACURRENT_PORTS"), sim.portFolder());
    environment.insert(QStringLiteral("HOME"), dir.path());
    std::vector<qint64> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 begin = monotonicNs();
        process.start(QCoreApplication::applicationFilePath(), { childOption });
        if (!process.waitForFinished(childTimeoutMs + 5000) || process.exitCode() != 0) {
            std::fprintf(stderr, "uacurrent-bench-startup: the window was not shown\n");
            return 1;
        }
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            if (line.startsWith(shownKey))
                times.push_back(line.mid(shownKey.size()).toLongLong() - begin);
        }
    }
    if (times.size() != size_t(runs)) {
        std::fprintf(stderr, "uacurrent-bench-startup: a run did not report its window\n");
        return 1;
    }
    report("mode", QStringLiteral("startup"));
    report("runs", qint64(times.size()));
    reportMedianAndMax("startup", times, 1);
    return 0;
}
