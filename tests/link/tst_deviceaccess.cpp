/*
 * Checks, row by row, the sentence that uac::noPermissionText builds from a port name, a device
 * path and the device's owner, group, group id and mode. Two templates give most expected texts:
 * one names a group to join, the other states owner and mode and points to the administrator. The
 * first is expected only where the group id is not 0 and the group may both read and write.
 */
#include "link/deviceaccess.h"

#include <QTest>

using uac::DeviceOwnership;

// What the operator is told to do about a port the user may not open, for devices owned in
// the ways a machine has them.
class TestDeviceAccess : public QObject
{
    Q_OBJECT

private slots:
    void noPermissionText_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("group");
        QTest::addColumn<uint>("groupId");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<QString>("text");

        const QString join = QStringLiteral(
            "COM1 (/dev/ttyS0): no permission; add the user to the group %1, then log in again");
        const QString owned = QStringLiteral(
            "COM1 (/dev/ttyS0): no permission; owned by %1, mode %2; ask the administrator for "
            "access (a udev rule can grant it)");
        QTest::newRow("serial port of group dialout, 0660")
            << "root"
            << "dialout" << 20u << 0660u << join.arg(QStringLiteral("dialout"));
        QTest::newRow("group without a name, 0660")
            << "root"
            << "1234" << 1234u << 0660u << join.arg(QStringLiteral("1234"));
        QTest::newRow("root:root 0600 names no group")
            << "root"
            << "root" << 0u << 0600u
            << owned.arg(QStringLiteral("root:root"), QStringLiteral("0600"));
        // Group digit 6 grants read and write, as in the first row, but group id 0 rules out the
        // advice to join, which would put the user into root's group.
        QTest::newRow("group root may read and write, still not to join")
            << "root"
            << "root" << 0u << 0660u
            << owned.arg(QStringLiteral("root:root"), QStringLiteral("0660"));
        // Group digit 2 is write without read, so joining tty would not open the port both ways.
        QTest::newRow("terminal of group tty, write only: 0620")
            << "root"
            << "tty" << 5u << 0620u
            << owned.arg(QStringLiteral("root:tty"), QStringLiteral("0620"));
        QTest::newRow("group may only read: 0640")
            << "root"
            << "dialout" << 20u << 0640u
            << owned.arg(QStringLiteral("root:dialout"), QStringLiteral("0640"));
        QTest::newRow("another user's adapter, 0600")
            << "alice"
            << "alice" << 1000u << 0600u
            << owned.arg(QStringLiteral("alice:alice"), QStringLiteral("0600"));
        // With no owner to name, neither template fits, and the zero mode must not be printed as
        // 0000.
        QTest::newRow("owner unknown")
            << ""
            << "" << 0u << 0u
            << QStringLiteral("COM1 (/dev/ttyS0): no permission; ask the administrator for access");
    }
    void noPermissionText()
    {
        QFETCH(QString, owner);
        QFETCH(QString, group);
        QFETCH(uint, groupId);
        QFETCH(uint, mode);
        QFETCH(QString, text);
        // The group id and the mode are both uint, so swapping them in this list would still
        // compile.
        QCOMPARE(uac::noPermissionText(QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"),
                     DeviceOwnership { owner, group, groupId, mode }),
            text);
    }
};

QTEST_GUILESS_MAIN(TestDeviceAccess)
#include "tst_deviceaccess.moc"
