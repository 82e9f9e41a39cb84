#pragma once

#include "fakeportcontroller.h"

#include "app/mainwindow.h"
#include "app/monitor/monitoraccess.h"
#include "app/monitor/monitorwindow.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace uac::test {

// The main window on a fake port control that offers COM3, its settings in `settingsFolder`.
// `rs232` is set to the fake, which the window owns.
inline std::unique_ptr<MainWindow> windowOnFakePort(
    const QString &settingsFolder, FakePortController *&rs232)
{
    auto fake = std::make_unique<FakePortController>();
    rs232 = fake.get();
    rs232->available = { QStringLiteral("COM3") };
    auto window = std::make_unique<MainWindow>(std::move(fake));
    window->setSettingsFolder(settingsFolder);
    return window;
}

// Measurement frames with these currents from the device, each handled as the port control
// delivers it.
inline void receiveCurrents(FakePortController &rs232, const QStringList &currents)
{
    for (const QString &current : currents)
        rs232.deliver(QStringLiteral("!0110,1A2B,") + current + u'\r');
}

// Shows both windows and makes the monitor the active one, as a click on it would.
inline void showMonitor(MainWindow &window)
{
    window.show();
    window.monitor().open();
    MonitorWindow *monitor = window.monitor().window();
    QVERIFY(QTest::qWaitForWindowExposed(monitor));
    QApplication::setActiveWindow(monitor);
    QVERIFY(QTest::qWaitForWindowActive(monitor));
}

} // namespace uac::test
