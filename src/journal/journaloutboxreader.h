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
};

} // namespace uac
