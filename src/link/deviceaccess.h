#pragma once

#include <QString>

namespace uac {

// Who owns a device and who may use it, as the file system says.
struct DeviceOwnership
{
    QString owner; // the user's name, or the user id when it has none
    QString group; // the group's name, or the group id when it has none
    uint groupId = 0;
    uint mode = 0; // the permission bits, e.g. 0660
};

// The owner, group and permission bits of the device at path; empty when it cannot be read.
DeviceOwnership deviceOwnership(const QString &path);

// What the operator is told about port `name` (device `device`) that the user may not open: a
// group to join only when that group may read and write the device and is not root; otherwise
// who owns it with which mode, and that the administrator (or a udev rule) must grant access.
QString noPermissionText(const QString &name, const QString &device, const DeviceOwnership &owner);

} // namespace uac
