/*
 * A thread sleeps in poll() until inotify reports a change, then reads the new bytes of every file
 * and stores one time per line feed. Each descriptor's own offset remembers where the last read
 * ended. stop() wakes the thread through a pipe and joins it, after which the stamps can be read
 * without a lock.
 */
#include "linewatcher.h"

#include "benchrig.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace uac::bench {

LineWatcher::LineWatcher(const QList<QString> &paths)
{
    for (const QString &path : paths)
        m_files.push_back({ path, -1, {} });
}

LineWatcher::~LineWatcher()
{
    // The thread must end before the descriptors it polls and reads are closed.
    stop();
    for (File &file : m_files) {
        if (file.fd >= 0)
            ::close(file.fd);
    }
    for (int fd : { m_inotify, m_wake[0], m_wake[1] }) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool LineWatcher::start(QString *error)
{
    const auto fail = [error](const QString &what) {
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return fail(QStringLiteral("inotify"));
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return fail(QStringLiteral("pipe"));
    for (File &file : m_files) {
        const QByteArray name = QFile::encodeName(file.path);
        file.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (file.fd < 0)
            return fail(file.path);
        // Watching before the seek leaves no gap: a line appended after the seek raises an event.
        if (::inotify_add_watch(m_inotify, name.constData(), IN_MODIFY) < 0)
            return fail(file.path);
        // Lines already there are not stamped.
        ::lseek(file.fd, 0, SEEK_END);
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void LineWatcher::stop()
{
    if (!m_thread.joinable())
        return;
    // Set before the wake byte, so the woken thread finds it; the byte waits in the pipe if poll()
    // is not sleeping yet.
    m_stop = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &wake, 1);
    m_thread.join();
}

void LineWatcher::run()
{
    char events[4096];
    pollfd fds[2] = { { m_inotify, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
    while (!m_stop) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        const qint64 now = monotonicNs();
        // Events left unread would make the next poll() return at once.
        while (::read(m_inotify, events, sizeof events) > 0) { }
        // Every file is looked at on every wake-up: an event names a watch, but reading all of
        // them costs little and misses nothing.
        for (File &file : m_files)
            readNew(file, now);
    }
    for (File &file : m_files)
        readNew(file, monotonicNs());
}

void LineWatcher::readNew(File &file, qint64 now)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            // A part line gets no stamp until its end arrives: after "ab\ncd" there is one stamp,
            // and "cd" gets its own with the next line feed.
            if (buffer[i] == '\n')
                file.stamps.push_back(now);
        }
    }
}

} // namespace uac::bench
