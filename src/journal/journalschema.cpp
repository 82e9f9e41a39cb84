#include "journal/journalschema.h"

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
    if (*version == 0) {
        const QByteArray setVersion
            = "PRAGMA user_version = " + QByteArray::number(journalSchemaVersion);
        if (!db.exec(schema) || !db.exec(setVersion.constData())) {
            db.rollback();
            return false;
        }
    }
    return db.exec("COMMIT");
}

} // namespace uac
