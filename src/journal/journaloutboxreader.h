#pragma once

#include "journal/sqlitedb.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

namespace uac {

// A measurement waiting for the plant's broker, as the journal holds it. Texts in UTF-8.
struct OutboxMeasurement
{
    qint64 row = 0; // its row in the file, by which it is marked delivered
    qint64 run = 0;
    qint64 sample = 0;
    QByteArray wallUtc;
    std::optional<double> current; // none when unreadable
    QByteArray reading;
    std::optional<double> limit;
    bool pass = false;
};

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
