#include "portlink.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace uac::devsim {

PortLink::PortLink(const QString &folder, const QString &name)
    : m_folder(folder)
    , m_path(QDir(folder).filePath(name))
{ }

PortLink::~PortLink()
{
    remove();
}

bool PortLink::install(const QString &target)
{
    const auto fail = [&](const QString &what) {
        m_errorString
            = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    if (!QDir().mkpath(m_folder)) {
        m_errorString = QStringLiteral("cannot create the port folder %1").arg(m_folder);
        return false;
    }
    const QByteArray link = QFile::encodeName(m_path);
    struct stat info
    {
    };
    if (::lstat(link.constData(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        m_errorString = QStringLiteral("%1 exists and is not a symbolic link").arg(m_path);
        return false;
    }
    const QByteArray temporary = link + ".devsim-" + QByteArray::number(::getpid());
    ::unlink(temporary.constData());
    if (::symlink(QFile::encodeName(target).constData(), temporary.constData()) != 0)
        return fail(QStringLiteral("cannot create %1").arg(QFile::decodeName(temporary)));
    if (::rename(temporary.constData(), link.constData()) != 0) {
        const int saved = errno;
        ::unlink(temporary.constData());
        errno = saved;
        return fail(QStringLiteral("cannot create %1").arg(m_path));
    }
    m_target = target;
    return true;
}

void PortLink::remove()
{
    if (m_target.isEmpty())
        return;
    const QByteArray link = QFile::encodeName(m_path);
    char target[4096];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    if (size > 0 && QByteArray(target, size) == QFile::encodeName(m_target))
        ::unlink(link.constData());
    m_target.clear();
}

} // namespace uac::devsim
