#include "responses/datalog.h"

#include "responses/responsetexts.h"
#include "util/filerules.h"
#include "util/utiltexts.h"
#include "util/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uac {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Another program holds the log's lock only while it appends: a few milliseconds at most.
constexpr int lockTries = 20;
constexpr useconds_t lockPauseMicroseconds = 500;

// `patient`: wait a little for the lock. A lock that was not given the last time is tried
// once only, so a program that keeps it cannot slow every measurement down.
bool lockExclusive(int fd, bool patient)
{
    for (int tries = patient ? lockTries : 1; tries > 0; --tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (tries > 1)
            ::usleep(lockPauseMicroseconds);
    }
    errno = EWOULDBLOCK;
    return false;
}

// The log file, opened and locked for one append. Plain POSIX calls: the log is opened,
// appended and closed for every measurement, and at full line rate that round trip must cost
// microseconds. Only a regular file is ever written: a FIFO or a device could block the
// program for good, so the path is looked at before it is opened, and opened so that it
// cannot block.
class AppendFile
{
public:
    // `known`: the path was written at the last append, a regular file with this link rule,
    // so the look before opening and the link check are spared; the open still cannot block,
    // still follows no link where the rule says so, and the check after it still holds.
    // `patientLock`: see lockExclusive().
    explicit AppendFile(
        const QString &path, std::optional<LinkRule> known = std::nullopt, bool patientLock = true)
    {
        if (path.isEmpty()) {
            m_reason = systemReason(ENOENT);
            return;
        }
        // The system would read the name only up to the NUL: another file than the one named.
        if (path.contains(QChar(0))) {
            m_reason = utiltexts::pathHasNul;
            return;
        }
        const QByteArray name = QFile::encodeName(path);
        m_rule = known ? *known : linkRule(name);
        if (m_rule == LinkRule::Refuse) {
            m_reason = utiltexts::linkOfAnotherUser;
            return;
        }
        struct stat info
        {
        };
        if (!known && ::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            m_reason = notRegularFile(info.st_mode);
            return;
        }
        m_fd = ::open(name.constData(),
            O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY
                | (m_rule == LinkRule::FollowNone ? O_NOFOLLOW : 0),
            0666);
        if (m_fd < 0) {
            m_reason = errno == ELOOP && m_rule == LinkRule::FollowNone
                ? utiltexts::linkOfAnotherUser
                : systemReason(errno);
            return;
        }
        if (!lockExclusive(m_fd, patientLock)) {
            const int error = errno;
            // What the path names now tells more than that it is locked.
            if (::fstat(m_fd, &info) == 0 && !S_ISREG(info.st_mode)) {
                failOpen(notRegularFile(info.st_mode));
                return;
            }
            m_lockRefused = error == EWOULDBLOCK;
            failOpen(m_lockRefused ? logLocked : systemReason(error));
            return;
        }
        // One look under the lock: whatever the path named before, only a regular file is
        // written, and the size another program's append left is the one to cut back to.
        if (::fstat(m_fd, &info) != 0) {
            failOpen(systemReason(errno));
            return;
        }
        if (!S_ISREG(info.st_mode)) {
            failOpen(notRegularFile(info.st_mode));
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
    bool lockRefused() const { return m_lockRefused; }
    LinkRule rule() const { return m_rule; }
    off_t sizeBefore() const { return m_sizeBefore; }

    // Appends as many of the lines in `bytes` as the file takes, oldest first, and returns
    // how many bytes of whole lines it holds now; `lengths` are the lines' lengths in order.
    // After a short or failed write the file is cut back to the end of the last whole line,
    // so no part of a line stays behind to be written again later.
    qsizetype appendLines(const QByteArray &bytes, const std::deque<qsizetype> &lengths)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_reason = systemReason(n < 0 ? errno : EIO);
                break;
            }
            done += n;
        }
        if (done == bytes.size())
            return done;
        qsizetype whole = 0;
        for (const qsizetype length : lengths) {
            if (whole + length > done)
                break;
            whole += length;
        }
        if (whole < done && ::ftruncate(m_fd, m_sizeBefore + whole) != 0) {
            m_reason += QStringLiteral(" (") + logNotCutBack + u')';
            return 0;
        }
        return whole;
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

    bool failed() const { return !m_reason.isEmpty(); }

    QString reason(const QString &path) const
    {
        QString shown = path;
        shown.replace(QChar(0), QStringLiteral("\\0"));
        return shown + QStringLiteral(": ") + m_reason;
    }

private:
    void failOpen(const QString &reason)
    {
        m_reason = reason;
        ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    LinkRule m_rule = LinkRule::Follow;
    off_t m_sizeBefore = 0;
    bool m_lockRefused = false;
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
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && info.st_size > size && ::ftruncate(fd, size) != 0)
        std::fprintf(stderr, "uacurrent: %s: part of a line may stay: %s\n",
            QFile::encodeName(path).constData(), std::strerror(errno));
    ::close(fd);
}

} // namespace

DataLog::~DataLog()
{
    if (!m_waiting.isEmpty())
        std::fprintf(stderr, "uacurrent: log lines not written:\n%s",
            QString::fromLatin1(m_waiting).remove(u'\r').toLocal8Bit().constData());
}

bool DataLog::append(const QString &path, const QString &line)
{
    const qsizetype before = m_waiting.size();
    m_waiting += line.toLatin1();
    m_waiting += "\r\n";
    m_waitingLengths.push_back(m_waiting.size() - before);
    return write(path);
}

bool DataLog::flush(const QString &path)
{
    return m_waiting.isEmpty() || write(path);
}

bool DataLog::fail(const QString &reason)
{
    m_errorString = reason;
    return false;
}

void DataLog::dropWritten(qsizetype bytes)
{
    m_waiting.remove(0, bytes);
    while (bytes > 0) {
        bytes -= m_waitingLengths.front();
        m_waitingLengths.pop_front();
    }
}

bool DataLog::write(const QString &path)
{
    AppendFile file(path,
        path == m_lastWritten ? std::optional<LinkRule>(m_lastRule) : std::nullopt, !m_lockRefused);
    m_lastWritten.clear();
    m_lockRefused = file.lockRefused();
    if (!file.isOpen())
        return fail(file.reason(path));
    const qsizetype written = file.appendLines(m_waiting, m_waitingLengths);
    const bool whole = !file.failed();
    if (!file.close()) {
        cutBack(path, file.sizeBefore());
        return fail(file.reason(path));
    }
    dropWritten(written);
    if (!whole)
        return fail(file.reason(path));
    m_lastWritten = path;
    m_lastRule = file.rule();
    return true;
}

std::optional<QString> DataLog::rescue(const QStringList &folders)
{
    // Names tried in one folder before it counts as full of rescue files.
    constexpr int maxNames = 1000;
    const QString suffix = QStringLiteral(".csv");
    const QByteArray &bytes = m_waiting;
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
                m_waitingLengths.clear();
                return path;
            }
            if (!file.exists())
                break;
        }
        failures << path + QStringLiteral(": ") + file.errorString();
    }
    fail(failures.join(QStringLiteral("; ")));
    return std::nullopt;
}

bool DataLog::touch(const QString &path)
{
    AppendFile file(path);
    if (!file.isOpen() || !file.close())
        return fail(file.reason(path));
    return true;
}

} // namespace uac
