#pragma once

#include <QByteArray>
#include <QString>

namespace uac {

// Writes a file whole or not at all. The bytes go to a temporary file in the target's folder,
// are flushed to the disk and their size on the disk is checked; only then does the file take
// the target's name. On any failure whatever had the name before is left as it was and no
// temporary file stays behind. (QSaveFile has reported success for a file cut short by a full
// disk, so its commit is not taken on trust.)
class WholeFile
{
public:
    // Saves `bytes` as `path`, replacing the file of that name. For a symbolic link the file
    // it points to is replaced, as an editor would.
    bool write(const QString &path, const QByteArray &bytes);
    // Saves `bytes` as `path` only if nothing has that name yet: an existing file is never
    // replaced, even by another process that creates it at the same moment; exists() then says
    // so.
    bool create(const QString &path, const QByteArray &bytes);

    // Why the last write() or create() failed, as the system says it.
    QString errorString() const { return m_error; }
    // The last create() failed only because the name was taken.
    bool exists() const { return m_exists; }

private:
    bool save(const QString &path, const QByteArray &bytes, bool replace);
    // Writes `bytes` into the temporary file `fd` and makes them durable, with the
    // permissions of `replaced` when it names a file.
    bool fill(int fd, const QByteArray &bytes, const QByteArray &replaced);
    bool fail(const QString &reason);

    QString m_error;
    bool m_exists = false;
};

} // namespace uac
