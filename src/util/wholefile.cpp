#include "util/wholefile.h"

#include "util/filerules.h"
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

WholeFile::~WholeFile()
{
    cancel();
}

bool WholeFile::write(const QString &path, const QByteArray &bytes)
{
    return save(path, bytes, true);
}

bool WholeFile::create(const QString &path, const QByteArray &bytes)
{
    return save(path, bytes, false);
}

void WholeFile::protect(const QStringList &paths, const QString &why)
{
    m_protected = paths;
    m_protectedWhy = why;
}

bool WholeFile::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool WholeFile::save(const QString &path, const QByteArray &bytes, bool replace)
{
    if (!start(path, replace))
        return false;
    if (!append(bytes))
        return false;
    return finish();
}

bool WholeFile::begin(const QString &path)
{
    return start(path, true);
}

bool WholeFile::commit()
{
    m_error.clear();
    if (m_fd < 0)
        return fail(systemReason(EBADF));
    return finish();
}

void WholeFile::cancel()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.constData());
}

QString WholeFile::refusal(const QString &named, const QByteArray &resolved) const
{
    for (const QString &kept : m_protected) {
        if (sameFile(named, kept) || sameFile(QFile::decodeName(resolved), kept))
            return m_protectedWhy;
    }
    struct stat info
    {
    };
    // A name that is taken stays taken for create(), whatever has it.
    if (m_replace && ::lstat(resolved.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return notRegularFile(info.st_mode);
    return QString();
}

bool WholeFile::start(const QString &path, bool replace)
{
    cancel();
    m_error.clear();
    m_exists = false;
    m_written = 0;
    m_replace = replace;
    // The system would read a name only up to a NUL: another file than the one meant.
    if (path.isEmpty() || path.contains(QChar(0)))
        return fail(systemReason(path.isEmpty() ? ENOENT : EINVAL));
    QByteArray target = QFile::encodeName(path);
    if (linkRule(target) == LinkRule::Refuse)
        return fail(utiltexts::linkOfAnotherUser);
    const QFileInfo info(path);
    if (replace && info.isSymLink() && info.exists())
        target = QFile::encodeName(info.canonicalFilePath());
    if (const QString why = refusal(path, target); !why.isEmpty())
        return fail(why);
    m_named = path;
    m_target = target;
    m_fd = openTemporary(folderOf(target), &m_temporary);
    if (m_fd < 0)
        return fail(systemReason(errno));
    return true;
}

bool WholeFile::append(const QByteArray &bytes)
{
    m_error.clear();
    if (m_fd < 0)
        return fail(systemReason(EBADF));
    if (const int error = writeAll(m_fd, bytes)) {
        cancel();
        return fail(systemReason(error));
    }
    m_written += bytes.size();
    return true;
}

bool WholeFile::finish()
{
    struct stat status
    {
    };
    // A file replaced keeps the permissions its owner gave it.
    if (m_replace && ::stat(m_target.constData(), &status) == 0 && S_ISREG(status.st_mode))
        (void)::fchmod(m_fd, status.st_mode & 07777);
    QString failure;
    if (::fsync(m_fd) != 0 || ::fstat(m_fd, &status) != 0)
        failure = systemReason(errno);
    else if (qint64(status.st_size) != m_written)
        failure = utiltexts::fileCutShort.arg(qint64(status.st_size)).arg(m_written);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && failure.isEmpty())
        failure = systemReason(errno);
    // What is at the name may have changed while the file was written.
    if (failure.isEmpty())
        failure = refusal(m_named, m_target);
    if (failure.isEmpty()) {
        const int error = m_replace
            ? (::rename(m_temporary.constData(), m_target.constData()) == 0 ? 0 : errno)
            : linkWithoutReplacing(m_temporary, m_target);
        if (error == 0) {
            syncFolder(folderOf(m_target));
            return true;
        }
        m_exists = !m_replace && error == EEXIST;
        failure = systemReason(error);
    }
    ::unlink(m_temporary.constData());
    return fail(failure);
}

} // namespace uac
