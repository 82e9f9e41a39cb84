#pragma once

#include <QString>

// The texts the device link shows to the operator.
namespace uac::linktexts {

inline const QString selectEntry = QStringLiteral("Select");
inline const QString refreshCaption = QStringLiteral("Port");
inline const QString scanningCaption = QStringLiteral("Scanning...");
inline const QString scanSettings = QStringLiteral("9600,n,8,1");
inline const QString openSettings = QStringLiteral("115200,n,8,1");
inline const QString openErrorTitle = QStringLiteral("Com port open error");
inline const QString serialErrorTitle = QStringLiteral("Serial port error");
inline const QString serialErrorText = QStringLiteral(
    "Please select an active serial port before attepmting to comunicate with your peripheral "
    "device!");
// %1 the port, %2 what Qt reported.
inline const QString deviceLost = QStringLiteral("%1: the device is gone (%2)");
inline const QString portLostStatus = QStringLiteral("Port closed: %1");
inline const QString sendFailedStatus = QStringLiteral("Not sent: %1");
// After a scan: ports that exist but could not be opened. %1 the list, joined by "; ".
inline const QString portsNotListed = QStringLiteral("Not listed: %1");
// %1 the port, %2 its device, %3 the group that owns the device and may read and write it.
inline const QString portNoPermission
    = QStringLiteral("%1 (%2): no permission; add the user to the group %3, then log in again");
// %1 the port, %2 its device, %3 its owner, %4 its group, %5 its mode in octal ("0600").
inline const QString portNoPermissionOwned = QStringLiteral(
    "%1 (%2): no permission; owned by %3:%4, mode %5; ask the administrator for access (a udev "
    "rule can grant it)");
// %1 the port, %2 its device, when who owns it cannot be read.
inline const QString portNoPermissionUnknown
    = QStringLiteral("%1 (%2): no permission; ask the administrator for access");
// %1 the port, %2 its device.
inline const QString portInUse = QStringLiteral("%1 (%2): in use by another program");
inline const QString limitRangeTitle = QStringLiteral("Limit out of range");
inline const QString limitRangeText = QStringLiteral(
    "The test limit %1 uA cannot be sent: the device holds limits from -2147483.648 to "
    "2147483.647 uA.");

} // namespace uac::linktexts
