/*
 * Looks up who owns a device file and picks the advice for an operator who may not open it.
 * deviceOwnership() leaves the owner empty when the file cannot be examined, and
 * noPermissionText() relies on that to choose its message.
 */
#include "link/deviceaccess.h"

#include "link/linktexts.h"

#include <QFile>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace uac {

namespace {

constexpr uint rootGroupId = 0;
// Both bits are required: 0660 passes, 0640 does not.
constexpr uint groupReadWrite = S_IRGRP | S_IWGRP;
constexpr uint permissionBits = 07777;

} // namespace

DeviceOwnership deviceOwnership(const QString &path)
{
    struct stat info
    {
    };
    // stat() follows symbolic links, so a link is described by the device it points to.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Both look-ups may return storage that later calls reuse, so the names are copied at once.
    const struct passwd *user = ::getpwuid(info.st_uid);
    const struct group *group = ::getgrgid(info.st_gid);
    // An id without a name is given as a number, which keeps the owner non-empty after a
    // successful look-up. The mask removes the file type from the mode.
    return { user ? QString::fromLocal8Bit(user->pw_name) : QString::number(info.st_uid),
        group ? QString::fromLocal8Bit(group->gr_name) : QString::number(info.st_gid),
        uint(info.st_gid), uint(info.st_mode) & permissionBits };
}

QString noPermissionText(const QString &name, const QString &device, const DeviceOwnership &owner)
{
    if (owner.owner.isEmpty())
        return linktexts::portNoPermissionUnknown.arg(name, device);
    // Joining a group helps only when the group may read and write; root is no group to join.
    if ((owner.mode & groupReadWrite) == groupReadWrite && owner.groupId != rootGroupId)
        return linktexts::portNoPermission.arg(name, device, owner.group);
    // The mode is printed in octal, four digits wide: 384 appears as 0600.
    return linktexts::portNoPermissionOwned.arg(name, device, owner.owner, owner.group,
        QStringLiteral("%1").arg(owner.mode, 4, 8, QLatin1Char('0')));
}

} // namespace uac
