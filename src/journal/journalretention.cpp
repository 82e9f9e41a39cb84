#include "journal/journalretention.h"

#include "journal/journalitems.h"
#include "journal/journaloptions.h"
#include "journal/journaltexts.h"
#include "journal/sqlitedb.h"
#include "journal/utcstamp.h"
#include "stats/eventkinds.h"
#include "stats/runstatistics.h"

#include <cmath>
#include <vector>

namespace uac {

namespace {

constexpr qint64 msPerDay = 86400000;

struct Candidate
{
    qint64 id = 0;
    QString lastUtc; // its end, else its last measurement
    bool hasSummary = false;
    bool waiting = false; // holds measurements the plant's broker has not acknowledged
};

std::optional<qint64> bytesInUse(SqliteDb &db)
{
    const std::optional<qint64> pages = db.integer("PRAGMA page_count");
    const std::optional<qint64> free = db.integer("PRAGMA freelist_count");
    const std::optional<qint64> pageSize = db.integer("PRAGMA page_size");
    if (!pages || !free || !pageSize)
        return std::nullopt;
    return (*pages - *free) * *pageSize;
}

// The summary a run would have had, from the measurements it left.
bool summarise(SqliteDb &db, qint64 run)
{
    SqliteStatement read(
        db, "SELECT current_ua, verdict, limit_ua FROM measurements WHERE run = ? ORDER BY sample");
    read.bind(1, run);
    RunStatistics statistics;
    while (read.next()) {
        const std::optional<double> current = read.real(0);
        statistics.add(
            current, read.text(1) == journaltexts::pass, read.real(2).value_or(std::nan("")));
    }
    if (!read.done())
        return false;
    const RunSummary summary = summaryOf(statistics);
    SqliteStatement write(db,
        "UPDATE runs SET samples = ?, passes = ?, fails = ?, mean_ua = ?, sigma_ua = ?, "
        "min_ua = ?, max_ua = ?, limit_ua = ?, ppu = ?, cpu = ?, readable = ? WHERE id = ?");
    write.bind(1, summary.samples);
    write.bind(2, summary.passes);
    write.bind(3, summary.fails);
    write.bind(4, summary.mean);
    write.bind(5, summary.sigma);
    write.bind(6, summary.minimum);
    write.bind(7, summary.maximum);
    write.bind(8, summary.limit);
    write.bind(9, summary.ppu);
    write.bind(10, summary.cpu);
    write.bind(11, summary.readable);
    write.bind(12, run);
    return write.run();
}

int prune(SqliteDb &db, const JournalOptions &options, qint64 nowMs, qint64 current,
    std::optional<qint64> *held)
{
    std::vector<Candidate> candidates;
    {
        SqliteStatement list(db,
            "SELECT id, COALESCE(end_utc, (SELECT wall_utc FROM measurements "
            "WHERE run = runs.id ORDER BY sample DESC LIMIT 1), start_utc), samples IS NOT NULL, "
            "EXISTS (SELECT 1 FROM measurements WHERE run = runs.id AND delivered = 0) "
            "FROM runs WHERE id <> ? AND EXISTS (SELECT 1 FROM measurements WHERE run = runs.id) "
            "ORDER BY id");
        list.bind(1, current);
        while (list.next())
            candidates.push_back(Candidate {
                list.integer(0), list.text(1), list.integer(2) != 0, list.integer(3) != 0 });
        if (!list.done())
            return -1;
    }
    const UtcStamp before = utcStamp(nowMs - qint64(options.keepDays) * msPerDay);
    const QString cutoff = QString::fromLatin1(before.data(), qsizetype(before.size()));
    SqliteStatement remove(db, "DELETE FROM measurements WHERE run = ?");
    // The run keeps a mark of what went and when, so that its summary is never taken for an
    // empty run.
    SqliteStatement mark(db, "INSERT INTO events (run, wall_utc, kind, text) VALUES (?, ?, ?, ?)");
    const UtcStamp now = utcStamp(nowMs);
    int pruned = 0;
    for (Candidate &run : candidates) {
        // Without a broker configured nothing will take what waits for one: it is pruned as
        // any other measurement, and the table of runs tells what was never sent.
        run.waiting = run.waiting && options.outbox;
        const bool old = run.lastUtc < cutoff;
        if (!old || run.waiting) {
            const std::optional<qint64> used = bytesInUse(db);
            if (!used)
                return -1;
            if (*used <= options.maxBytes)
                break;
            // What the broker has not acknowledged stays, and so does everything after it, so
            // that measurements always leave oldest first.
            if (run.waiting) {
                *held = used;
                break;
            }
        }
        if (!run.hasSummary && !summarise(db, run.id))
            return -1;
        SqliteStatement count(db, "SELECT COUNT(*) FROM measurements WHERE run = ?");
        count.bind(1, run.id);
        if (!count.next())
            return -1;
        const qint64 measurements = count.integer(0);
        remove.bind(1, run.id);
        if (!remove.run())
            return -1;
        mark.bind(1, run.id);
        mark.bind(2, now);
        mark.bind(3, eventKindWord(EventKind::Pruned));
        mark.bind(4, journaltexts::prunedEvent.arg(measurements));
        if (!mark.run())
            return -1;
        ++pruned;
    }
    return pruned;
}

} // namespace

int pruneJournal(SqliteDb &db, const JournalOptions &options, qint64 nowMs, qint64 current,
    std::optional<qint64> *held)
{
    *held = std::nullopt;
    if (!db.exec("BEGIN IMMEDIATE"))
        return -1;
    const int pruned = prune(db, options, nowMs, current, held);
    if (pruned < 0 || !db.exec("COMMIT")) {
        db.rollback();
        return -1;
    }
    return pruned;
}

} // namespace uac
