// The port scan: getportlist() over COM1 to COM99 with none of them present (an empty port
// folder), timed in the real window with the real serial port control.

#include "app/mainwindow.h"
#include "benchrig.h"
#include "devsim.h"
#include "link/serialportcontroller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

using namespace uac::bench;

namespace {

constexpr int scans = 20;

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    qputenv("HOME", QFile::encodeName(dir.path()));
    const QString ports = dir.filePath(QStringLiteral("ports"));
    QDir().mkpath(ports);
    uac::test::usePortFolder(ports);

    uac::MainWindow window(std::make_unique<uac::SerialPortController>());
    window.setSettingsFolder(dir.path());
    window.load();
    window.show();

    std::vector<qint64> times;
    for (int i = 0; i < scans; ++i) {
        const qint64 begin = monotonicNs();
        window.getportlist();
        times.push_back(monotonicNs() - begin);
    }
    report("mode", QStringLiteral("scan"));
    report("scans", qint64(times.size()));
    reportMedianAndMax("scan", times, 3);
    return 0;
}
