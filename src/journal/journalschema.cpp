#include "journal/journalschema.h"

#include "journal/journalfile.h"
#include "journal/sqlitedb.h"

#include <QByteArray>

namespace uac {

namespace {

// Times are UTC texts in ISO 8601 with milliseconds; currents and limits in microamps. A run's
// summary columns stay NULL until it ends.
constexpr char schema[] = R"(
CREATE TABLE runs (
    id INTEGER PRIMARY KEY,
    lot TEXT,
    operator TEXT,
    host TEXT,
    port TEXT,
    version TEXT,
    start_utc TEXT NOT NULL,
    end_utc TEXT,
    end_reason TEXT,
    samples INTEGER,
    passes INTEGER,
    fails INTEGER,
    mean_ua REAL,
    sigma_ua REAL,
    min_ua REAL,
    max_ua REAL,
    limit_ua REAL,
    cpu REAL
);
CREATE TABLE measurements (
    run INTEGER NOT NULL REFERENCES runs (id),
    sample INTEGER NOT NULL,
    monotonic_ns INTEGER NOT NULL,
    wall_utc TEXT NOT NULL,
    current_ua REAL,
    reading TEXT NOT NULL,
    limit_ua REAL,
    verdict TEXT NOT NULL
);
CREATE INDEX measurements_of_run ON measurements (run, sample);
CREATE TABLE events (
    id INTEGER PRIMARY KEY,
    run INTEGER NOT NULL REFERENCES runs (id),
    wall_utc TEXT NOT NULL,
    kind TEXT NOT NULL,
    text TEXT NOT NULL
);
CREATE INDEX events_of_run ON events (run, id);
)";

// Version 2: a measurement's delivery to the plant's broker. NULL: not for a broker (none was
// configured when it was written, or it predates this column); 0: waiting; 1: delivered. The
// index holds only those waiting, so finding the oldest of them costs nothing however large
// the journal.
constexpr char toVersion2[] = R"(
ALTER TABLE measurements ADD COLUMN delivered INTEGER;
CREATE INDEX measurements_waiting ON measurements (delivered) WHERE delivered = 0;
)";

// Version 3: a run's key, unique for the bench for good (see RunStart). Runs of older files
// get one now, so that what of them still waits for the broker goes out under a key too. An
// event that came again right after itself is one row: how often it came, and when it came
// last (NULL: once).
constexpr char toVersion3[] = R"(
ALTER TABLE events ADD COLUMN repeats INTEGER NOT NULL DEFAULT 1;
ALTER TABLE events ADD COLUMN last_utc TEXT;
ALTER TABLE runs ADD COLUMN key TEXT;
UPDATE runs SET key = lower(hex(randomblob(16)));
CREATE UNIQUE INDEX runs_by_key ON runs (key);
)";

// Version 4: the plant's site and bench a run was taken under, when it was published. NULL:
// not published, or taken before names were kept; what of it waits goes out under the
// bench's names of the day.
constexpr char toVersion4[] = R"(
ALTER TABLE runs ADD COLUMN site TEXT;
ALTER TABLE runs ADD COLUMN bench TEXT;
)";

// Version 5: a run's capability by its right names. What older versions kept as "cpu" was
// worked out from the overall σ: it is Ppu, and moves there. Cpu, from the moving ranges, and
// n, the readable currents both rest on, are kept from now on; NULL for runs filed before.
constexpr char toVersion5[] = R"(
ALTER TABLE runs ADD COLUMN ppu REAL;
ALTER TABLE runs ADD COLUMN readable INTEGER;
UPDATE runs SET ppu = cpu, cpu = NULL;
)";

// Version 6: an event's detail, compact JSON (NULL for most kinds). The baseline in force is
// the newest one set, found through its own index however long the journal; the kind's word
// is written out so that the query's condition matches the index's.
constexpr char toVersion6[] = R"(
ALTER TABLE events ADD COLUMN detail TEXT;
CREATE INDEX baselines_set ON events (id) WHERE kind = 'baseline set' AND detail IS NOT NULL;
)";

bool setVersion(SqliteDb &db, int version)
{
    const QByteArray sql = "PRAGMA user_version = " + QByteArray::number(version);
    return db.exec(sql.constData());
}

} // namespace

bool createJournalSchema(SqliteDb &db)
{
    if (!db.exec("BEGIN IMMEDIATE"))
        return false;
    // Asked inside the transaction: two programs starting on one new file make it once.
    const std::optional<qint64> version = db.integer("PRAGMA user_version");
    if (!version) {
        db.rollback();
        return false;
    }
    // Each step brings the file one version on, so a file of any older version takes the
    // same path as one made by that version.
    const bool upgraded = (*version >= 1 || (db.exec(schema) && setVersion(db, 1)))
        && (*version >= 2 || (db.exec(toVersion2) && setVersion(db, 2)))
        && (*version >= 3 || (db.exec(toVersion3) && setVersion(db, 3)))
        && (*version >= 4 || (db.exec(toVersion4) && setVersion(db, 4)))
        && (*version >= 5 || (db.exec(toVersion5) && setVersion(db, 5)))
        && (*version >= 6 || (db.exec(toVersion6) && setVersion(db, 6)));
    static const QByteArray mark
        = "PRAGMA application_id = " + QByteArray::number(journalApplicationId);
    if (!upgraded || !db.exec(mark.constData())) {
        db.rollback();
        return false;
    }
    return db.exec("COMMIT");
}

} // namespace uac
