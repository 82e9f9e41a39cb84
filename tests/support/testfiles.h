#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uac::test {

// All of a file's bytes, or `whenMissing` when it cannot be read. The default makes a
// comparison with the expected content fail on a missing file, and say so.
inline QByteArray readFile(
    const QString &path, const QByteArray &whenMissing = QByteArrayLiteral("<missing>"))
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : whenMissing;
}

// Writes `content` as the whole of the file `path`; false when it could not.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline bool isRoot()
{
    return ::geteuid() == 0;
}

// A folder anyone may write, with the sticky bit, as /tmp is.
inline bool makeOpenFolder(const QString &path)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 01777) == 0;
}

// A symbolic link `link` to `target` owned by another user (nobody), as that user would plant it.
inline bool plantLinkOfAnotherUser(const QString &target, const QString &link)
{
    return QFile::link(target, link)
        && ::lchown(QFile::encodeName(link).constData(), 65534, 65534) == 0;
}

// A copy of the program `original` in `folder` (made when missing), beside a settings file that
// names `logPath`. A copy whose folder may be written keeps its settings there, so runs of the
// copies share nothing, as runs of the build's own program would. The copy's path, or empty
// when it could not be made.
inline QString portableProgram(
    const QString &original, const QString &folder, const QString &logPath)
{
    const QString program = folder + QStringLiteral("/uacurrent");
    const bool made = QDir().mkpath(folder) && QFile::copy(original, program)
        && writeFile(folder + QStringLiteral("/5290.ini"), logPath.toUtf8() + "\r\n");
    return made ? program : QString();
}

// A file system that is full beyond `bytes` for files this process writes, as long as the
// object lives: writes past it are cut short, then fail (EFBIG), as on a full disk.
class FullBeyond
{
public:
    explicit FullBeyond(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullBeyond() { ::setrlimit(RLIMIT_FSIZE, &m_before); }
    FullBeyond(const FullBeyond &) = delete;
    FullBeyond &operator=(const FullBeyond &) = delete;

private:
    rlimit m_before {};
};

} // namespace uac::test
