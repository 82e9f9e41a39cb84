#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace uac {

// Writes a file whole or not at all. The bytes go to a temporary file in the target's folder,
// are flushed to the disk and their size on the disk is checked; only then does the file take
// the target's name. On any failure whatever had the name before is left as it was and no
// temporary file stays behind. (QSaveFile has reported success for a file cut short by a full
// disk, so its commit is not taken on trust.) Only a regular file or a new name is ever
// replaced: never a pipe, a device or a folder, nor, as root, what another user's link in a
// folder open to all points to.
class WholeFile
{
public:
    WholeFile() = default;
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;
    ~WholeFile();

    // Saves `bytes` as `path`, replacing the file of that name. For a symbolic link the file
    // it points to is replaced, as an editor would.
    bool write(const QString &path, const QByteArray &bytes);
    // Saves `bytes` as `path` only if nothing has that name yet: an existing file is never
    // replaced, even by another process that creates it at the same moment; exists() then says
    // so.
    bool create(const QString &path, const QByteArray &bytes);

    // write() a piece at a time, for a file too large to hold in memory: begin() checks the
    // target and makes the temporary file, append() adds to it, commit() gives it the name.
    // Until commit() the target is as it was; cancel(), a failure or the destructor leave it so.
    bool begin(const QString &path);
    bool append(const QByteArray &bytes);
    bool commit();
    void cancel();

    // Files that are never replaced, however a target names them (another spelling, a link, a
    // hard link); a target that is one of them fails with `why`.
    void protect(const QStringList &paths, const QString &why);

    // Why the last call failed, as the system says it.
    QString errorString() const { return m_error; }
    // The last create() failed only because the name was taken.
    bool exists() const { return m_exists; }

private:
    bool save(const QString &path, const QByteArray &bytes, bool replace);
    bool start(const QString &path, bool replace);
    bool finish();
    // Why the target, as named and as `resolved`, must not be replaced; empty when it may.
    QString refusal(const QString &named, const QByteArray &resolved) const;
    bool fail(const QString &reason);

    QStringList m_protected;
    QString m_protectedWhy;
    QString m_named; // the target as the caller named it
    QByteArray m_target; // the name the file takes
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_replace = true;
    qint64 m_written = 0;
    QString m_error;
    bool m_exists = false;
};

} // namespace uac
