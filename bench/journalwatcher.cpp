/*
 * Polls the journal over a read-only connection and turns growth of the highest measurement row
 * number into time stamps. start() first proves the journal readable on a short-lived connection,
 * then the thread opens one of its own. stop() sets a flag and joins, and after that join the
 * stamps can be read without a lock.
 */
#include "journalwatcher.h"

#include "benchrig.h"
#include "journal/journalreader.h"
#include "journal/sqlitedb.h"

#include <chrono>
#include <sqlite3.h>

namespace uac::bench {

namespace {

constexpr auto lookInterval = std::chrono::milliseconds(2);

} // namespace

JournalWatcher::JournalWatcher(const QString &path)
    : m_path(path)
{ }

JournalWatcher::~JournalWatcher()
{
    stop();
}

bool JournalWatcher::start(QString *error)
{
    SqliteDb db;
    const bool opened = db.open(m_path, SQLITE_OPEN_READONLY);
    db.setBusyTimeout(JournalReader::busyTimeoutMs);
    if (!opened || !db.integer("SELECT count(*) FROM runs")) {
        *error = m_path + QStringLiteral(": ") + db.errorString();
        return false;
    }
    db.close();
    m_thread = std::thread([this] { run(); });
    return true;
}

void JournalWatcher::stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    m_thread.join();
}

void JournalWatcher::run()
{
    SqliteDb db;
    db.open(m_path, SQLITE_OPEN_READONLY);
    db.setBusyTimeout(JournalReader::busyTimeoutMs);
    // Rows are numbered as they are written, one run after another: the highest number is
    // the count of rows a reader sees.
    const auto rows
        = [&db] { return db.integer("SELECT max(rowid) FROM measurements").value_or(0); };
    const qint64 before = rows();
    qint64 seen = before;
    for (bool last = false; !last;) {
        // Read before the look, so rows committed before stop() are still counted in one final
        // pass.
        last = m_stop;
        const qint64 now = monotonicNs();
        // Rows first seen together share a stamp: `seen` 10 and `visible` 13 add three equal
        // entries.
        for (const qint64 visible = rows(); seen < visible; ++seen)
            m_stamps.push_back(now);
        if (!last)
            std::this_thread::sleep_for(lookInterval);
    }
}

} // namespace uac::bench
