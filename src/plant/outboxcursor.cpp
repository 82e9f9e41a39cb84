#include "plant/outboxcursor.h"

#include "journal/journalfile.h"
#include "journal/sqlitedb.h"
#include "plant/planttexts.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace uac {

namespace {

// Why the journal at `path` cannot be opened for reading, when that lasts; empty while the file
// is not there yet, the journal's thread is still making it, or holds it for a moment.
QString lastingFailure(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QString();
    SqliteDb db;
    if (!db.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX))
        return db.errorString();
    const JournalFileCheck check = checkJournalFile(db, false);
    switch (check.kind) {
    case JournalFileKind::Foreign:
    case JournalFileKind::Damaged:
        return check.reason;
    case JournalFileKind::Unreadable:
        return db.error() == SQLITE_BUSY || db.error() == SQLITE_LOCKED ? QString() : check.reason;
    case JournalFileKind::New:
    case JournalFileKind::Ours:
        break;
    }
    return QString();
}

} // namespace

OutboxCursor::OutboxCursor(std::shared_ptr<JournalOutbox> outbox, const QString &journalPath)
    : m_outbox(std::move(outbox))
    , m_journalPath(journalPath)
{ }

bool OutboxCursor::next(int limit, std::vector<OutboxMeasurement> &rows)
{
    m_error = Error::NoError;
    m_errorString.clear();
    rows.clear();
    followGeneration();
    if (m_caughtUp) {
        if (m_outbox->takeHeld(m_cursor, limit, rows))
            return true;
        m_caughtUp = false; // fell behind: the file has what was let go
    }
    if (!openReader())
        return m_error == Error::NoError;
    // Before the read, so that whatever it misses is held.
    m_outbox->holdFromNow();
    if (!m_reader.waiting(m_cursor, limit, rows)) {
        rows.clear();
        const QString reason = m_reader.errorString();
        m_reader.close();
        return fail(Error::ReadError, reason);
    }
    // The file held fewer than asked: the rest is what the journal stores from now on.
    m_caughtUp = qsizetype(rows.size()) < limit;
    return true;
}

void OutboxCursor::followGeneration()
{
    const quint64 generation = m_outbox->generation();
    if (generation == m_generation)
        return;
    // The journal started a new file, numbered afresh: the rows in flight name the old one's,
    // whose acknowledgements the journal ignores, and the new one is read from its start.
    handBack();
    m_inFlight.clear();
    m_reader.close();
    m_cursor = 0;
    m_caughtUp = false;
    m_generation = generation;
}

bool OutboxCursor::openReader()
{
    if (m_reader.isOpen() || m_reader.open(m_journalPath))
        return true;
    const QString reason = lastingFailure(m_journalPath);
    if (!reason.isEmpty())
        fail(Error::OpenError, reason);
    return false;
}

bool OutboxCursor::fail(Error error, const QString &reason)
{
    m_error = error;
    m_errorString = planttexts::journalUnreadable.arg(m_journalPath, reason);
    return false;
}

void OutboxCursor::sent(int mid, qint64 row)
{
    m_inFlight[mid] = row;
    m_cursor = row;
}

bool OutboxCursor::acknowledged(int mid)
{
    const auto sent = m_inFlight.find(mid);
    if (sent == m_inFlight.end())
        return false;
    m_acknowledged.push_back(sent->second);
    m_inFlight.erase(sent);
    if (m_acknowledged.size() >= handBackAt)
        handBack();
    return true;
}

void OutboxCursor::rewind()
{
    m_inFlight.clear();
    m_cursor = 0;
    m_caughtUp = false;
}

void OutboxCursor::handBack()
{
    if (m_acknowledged.empty())
        return;
    m_outbox->delivered(m_generation, m_acknowledged);
    m_acknowledged.clear();
}

std::optional<qint64> OutboxCursor::waitingCount()
{
    m_error = Error::NoError;
    m_errorString.clear();
    if (!openReader())
        return std::nullopt;
    const std::optional<qint64> waiting = m_reader.waitingCount();
    if (!waiting) {
        fail(Error::ReadError, m_reader.errorString());
        m_reader.close();
    }
    return waiting;
}

} // namespace uac
