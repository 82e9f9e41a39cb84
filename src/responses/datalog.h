#pragma once

#include <QString>
#include <QStringList>

namespace uac {

// The CSV data log: one line per measurement, appended with the file opened and closed each
// time. A line that cannot be written waits and is written, in order, before the next line
// as soon as the file can be written again. A write is all or nothing: a line is either in
// the file whole, exactly once, or still waiting.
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

    // Saves the waiting lines, in the log's format, to a new file in the first of `folders`
    // that takes them whole: the last resort when the log cannot take them at closing. The
    // file is unwritten-<date-time>-<process id>.csv, or -2, -3, … after it when that name is
    // taken; an existing file is never replaced, even by a program closing at the same moment.
    // Returns the new file's path, or an empty text with `failure` naming each file tried and
    // why; the lines then still wait.
    QString rescue(const QStringList &folders, QString *failure);

    const QStringList &waiting() const { return m_waiting; }

private:
    QString write(const QString &path);

    QStringList m_waiting;
    QString m_lastWritten; // the path of the last append that worked
};

// Opens `path` for appending and closes it again: creates an empty file where there is none
// and leaves an existing one as it is. Returns an empty text or the reason of the failure.
QString touchFile(const QString &path);

} // namespace uac
