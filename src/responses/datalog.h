#pragma once

#include "util/filerules.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>

namespace uac {

// The CSV data log: one line per measurement, appended with the file opened and closed each
// time. A line that cannot be written waits and is written, in order, before the next line
// as soon as the file can be written again. No part of a line is ever left in the file: a
// line is either in it whole, exactly once, or still waiting. While the program writes, it
// holds an advisory lock (flock) on the file, so two programs sharing one log never join or
// cut each other's lines.
class DataLog
{
public:
    DataLog() = default;
    DataLog(const DataLog &) = delete;
    DataLog &operator=(const DataLog &) = delete;
    ~DataLog();

    // Appends the waiting lines and then `line` (each ended by CR LF, one byte per character)
    // to `path`. Returns whether every line is written; if not, errorString() says why the file
    // could not take them all, and the lines it did not take wait, oldest first.
    bool append(const QString &path, const QString &line);
    // Writes the waiting lines, if any; the same result as append().
    bool flush(const QString &path);
    // Opens `path` for appending and closes it again: creates an empty file where there is
    // none and leaves an existing one as it is. False, with errorString() set, when it fails.
    bool touch(const QString &path);

    // Saves the waiting lines, in the log's format, to a new file in the first of `folders`
    // that takes them whole: the last resort when the log cannot take them at closing. The
    // file is unwritten-<date-time>-<process id>.csv, or -2, -3, … after it when that name is
    // taken; an existing file is never replaced, even by a program closing at the same moment.
    // Returns the new file's path; without one, errorString() names each file tried and why,
    // and the lines still wait.
    std::optional<QString> rescue(const QStringList &folders);

    // Why the last call that failed failed, naming the file.
    QString errorString() const { return m_errorString; }

    qsizetype waitingCount() const { return qsizetype(m_waitingLengths.size()); }
    // The waiting lines as they will be written, each ended by CR LF.
    const QByteArray &waitingBytes() const { return m_waiting; }

private:
    bool write(const QString &path);
    bool fail(const QString &reason);
    void dropWritten(qsizetype bytes);

    // Each line is encoded once, when it comes: a backlog of a long full disk costs nothing
    // per measurement until it can be written.
    QByteArray m_waiting;
    std::deque<qsizetype> m_waitingLengths; // of each waiting line in m_waiting, with CR LF
    // The path of the last append that worked, and its link rule: looked at once while the
    // appends to it go on working, not for every line.
    QString m_lastWritten;
    LinkRule m_lastRule = LinkRule::Follow;
    bool m_lockRefused = false; // the last append found the file locked by another program
    QString m_errorString;
};

} // namespace uac
