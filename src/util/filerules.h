#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace uac {

// Root that follows another user's link in a folder anyone may write can be led to write any
// file of the system. The kernel's protected_symlinks rule refuses that; it is kept here too,
// for systems where that rule is off. Elsewhere links are followed as always.
enum class LinkRule {
    Follow,
    FollowNone, // no link there now, and none may be followed if one is put there before use
    Refuse,
};
LinkRule linkRule(const QByteArray &name);

// What a path names that is not a regular file, for the operator.
QString notRegularFile(mode_t mode);

// Why the program must not open `path` as a file it reads or writes: it names something else
// than a regular file (a pipe or a device could block it for good), holds a NUL, or is a link
// of another user that root must not follow. Empty when it may: a regular file, or nothing.
QString fileRefusal(const QString &path);

// Whether `a` and `b` name the same file: by device and inode when both exist, else by the
// canonical path of their folders and their names. Spelling, links and hard links do not
// matter.
bool sameFile(const QString &a, const QString &b);

} // namespace uac
