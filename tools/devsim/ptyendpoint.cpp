#include "ptyendpoint.h"

#include "linesettings.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace uac::devsim {

namespace {

// How soon a program's open of the port is noticed while nobody holds it.
constexpr int heldPollMs = 20;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(
        QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// No echo, no CR/LF translation, no signals: the bytes pass as they are.
bool makeRaw(int fd)
{
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

PtyEndpoint::PtyEndpoint(QObject *parent)
    : QObject(parent)
{
    m_heldPoll.setInterval(heldPollMs);
    connect(&m_heldPoll, &QTimer::timeout, this, &PtyEndpoint::checkHeld);
}

PtyEndpoint::~PtyEndpoint()
{
    close();
}

bool PtyEndpoint::open()
{
    close();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        m_errorString = systemError("posix_openpt");
        return false;
    }
    const char *name = nullptr;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || !(name = ::ptsname(master))) {
        m_errorString = systemError("grantpt/unlockpt/ptsname");
        ::close(master);
        return false;
    }
    const QString slavePath = QString::fromLocal8Bit(name);
    // The terminal keeps its settings while nobody holds it, so raw mode is set once.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    const bool configured = slave >= 0 && makeRaw(slave);
    if (slave >= 0)
        ::close(slave);
    if (!configured || ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        m_errorString = systemError(slave < 0 ? "open slave" : "configure terminal");
        ::close(master);
        return false;
    }

    m_master = master;
    m_slavePath = slavePath;
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    m_readNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyEndpoint::readAvailable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] {
        m_writeNotifier->setEnabled(false);
        emit writable();
    });
    m_heldPoll.start();
    return true;
}

void PtyEndpoint::close()
{
    // Notifiers stop before their descriptor closes, so none ever watches a closed one; they are
    // deleted later because close() may run inside one of their own signals.
    for (QSocketNotifier *notifier : { m_readNotifier, m_writeNotifier }) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    m_heldPoll.stop();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_slavePath.clear();
}

qint64 PtyEndpoint::writeBytes(const char *data, qint64 size)
{
    if (m_master < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::write(m_master, data, size_t(size));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

void PtyEndpoint::watchWritable(bool on)
{
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(on);
}

bool PtyEndpoint::isHeld() const
{
    if (m_master < 0)
        return false;
    pollfd watch { m_master, 0, 0 };
    return ::poll(&watch, 1, 0) >= 0 && !(watch.revents & POLLHUP);
}

int PtyEndpoint::openSlave() const
{
    if (m_master < 0)
        return -1;
    return ::open(
        QFile::encodeName(m_slavePath).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

int PtyEndpoint::unreadBytes() const
{
    const int slave = openSlave();
    int count = 0;
    if (slave < 0 || ::ioctl(slave, TIOCINQ, &count) != 0)
        count = 0;
    if (slave >= 0)
        ::close(slave);
    return count;
}

QByteArray PtyEndpoint::lineSettings() const
{
    termios settings {};
    if (m_master < 0 || ::tcgetattr(m_master, &settings) != 0)
        return {};
    return describeLineSettings(settings);
}

void PtyEndpoint::checkHeld()
{
    if (!isHeld())
        return;
    m_heldPoll.stop();
    if (m_readNotifier)
        m_readNotifier->setEnabled(true);
}

// A closed serial line keeps nothing for the next program: what the last one left unread
// would otherwise wait in the terminal and reach whoever opens it next.
void PtyEndpoint::onRelease()
{
    const int slave = openSlave();
    if (slave >= 0) {
        ::tcflush(slave, TCIFLUSH);
        ::close(slave);
    }
    m_readNotifier->setEnabled(false);
    m_heldPoll.start();
    emit released();
}

void PtyEndpoint::readAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The last program holding the slave closed it (and may have opened it again since).
        if (n < 0 && errno == EIO) {
            if (!bytes.isEmpty())
                emit received(bytes);
            if (!isHeld())
                onRelease();
            return;
        }
        const QString reason
            = n == 0 ? QStringLiteral("end of file on the terminal") : systemError("read");
        m_readNotifier->setEnabled(false);
        if (!bytes.isEmpty())
            emit received(bytes);
        emit failed(reason);
        return;
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

} // namespace uac::devsim
