#include "util/wholefile.h"

#include "util/utiltexts.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uac {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".")
        : slash == 0 ? QByteArrayLiteral("/")
                     : path.left(slash);
}

// A new file in `folder` with a name of this process's own; -1 and errno on failure. Created
// with the usual 0666 less the umask, as the file it becomes would have been.
int openTemporary(const QByteArray &folder, QByteArray *name)
{
    static std::atomic<unsigned> counter { 0 };
    for (;;) {
        *name = folder + "/.uacurrent-" + QByteArray::number(::getpid()) + '-'
            + QByteArray::number(++counter) + ".tmp";
        const int fd
            = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// 0, or the errno of why not all of `bytes` went into the file.
int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// 0, or the errno of the failure (EEXIST: the name is taken).
int linkWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // A file system without that kind of rename: a hard link never takes a name in use either.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// After a crash the new name must not point to an empty file; a folder that cannot be synced
// (some network file systems) leaves nothing the operator could act on.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

bool WholeFile::write(const QString &path, const QByteArray &bytes)
{
    return save(path, bytes, true);
}

bool WholeFile::create(const QString &path, const QByteArray &bytes)
{
    return save(path, bytes, false);
}

bool WholeFile::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool WholeFile::save(const QString &path, const QByteArray &bytes, bool replace)
{
    m_error.clear();
    m_exists = false;
    // The system would read a name only up to a NUL: another file than the one meant.
    if (path.isEmpty() || path.contains(QChar(0)))
        return fail(systemReason(path.isEmpty() ? ENOENT : EINVAL));
    QByteArray target = QFile::encodeName(path);
    const QFileInfo info(path);
    if (replace && info.isSymLink() && info.exists())
        target = QFile::encodeName(info.canonicalFilePath());
    const QByteArray folder = folderOf(target);

    QByteArray temporary;
    const int fd = openTemporary(folder, &temporary);
    if (fd < 0)
        return fail(systemReason(errno));
    bool filled = fill(fd, bytes, replace ? target : QByteArray());
    if (::close(fd) != 0 && filled)
        filled = fail(systemReason(errno));

    if (filled) {
        const int error = replace
            ? (::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno)
            : linkWithoutReplacing(temporary, target);
        if (error == 0) {
            syncFolder(folder);
            return true;
        }
        m_exists = !replace && error == EEXIST;
        fail(systemReason(error));
    }
    ::unlink(temporary.constData());
    return false;
}

bool WholeFile::fill(int fd, const QByteArray &bytes, const QByteArray &replaced)
{
    if (const int error = writeAll(fd, bytes))
        return fail(systemReason(error));
    struct stat status
    {
    };
    // A file replaced keeps the permissions its owner gave it.
    if (!replaced.isEmpty() && ::stat(replaced.constData(), &status) == 0
        && S_ISREG(status.st_mode))
        (void)::fchmod(fd, status.st_mode & 07777);
    if (::fsync(fd) != 0 || ::fstat(fd, &status) != 0)
        return fail(systemReason(errno));
    if (qint64(status.st_size) != qint64(bytes.size()))
        return fail(utiltexts::fileCutShort.arg(qint64(status.st_size)).arg(bytes.size()));
    return true;
}

} // namespace uac
