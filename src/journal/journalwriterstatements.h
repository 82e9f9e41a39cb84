/*
 * Keeps the SQL that the journal writer runs, each text prepared against one connection when the
 * object is built. Measurements and events refer to their run by its id, so a run's row is
 * inserted first and its id then bound into the others. The constructor reports no failure itself:
 * isValid() is to be asked before anything is bound or run. Each member holds a reference to the
 * SqliteDb, which must therefore outlive this object.
 */
#pragma once

#include "journal/journalwriter.h"
#include "journal/sqlitedb.h"

namespace uac {

// Prepared once per connection: a batch costs no parsing.
struct JournalWriter::Statements
{
    // SQLite resolves table and column names while preparing, so the tables must exist by now; a
    // statement that names a missing one stays invalid.
    explicit Statements(SqliteDb &db)
        : measurement(db,
            "INSERT INTO measurements (run, sample, monotonic_ns, wall_utc, current_ua, reading, "
            "limit_ua, verdict, delivered) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        , event(db, "INSERT INTO events (run, wall_utc, kind, text, detail) VALUES (?, ?, ?, ?, ?)")
        , runStart(db,
              "INSERT INTO runs (lot, operator, host, port, version, start_utc, key, site, bench) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        , runEnd(db,
              "UPDATE runs SET end_utc = ?, end_reason = ?, samples = ?, passes = ?, fails = ?, "
              "mean_ua = ?, sigma_ua = ?, min_ua = ?, max_ua = ?, limit_ua = ?, ppu = ?, cpu = ?, "
              "readable = ? WHERE id = ?")
        , runPort(db, "UPDATE runs SET port = ? WHERE id = ?")
        , runRename(db, "UPDATE runs SET lot = ?, operator = ? WHERE id = ?")
        , eventRepeat(db, "UPDATE events SET repeats = ?, last_utc = ?, text = ? WHERE id = ?")
        , runExists(db, "SELECT 1 FROM runs WHERE id = ?")
        // Nothing happened in the run but the limit it began with, which the next run carries
        // on: no measurement, and no event besides a first "limit entered".
        , runEmpty(db,
              "SELECT NOT EXISTS (SELECT 1 FROM measurements WHERE run = ?1) "
              "AND NOT EXISTS (SELECT 1 FROM events WHERE run = ?1 AND NOT (kind = ?2 "
              "AND id = (SELECT min(id) FROM events WHERE run = ?1)))")
        , runEventsDrop(db, "DELETE FROM events WHERE run = ?")
        , runDrop(db, "DELETE FROM runs WHERE id = ?")
        , delivered(db,
              "UPDATE measurements SET delivered = 1 WHERE rowid BETWEEN ? AND ? "
              "AND delivered = 0")
    { }

    // One failed preparation makes the whole set unusable. A statement added to the struct must be
    // added here too.
    bool isValid() const
    {
        return measurement.isValid() && event.isValid() && runStart.isValid() && runEnd.isValid()
            && runPort.isValid() && runRename.isValid() && eventRepeat.isValid()
            && runExists.isValid() && runEmpty.isValid() && runEventsDrop.isValid()
            && runDrop.isValid() && delivered.isValid();
    }

    SqliteStatement measurement;
    SqliteStatement event;
    SqliteStatement runStart;
    // The run's id is the last parameter, number 14, after the thirteen values.
    SqliteStatement runEnd;
    SqliteStatement runPort;
    SqliteStatement runRename;
    // Overwrites the count instead of adding to it, so the caller binds the total.
    SqliteStatement eventRepeat;
    SqliteStatement runExists;
    // Gives one row holding 1 or 0. With events 40 (of kind ?2) and 41 the answer is 0, since 41
    // is not the lowest id; with 40 alone, or no events, it is 1.
    SqliteStatement runEmpty;
    SqliteStatement runEventsDrop;
    SqliteStatement runDrop;
    // Both ends of the rowid range are included; rows already marked are passed over.
    SqliteStatement delivered;
};

} // namespace uac
