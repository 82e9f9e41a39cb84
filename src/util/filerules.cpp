#include "util/filerules.h"

#include "util/utiltexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace uac {

namespace {

QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

} // namespace

LinkRule linkRule(const QByteArray &name)
{
    static const bool root = ::geteuid() == 0;
    if (!root)
        return LinkRule::Follow;
    struct stat folderInfo
    {
    };
    if (::stat(folderOf(name).constData(), &folderInfo) != 0 || !(folderInfo.st_mode & S_IWOTH))
        return LinkRule::Follow;
    struct stat link
    {
    };
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return LinkRule::FollowNone;
    return link.st_uid == ::geteuid() || link.st_uid == folderInfo.st_uid ? LinkRule::Follow
                                                                          : LinkRule::Refuse;
}

QString notRegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return utiltexts::isFolder;
    if (S_ISFIFO(mode))
        return utiltexts::isPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return utiltexts::isDevice;
    return utiltexts::isNotFile;
}

QString fileRefusal(const QString &path)
{
    if (path.contains(QChar(0)))
        return utiltexts::pathHasNul;
    const QByteArray name = QFile::encodeName(path);
    if (linkRule(name) == LinkRule::Refuse)
        return utiltexts::linkOfAnotherUser;
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return notRegularFile(info.st_mode);
    return QString();
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    const bool firstExists = ::stat(QFile::encodeName(a).constData(), &first) == 0;
    const bool secondExists = ::stat(QFile::encodeName(b).constData(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists != secondExists)
        return false;
    const QFileInfo one(a);
    const QFileInfo other(b);
    const QString folder = QFileInfo(one.absolutePath()).canonicalFilePath();
    return one.fileName() == other.fileName() && !folder.isEmpty()
        && folder == QFileInfo(other.absolutePath()).canonicalFilePath();
}

} // namespace uac
