#include "responses/datalog.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace uac {

namespace {

// Plain POSIX calls: the log is opened, appended and closed for every measurement, and at
// full line rate that round trip must cost microseconds.
class AppendFile
{
public:
    explicit AppendFile(const QString &path)
        : m_fd(path.isEmpty() ? -1
                              : ::open(QFile::encodeName(path).constData(),
                                       O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666))
        , m_errno(errno)
    {
        if (path.isEmpty())
            m_errno = ENOENT;
    }
    ~AppendFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_errno = n < 0 ? errno : EIO;
                return false;
            }
            done += n;
        }
        return true;
    }

    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            m_errno = errno;
            return false;
        }
        return true;
    }

    QString reason(const QString &path) const
    {
        return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(m_errno));
    }

private:
    int m_fd;
    int m_errno;
};

} // namespace

DataLog::~DataLog()
{
    for (const QString &line : std::as_const(m_waiting))
        std::fprintf(stderr, "uacurrent: log line not written: %s\n", line.toLocal8Bit().constData());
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
    AppendFile file(path);
    if (!file.isOpen())
        return file.reason(path);
    // Line by line, so that lines already in the file leave the queue even when a later
    // one fails; a line counts as written only when all of its bytes are.
    qsizetype written = 0;
    bool ok = true;
    for (const QString &line : std::as_const(m_waiting)) {
        if (!file.write(line.toLatin1() + "\r\n")) {
            ok = false;
            break;
        }
        ++written;
    }
    m_waiting.remove(0, written);
    const bool closed = file.close();
    return ok && closed ? QString() : file.reason(path);
}

QString touchFile(const QString &path)
{
    AppendFile file(path);
    if (!file.isOpen() || !file.close())
        return file.reason(path);
    return QString();
}

} // namespace uac
