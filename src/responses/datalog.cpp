#include "responses/datalog.h"

#include "responses/responsetexts.h"
#include "util/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

// What a path that is not a regular file names, for the operator.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return logIsFolder;
    if (S_ISFIFO(mode))
        return logIsPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return logIsDevice;
    return logIsNotFile;
}

// The log file, opened for one append. Plain POSIX calls: the log is opened, appended and
// closed for every measurement, and at full line rate that round trip must cost microseconds.
// Only a regular file is ever written: a FIFO or a device could block the program for good,
// so the path is looked at before it is opened, and opened so that it cannot block.
class AppendFile
{
public:
    // `knownRegular`: the path named a regular file at the last append, so the look before
    // opening is spared; the open still cannot block and the check after it still holds.
    explicit AppendFile(const QString &path, bool knownRegular = false)
    {
        if (path.isEmpty()) {
            m_reason = systemReason(ENOENT);
            return;
        }
        // The system would read the name only up to the NUL: another file than the one named.
        if (path.contains(QChar(0))) {
            m_reason = logPathHasNul;
            return;
        }
        const QByteArray name = QFile::encodeName(path);
        struct stat info
        {
        };
        if (!knownRegular && ::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            m_reason = kindOf(info.st_mode);
            return;
        }
        m_fd = ::open(name.constData(),
            O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
        if (m_fd < 0) {
            m_reason = systemReason(errno);
            return;
        }
        // Whatever the path named when it was looked at, only a regular file is written.
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            m_reason = kindOf(info.st_mode);
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_sizeBefore = info.st_size;
    }
    ~AppendFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    off_t sizeBefore() const { return m_sizeBefore; }

    // All of `bytes` or nothing: after a short or failed write the file is cut back to the
    // size it had, so no part of a line stays behind to be written again later.
    bool appendWhole(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_reason = systemReason(n < 0 ? errno : EIO);
                if (done > 0 && ::ftruncate(m_fd, m_sizeBefore) != 0)
                    m_reason += QStringLiteral(" (") + logNotCutBack + u')';
                return false;
            }
            done += n;
        }
        return true;
    }

    // A network file system reports a full disk or a lost server only here.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            m_reason = systemReason(errno);
            return false;
        }
        return true;
    }

    QString reason(const QString &path) const
    {
        QString shown = path;
        shown.replace(QChar(0), QStringLiteral("\\0"));
        return shown + QStringLiteral(": ") + m_reason;
    }

private:
    int m_fd = -1;
    off_t m_sizeBefore = 0;
    QString m_reason;
};

// After a close that failed, the lines are not known to be in the file, and they stay
// waiting: take back whatever of them did arrive, so none can appear twice.
void cutBack(const QString &path, off_t size)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > size)
        (void)::ftruncate(fd, size);
    ::close(fd);
}

QByteArray linesAsBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace

DataLog::~DataLog()
{
    for (const QString &line : std::as_const(m_waiting))
        std::fprintf(
            stderr, "uacurrent: log line not written: %s\n", line.toLocal8Bit().constData());
}

QString DataLog::append(const QString &path, const QString &line)
{
    m_waiting.append(line);
    return write(path);
}

QString DataLog::flush(const QString &path)
{
    return m_waiting.isEmpty() ? QString() : write(path);
}

QString DataLog::write(const QString &path)
{
    AppendFile file(path, path == m_lastWritten);
    m_lastWritten.clear();
    if (!file.isOpen())
        return file.reason(path);
    if (!file.appendWhole(linesAsBytes(m_waiting)))
        return file.reason(path);
    if (!file.close()) {
        cutBack(path, file.sizeBefore());
        return file.reason(path);
    }
    m_waiting.clear();
    m_lastWritten = path;
    return QString();
}

QString DataLog::rescue(const QStringList &folders, QString *failure)
{
    // Names tried in one folder before it counts as full of rescue files.
    constexpr int maxNames = 1000;
    const QString suffix = QStringLiteral(".csv");
    const QByteArray bytes = linesAsBytes(m_waiting);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString name = QStringLiteral("unwritten-%1-%2").arg(stamp).arg(::getpid());
    QStringList failures;
    for (const QString &folder : folders) {
        WholeFile file;
        QString path;
        for (int n = 1; n <= maxNames; ++n) {
            path = QDir(folder).filePath(
                n == 1 ? name + suffix : QStringLiteral("%1-%2%3").arg(name).arg(n).arg(suffix));
            if (file.create(path, bytes)) {
                m_waiting.clear();
                return path;
            }
            if (!file.exists())
                break;
        }
        failures << path + QStringLiteral(": ") + file.errorString();
    }
    *failure = failures.join(QStringLiteral("; "));
    return QString();
}

QString touchFile(const QString &path)
{
    AppendFile file(path);
    if (!file.isOpen() || !file.close())
        return file.reason(path);
    return QString();
}

} // namespace uac
