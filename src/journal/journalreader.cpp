#include "journal/journalreader.h"

#include "journal/journalfile.h"
#include "journal/journalschema.h"
#include "journal/journaltexts.h"
#include "stats/eventkinds.h"

#include <sqlite3.h>

namespace uac {

bool JournalReader::open(const QString &path)
{
    m_error = {};
    const QString refusal = journalPathRefusal(path);
    if (!refusal.isEmpty()) {
        m_error = SqliteError { SQLITE_CANTOPEN, refusal };
        return false;
    }
    if (!m_db.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX))
        return failed();
    m_db.setBusyTimeout(busyTimeoutMs);
    // A journal being made may hold nothing yet, and one the journal's thread is setting up
    // may not be readable for a moment (the reads say so then); anything else must be this
    // program's.
    const JournalFileCheck check = checkJournalFile(m_db, false);
    if (check.kind != JournalFileKind::Foreign && check.kind != JournalFileKind::Damaged)
        return true;
    m_error = check.error;
    if (check.kind == JournalFileKind::Foreign)
        m_error.text = journaltexts::notAJournal.arg(check.error.text);
    m_db.close();
    return false;
}

bool JournalReader::failed()
{
    m_error = m_db.lastError();
    return false;
}

qint64 JournalReader::layout()
{
    // Asked at each read: the journal's thread may make or upgrade the file meanwhile.
    return m_db.integer("PRAGMA user_version").value_or(0);
}

std::optional<std::vector<JournalRun>> JournalReader::runs()
{
    m_error = {};
    const qint64 fileLayout = layout();
    std::vector<JournalRun> runs;
    const QByteArray sql
        = QByteArrayLiteral(
              "SELECT id, lot, operator, host, port, version, start_utc, end_utc, end_reason, "
              "samples, passes, fails, mean_ua, sigma_ua, min_ua, max_ua, limit_ua, ")
        // Columns the file's layout may not have yet: it is upgraded only by the program
        // that writes it. Before Ppu had its name, it was kept as "cpu".
        + (fileLayout >= 5 ? "ppu, cpu, readable, " : "cpu, NULL, NULL, ")
        + "EXISTS (SELECT 1 FROM measurements WHERE run = runs.id), "
          "(SELECT wall_utc FROM events WHERE run = runs.id AND kind = ? "
          "ORDER BY id DESC LIMIT 1), "
        + (fileLayout >= 3 ? "key, " : "NULL, ")
        + (fileLayout >= 2
                ? "(SELECT count(*) FROM measurements WHERE run = runs.id AND delivered = 0)"
                : "0")
        + " FROM runs ORDER BY id DESC";
    SqliteStatement read(m_db, sql.constData());
    read.bind(1, eventKindWord(EventKind::Pruned));
    while (read.next()) {
        JournalRun run { read.integer(0), read.text(1), read.text(2), read.text(3), read.text(4),
            read.text(5), read.text(6), read.text(7), read.text(8), std::nullopt,
            read.integer(20) != 0, read.text(21), read.text(22), read.integer(23) };
        if (read.optionalInteger(9)) {
            run.summary = RunSummary { read.integer(9), read.integer(10), read.integer(11),
                read.real(12), read.real(13), read.real(14), read.real(15), read.real(16),
                read.real(17), read.real(18), read.optionalInteger(19) };
        }
        runs.push_back(std::move(run));
    }
    if (!read.done()) {
        failed();
        return std::nullopt;
    }
    return runs;
}

bool JournalReader::measurements(
    qint64 run, const std::function<bool(const JournalMeasurement &)> &each)
{
    m_error = {};
    SqliteStatement read(m_db,
        "SELECT sample, monotonic_ns, wall_utc, current_ua, reading, limit_ua, verdict "
        "FROM measurements WHERE run = ? ORDER BY sample");
    read.bind(1, run);
    while (read.next()) {
        if (!each(JournalMeasurement { read.integer(0), read.integer(1), read.text(2), read.real(3),
                read.text(4), read.real(5), read.text(6) }))
            return true;
    }
    return read.done() || failed();
}

std::optional<std::vector<JournalEvent>> JournalReader::events(qint64 run)
{
    m_error = {};
    std::vector<JournalEvent> events;
    const QByteArray sql = QByteArrayLiteral("SELECT wall_utc, kind, text, ")
        + (layout() >= 3 ? "repeats, last_utc" : "1, NULL")
        + (layout() >= 6 ? ", detail" : ", NULL") + " FROM events WHERE run = ? ORDER BY id";
    SqliteStatement read(m_db, sql.constData());
    read.bind(1, run);
    while (read.next())
        events.push_back(JournalEvent { read.text(0), read.text(1), read.text(2), read.integer(3),
            read.text(4), read.utf8(5) });
    if (!read.done()) {
        failed();
        return std::nullopt;
    }
    return events;
}

std::optional<QByteArray> JournalReader::lastBaseline(qint64 run)
{
    m_error = {};
    if (layout() < 6)
        return QByteArray();
    // The kind's word as the index names it (journalschema.cpp).
    SqliteStatement read(m_db,
        "SELECT detail FROM events WHERE kind = 'baseline set' AND detail IS NOT NULL "
        "AND (?1 = 0 OR run <= ?1) ORDER BY id DESC LIMIT 1");
    read.bind(1, run);
    if (read.next())
        return read.utf8(0);
    if (!read.done()) {
        failed();
        return std::nullopt;
    }
    return QByteArray();
}

std::optional<qint64> JournalReader::measurementCount(qint64 run)
{
    m_error = {};
    SqliteStatement count(m_db, "SELECT count(*) FROM measurements WHERE run = ?");
    count.bind(1, run);
    if (!count.next()) {
        failed();
        return std::nullopt;
    }
    return count.integer(0);
}

} // namespace uac
