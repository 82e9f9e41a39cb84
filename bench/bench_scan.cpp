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

#include <algorithm>
#include <vector>

using namespace uac::bench;

namespace {

constexpr int scans = 20;
constexpr double nsPerMs = 1e6;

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
    std::sort(times.begin(), times.end());
    report("mode", QStringLiteral("scan"));
    report("scans", qint64(times.size()));
    report("scan_median_ms", double(times[times.size() / 2]) / nsPerMs, 3);
    report("scan_max_ms", double(times.back()) / nsPerMs, 3);
    return 0;
}
