#pragma once

#include <QString>
#include <QStringList>

namespace uac {

// The CSV data log: one line per measurement, appended with the file opened and closed each
// time. A line that cannot be written is kept and written, in order, before the next line
// as soon as the file can be written again, so an unwritable path loses nothing.
class DataLog
{
public:
    DataLog() = default;
    DataLog(const DataLog &) = delete;
    DataLog &operator=(const DataLog &) = delete;
    ~DataLog();

    // Appends the waiting lines and then `line` (each ended by CR LF, one byte per character)
    // to `path`. Returns an empty text on success, otherwise why the file could not be written;
    // the lines then wait.
    QString append(const QString &path, const QString &line);
    // Writes the waiting lines, if any; the same result as append().
    QString flush(const QString &path);

    const QStringList &waiting() const { return m_waiting; }

private:
    QString write(const QString &path);

    QStringList m_waiting;
};

// Opens `path` for appending and closes it again: creates an empty file where there is none
// and leaves an existing one as it is. Returns an empty text or the reason of the failure.
QString touchFile(const QString &path);

} // namespace uac
