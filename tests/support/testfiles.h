#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <sys/resource.h>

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
