#pragma once

#include "journal/journalitems.h"
#include "journal/sqlitedb.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace uac {

// A run as the journal holds it. Times are UTC texts in ISO 8601 with milliseconds.
struct JournalRun
{
    qint64 id = 0;
    QString lot;
    QString operatorName;
    QString host;
    QString port;
    QString version;
    QString startUtc;
    QString endUtc; // empty while it goes on, or when the program was stopped without closing
    QString endReason;
    std::optional<RunSummary> summary; // once it ended, or once its measurements were pruned
    bool hasMeasurements = false; // the journal holds at least one of its measurements
    QString prunedUtc; // when retention pruned its measurements; empty when it did not
    // Its key; empty in a journal of a layout older than keys, not yet opened for writing.
    QString key;
    qint64 waiting = 0; // its measurements still waiting for the plant's broker

    // Its summary counts measurements the journal no longer holds: retention pruned them.
    bool measurementsPruned() const { return !hasMeasurements && summary && summary->samples > 0; }
};

struct JournalMeasurement
{
    qint64 sample = 0;
    qint64 monotonicNs = 0;
    QString wallUtc;
    std::optional<double> current; // none when unreadable
    QString reading;
    std::optional<double> limit;
    QString verdict; // "PASS" or "FAIL"
};

struct JournalEvent
{
    QString wallUtc;
    QString kind;
    QString text;
    qint64 repeats = 1; // how often it came in a row
    QString lastUtc; // when it came last; empty when it came once
    QByteArray detail {}; // for programs, compact JSON; empty for most kinds
};

// Reads the journal on a connection of its own that never writes, for views of past runs and
// reports. It sees what the journal's thread has committed. Each call clears the last error,
// and one that fails keeps its code and text in error().
class JournalReader
{
public:
    // How long a read waits while the journal's thread makes the file or recovers it after a
    // crash; otherwise reading never waits for writing.
    static constexpr int busyTimeoutMs = 2000;

    // Refuses, without opening it, a path that names no regular file (a pipe would hold the
    // reader for good) or, as root, a link of another user in a folder open to all.
    bool open(const QString &path);
    const SqliteError &error() const { return m_error; }
    QString errorString() const { return m_error.text; }

    // Newest first; none when the file cannot be read.
    std::optional<std::vector<JournalRun>> runs();
    // Calls `each` with the measurements of `run` in order, until it returns false. False when
    // the file cannot be read.
    bool measurements(qint64 run, const std::function<bool(const JournalMeasurement &)> &each);
    // In order; none when the file cannot be read.
    std::optional<std::vector<JournalEvent>> events(qint64 run);
    // The detail of the newest baseline set, up to the run `run` (all runs when 0): empty for
    // none; none when the file cannot be read.
    std::optional<QByteArray> lastBaseline(qint64 run = 0);
    // How many measurements of `run` the journal holds; none when the file cannot be read.
    std::optional<qint64> measurementCount(qint64 run);

private:
    // The file's layout (user_version) now.
    qint64 layout();
    // Takes the connection's failure as this call's; returns false for the caller to pass on.
    bool failed();

    SqliteDb m_db;
    SqliteError m_error;
};

} // namespace uac
