#pragma once

#include "journal/journaloutbox.h"
#include "journal/sqlitedb.h"

#include <memory>
#include <optional>
#include <vector>

namespace uac {

// Reads the measurements waiting for the broker, oldest first, on a connection of its own that
// never writes: the publisher's thread reads while the journal's thread writes.
class JournalOutboxReader
{
public:
    JournalOutboxReader();
    ~JournalOutboxReader();

    // Fails while the file does not exist yet or has no outbox (an older layout).
    bool open(const QString &path);
    // Why the last open() failed, when that lasts: the file cannot be opened, or is another
    // program's or damaged. Empty when it failed for now only: the file is not there yet, the
    // journal's thread is still making it, or holds it for a moment.
    const QString &lastingFailure() const { return m_lastingFailure; }
    bool isOpen() const { return m_statements != nullptr; }
    void close();
    QString errorString() const { return m_db.errorString(); }

    // Appends up to `limit` waiting measurements whose row comes after `after` to `rows`,
    // oldest first. False when the file cannot be read.
    bool waiting(qint64 after, int limit, std::vector<OutboxMeasurement> &rows);
    // How many measurements wait.
    std::optional<qint64> waitingCount();

private:
    struct Statements;
    SqliteDb m_db;
    std::unique_ptr<Statements> m_statements;
    QString m_lastingFailure;
};

} // namespace uac
