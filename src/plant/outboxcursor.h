#pragma once

#include "journal/journaloutbox.h"
#include "journal/journaloutboxreader.h"

#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace uac {

// Which of the journal's measurements go to the broker next and which it took, with no network
// in sight: reads the outbox oldest first, follows the journal onto a new file, and hands what
// the broker acknowledged back to the journal, which marks it delivered.
//
// What was sent and not acknowledged goes again once the connection it went on is gone
// (rewind()): a consumer may see a measurement twice, never miss one.
class OutboxCursor
{
public:
    enum class Error {
        NoError,
        OpenError, // the file is there but is no journal that can be read
        ReadError, // it was open and could not be read
    };

    // Acknowledged ones are handed back to the journal at the latest when this many wait.
    static constexpr size_t handBackAt = 1000;

    // `journalPath` is the file whose outbox `outbox` is.
    OutboxCursor(std::shared_ptr<JournalOutbox> outbox, const QString &journalPath);

    // Puts up to `limit` measurements that come after those sent into `rows` (emptied first),
    // oldest first: those the journal just stored while this cursor keeps up, else read from
    // the file. None while the file is not there yet or the journal is still making it. False
    // when the file cannot be read; error() and errorString() then say why.
    bool next(int limit, std::vector<OutboxMeasurement> &rows);
    // The measurement `row` of next() went out as message `mid`.
    void sent(int mid, qint64 row);
    // The broker took the message `mid`: true when it was a measurement of the journal's
    // present file, which is then delivered.
    bool acknowledged(int mid);
    // Measurements sent and not yet acknowledged.
    qsizetype inFlight() const { return qsizetype(m_inFlight.size()); }
    // The connection is gone with what was in flight: the next starts again from the oldest
    // measurement still waiting.
    void rewind();
    // Hands what was acknowledged to the journal now.
    void handBack();

    // How many measurements wait in the file: none while it cannot be counted; error() says
    // whether that is a failure.
    std::optional<qint64> waitingCount();

    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

private:
    // Opens the reader unless it is open. False when it cannot be; the error is set only for a
    // reason that lasts.
    bool openReader();
    void followGeneration();
    bool fail(Error error, const QString &reason);

    const std::shared_ptr<JournalOutbox> m_outbox;
    const QString m_journalPath;
    JournalOutboxReader m_reader;
    quint64 m_generation = 0; // the journal's file the cursor and the rows in flight are of
    qint64 m_cursor = 0; // the last row sent
    bool m_caughtUp = false; // the file had nothing more at the last read: the outbox holds it
    std::unordered_map<int, qint64> m_inFlight; // message id -> row
    std::vector<qint64> m_acknowledged; // not yet handed back
    Error m_error = Error::NoError;
    QString m_errorString;
};

} // namespace uac
