/*
 * Fills a journal with computed runs through two prepared inserts inside one transaction, so
 * SQLite commits once rather than for every row. A run's row goes in before its measurements,
 * because they carry its row id. One wall clock runs on through all the runs, so a run starts
 * after the one before it has ended.
 */
#include "pastjournal.h"

#include "journal/journalschema.h"
#include "journal/sqlitedb.h"
#include "journal/utcstamp.h"

#include <cmath>
#include <sqlite3.h>
#include <string>

namespace uac::bench {

namespace {

constexpr qint64 startMs = 1765960200000; // 2025-12-17T08:30:00Z

std::string stamp(qint64 ms)
{
    const UtcStamp utc = utcStamp(ms);
    return std::string(utc.data(), utc.size());
}

} // namespace

// `runs` ended runs of `each` measurements, and then one run of `big` measurements, currents
// spread around the limit as a real run has them.
bool writeJournal(const QString &path, int runs, qint64 each, qint64 big)
{
    SqliteDb db;
    if (!db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) || !createJournalSchema(db)
        || !db.exec("BEGIN"))
        return false;
    SqliteStatement run(db,
        "INSERT INTO runs (lot, operator, host, port, version, start_utc, end_utc, end_reason, "
        "samples, passes, fails, mean_ua, sigma_ua, min_ua, max_ua, limit_ua, cpu) "
        "VALUES (?, 'bench', 'bench', 'COM1', '1.00.01', ?, ?, 'reset', ?, ?, 0, 30, 3, 20, 40, "
        "45, 1.67)");
    SqliteStatement measurement(db,
        "INSERT INTO measurements (run, sample, monotonic_ns, wall_utc, current_ua, reading, "
        "limit_ua, verdict) VALUES (?, ?, ?, ?, ?, '80001234', ?, ?)");
    const std::string pass = "PASS";
    const std::string fail = "FAIL";
    qint64 wall = startMs;
    // One pass more than `runs`: with `runs` 2, LOT-1 and LOT-2 get `each` rows and LOT-3 gets
    // `big`.
    for (int i = 0; i <= runs; ++i) {
        const qint64 count = i < runs ? each : big;
        run.bind(1, QStringLiteral("LOT-%1").arg(i + 1));
        run.bind(2, QString::fromStdString(stamp(wall)));
        // The end is worked out ahead of the rows, which step 10 ms: 100 rows take 1 s, and the
        // run ends 1 s after the last.
        run.bind(3, QString::fromStdString(stamp(wall + count * 10 + 1000)));
        run.bind(4, count);
        run.bind(5, count);
        if (!run.run())
            return false;
        const qint64 id = db.lastInsertId();
        for (qint64 sample = 1; sample <= count; ++sample) {
            // Depends on the sample number alone, so it is repeatable: sample 1 gives 30 + 3.2545
            // + 0.3, rounded to 33.555.
            const double current = std::round((30.0 + 9.0 * std::sin(double(sample) * 0.37)
                                                  + double(sample % 7) * 0.3)
                                       * 1000.0)
                / 1000.0;
            // The limit drops halfway: of 100 samples, 1 to 49 have 40 and the rest 38.
            const double limit = sample < count / 2 ? 40.0 : 38.0;
            measurement.bind(1, id);
            measurement.bind(2, sample);
            measurement.bind(3, sample * 1562500);
            measurement.bind(4, QString::fromStdString(stamp(wall += 10)));
            measurement.bind(5, current);
            measurement.bind(6, limit);
            measurement.bind(7, current <= limit ? pass : fail);
            if (!measurement.run())
                return false;
        }
        wall += 60000;
    }
    return db.exec("COMMIT");
}

} // namespace uac::bench
