// The journal's thread: the hand-over taken, batches written, a backlog held while the file
// cannot take it.
#include "journal/journalwriter.h"

#include "journal/journalfile.h"
#include "journal/journalinbox.h"
#include "journal/journaloutbox.h"
#include "journal/journaltexts.h"
#include "journal/utcstamp.h"
#include "stats/eventkinds.h"
#include "util/numbers.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <cmath>
#include <sqlite3.h>

namespace uac {

// Prepared once per connection: a batch costs no parsing.
struct JournalWriter::Statements
{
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
              "mean_ua = ?, sigma_ua = ?, min_ua = ?, max_ua = ?, limit_ua = ?, cpu = ? "
              "WHERE id = ?")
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
    SqliteStatement runEnd;
    SqliteStatement runPort;
    SqliteStatement runRename;
    SqliteStatement eventRepeat;
    SqliteStatement runExists;
    SqliteStatement runEmpty;
    SqliteStatement runEventsDrop;
    SqliteStatement runDrop;
    SqliteStatement delivered;
};

JournalWriter::JournalWriter(const JournalOptions &options, std::shared_ptr<JournalInbox> inbox,
    std::shared_ptr<JournalOutbox> outbox)
    : m_options(options)
    , m_inbox(std::move(inbox))
    , m_outbox(std::move(outbox))
    , m_passText(journaltexts::pass.toStdString())
    , m_failText(journaltexts::fail.toStdString())
{
    // SQLite counts its memory under a lock for every allocation unless told not to; nothing
    // here reads the count. Possible only before its first use in the process.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
}

JournalWriter::~JournalWriter()
{
    closeFile();
}

QString JournalWriter::path() const
{
    return QDir(m_options.folder).filePath(journaltexts::fileName);
}

void JournalWriter::begin()
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &JournalWriter::drain);
    m_timer->start(m_options.batchIntervalMs);
    m_sinceAttempt.start();
    if (open()) {
        pruneWhenDue();
        tellKeptBaseline();
    }
}

void JournalWriter::drain()
{
    takeInbox();
    const bool marksDue = !m_delivered.empty()
        && (!m_sinceDeliveries.isValid() || m_sinceDeliveries.hasExpired(deliveriesIntervalMs));
    const bool due = !m_pending.empty() || marksDue;
    if (due && (m_ok || m_sinceAttempt.hasExpired(retryIntervalMs)))
        write();
    pruneWhenDue();
}

bool JournalWriter::writeNow()
{
    m_errorString.clear();
    takeInbox();
    if (m_pending.empty() || write())
        return true;
    m_errorString = m_cause;
    return false;
}

bool JournalWriter::finish()
{
    m_errorString.clear();
    if (m_timer)
        m_timer->stop();
    takeInbox();
    if (!m_pending.empty() || !m_delivered.empty())
        write();
    if (m_pendingMeasurements > 0)
        m_errorString = journaltexts::lostAtClosing.arg(m_pendingMeasurements).arg(path(), m_cause);
    closeFile();
    return m_errorString.isEmpty();
}

void JournalWriter::takeInbox()
{
    if (m_outbox) {
        m_outbox->takeDelivered(m_deliveredTaken);
        m_delivered.insert(m_delivered.end(), m_deliveredTaken.begin(), m_deliveredTaken.end());
        m_deliveredTaken.clear();
    }
    qint64 refused = 0;
    m_inbox->take(m_taken, &refused);
    m_dropped += refused;
    m_droppedSinceWritten += refused;
    for (JournalItem &item : m_taken) {
        if (const auto *record = std::get_if<MeasurementRecord>(&item)) {
            m_pending.push_back(PendingMeasurement { record->sample, record->monotonicNs,
                record->wallMs, record->current, record->limit,
                record->verdict == ResponseView::Verdict::Pass, record->reading.toStdString() });
            ++m_pendingMeasurements;
        } else if (const auto *repeat = std::get_if<EventRepeat>(&item); repeat && m_lastRepeat) {
            // A fault that lasts repeats its event with every measurement: only the latest
            // count is written.
            *m_lastRepeat = std::move(item);
        } else {
            const bool isRepeat = std::holds_alternative<EventRepeat>(item);
            m_pending.push_back(std::make_unique<JournalItem>(std::move(item)));
            m_lastRepeat = isRepeat ? std::get<std::unique_ptr<JournalItem>>(m_pending.back()).get()
                                    : nullptr;
        }
    }
    m_taken.clear();
    // A list grown by a long stall gives its room back.
    if (m_taken.capacity() > 16 * JournalInbox::batchRows)
        std::vector<JournalItem>().swap(m_taken);
    while (m_pendingMeasurements > m_options.backlogLimit)
        dropOldestMeasurement();
}

void JournalWriter::dropOldestMeasurement()
{
    // Runs and events stay: they are few, and without them the measurements kept would have no
    // run to belong to.
    const auto oldest = std::find_if(m_pending.begin(), m_pending.end(),
        [](const PendingItem &item) { return std::holds_alternative<PendingMeasurement>(item); });
    m_pending.erase(oldest);
    --m_pendingMeasurements;
    ++m_dropped;
    // The first measurement let go while the file cannot be written is told at once.
    if (++m_droppedSinceWritten == 1 && !m_ok)
        fail(m_cause);
}

bool JournalWriter::write()
{
    m_sinceAttempt.start();
    // A file deleted or replaced under the journal would take every batch written into it
    // along, unseen: a new one is started instead.
    if (m_db.isOpen() && !stillOpenAtPath()) {
        // The connection still reads the file that went: what of it waited is counted there.
        const QString notSent = waitingNotSent(m_db);
        closeFile();
        forgetFile();
        tell(true, journaltexts::goneWhileOpen.arg(path()) + notSent);
    }
    if (!m_db.isOpen() && !open())
        return false;
    bool replaced = false;
    bool checkpointed = false;
    // Damage met by a write is kept aside at once, and what waits goes into a new file. A full
    // disk may be the write-ahead log's own doing: it grows until it is copied into the file,
    // which a small file system may never let it reach, so it is copied and cut back now. Any
    // other failure waits for the next attempt. True: write on.
    const auto recover = [&] {
        if (!checkpointed && m_db.error() == SQLITE_FULL) {
            checkpointed = true;
            if (m_db.exec("PRAGMA wal_checkpoint(TRUNCATE)"))
                return true;
        }
        if (!replaced && isJournalDamage(m_db)) {
            replaced = true;
            const QString damage = m_db.errorString();
            closeFileAsFound();
            return replaceFile(damage, JournalFileKind::Damaged);
        }
        const QString reason = m_db.errorString();
        closeFile();
        fail(reason);
        return false;
    };
    qint64 written = 0;
    while (!m_pending.empty()) {
        const qsizetype count
            = std::min<qsizetype>(qsizetype(m_pending.size()), itemsPerTransaction);
        if (!writeBatch(count, &written) && !recover())
            return false;
    }
    const bool marksDue = !m_delivered.empty()
        && (!m_sinceDeliveries.isValid() || m_sinceDeliveries.hasExpired(deliveriesIntervalMs)
            || !m_timer || !m_timer->isActive()); // closing: all of them
    if (marksDue && !writeDeliveries() && !recover())
        return false;
    if (!m_ok)
        tell(true, journaltexts::writtenAgain.arg(written).arg(m_droppedSinceWritten));
    m_droppedSinceWritten = 0;
    return true;
}

bool JournalWriter::writeBatch(qsizetype count, qint64 *written)
{
    m_runsChanged = false;
    if (!m_db.exec("BEGIN"))
        return false;
    m_stored.clear();
    m_storing = m_outbox && m_outbox->holding();
    RunState run = m_run;
    bool dropsTold = m_dropped == 0;
    qint64 measurements = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const PendingItem &item = m_pending[size_t(i)];
        const auto *measurement = std::get_if<PendingMeasurement>(&item);
        // The gap is told in the run of the first measurement written after it, where the
        // dropped ones, the oldest, belonged.
        if (measurement && !dropsTold && run.id != 0) {
            if (!noteDropped(run.id)) {
                m_db.rollback();
                return false;
            }
            dropsTold = true;
        }
        const bool applied = measurement
            ? apply(*measurement, run)
            : apply(*std::get<std::unique_ptr<JournalItem>>(item), run);
        if (!applied) {
            m_db.rollback();
            return false;
        }
        if (measurement)
            ++measurements;
    }
    if (!m_db.exec("COMMIT")) {
        m_db.rollback();
        return false;
    }
    m_run = run;
    if (std::exchange(m_runsChanged, false))
        emit runsChanged();
    if (m_outbox && measurements > 0) {
        m_outbox->hold(m_stored, m_storing);
        emit m_outbox->stored(measurements);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + count);
    m_lastRepeat = nullptr;
    m_pendingMeasurements -= measurements;
    *written += measurements;
    if (dropsTold)
        m_dropped = 0;
    return true;
}

bool JournalWriter::writeDeliveries()
{
    // Acknowledgements come nearly in order: runs of consecutive rows are marked at once.
    std::sort(m_delivered.begin(), m_delivered.end());
    if (!m_db.exec("BEGIN"))
        return false;
    SqliteStatement &mark = m_statements->delivered;
    for (size_t first = 0; first < m_delivered.size();) {
        size_t last = first;
        while (last + 1 < m_delivered.size() && m_delivered[last + 1] <= m_delivered[last] + 1)
            ++last;
        mark.bind(1, m_delivered[first]);
        mark.bind(2, m_delivered[last]);
        if (!mark.run()) {
            m_db.rollback();
            return false;
        }
        first = last + 1;
    }
    if (!m_db.exec("COMMIT")) {
        m_db.rollback();
        return false;
    }
    m_delivered.clear();
    m_sinceDeliveries.start();
    // A list grown by a long outage gives its room back.
    if (m_delivered.capacity() > 16 * size_t(JournalInbox::batchRows))
        std::vector<qint64>().swap(m_delivered);
    return true;
}

bool JournalWriter::noteDropped(qint64 run)
{
    SqliteStatement &event = m_statements->event;
    event.bind(1, run);
    const UtcStamp now = utcStamp(QDateTime::currentMSecsSinceEpoch());
    event.bind(2, now);
    event.bind(3, eventKindWord(EventKind::Journal));
    event.bind(4, journaltexts::measurementsDropped.arg(m_dropped));
    event.bind(5, QByteArray()); // bindings outlast a run: not the last event's detail
    return event.run();
}

bool JournalWriter::apply(const PendingMeasurement &measurement, const RunState &run)
{
    if (run.id == 0)
        return true; // before the first run began or after the last ended: no run to join
    SqliteStatement &insert = m_statements->measurement;
    insert.bind(1, run.id);
    insert.bind(2, measurement.sample);
    insert.bind(3, measurement.monotonicNs);
    const UtcStamp wall = utcStamp(measurement.wallMs);
    insert.bind(4, wall);
    insert.bind(5, measurement.current);
    insert.bind(6, measurement.reading);
    insert.bind(7, measurement.limit);
    insert.bind(8, measurement.pass ? m_passText : m_failText);
    if (!m_options.outbox) {
        insert.bind(9, std::optional<double>());
        return insert.run();
    }
    insert.bind(9, qint64(0));
    if (!insert.run())
        return false;
    if (!m_storing)
        return true;
    // NaN is stored as NULL: the publisher sees the same here as in the file.
    m_stored.push_back(OutboxMeasurement { m_db.lastInsertId(), run.key, measurement.sample,
        QByteArray(wall.data(), qsizetype(wall.size())), measurement.current,
        QByteArray::fromStdString(measurement.reading),
        std::isnan(measurement.limit) ? std::nullopt : std::optional(measurement.limit),
        measurement.pass, m_options.site, m_options.bench });
    return true;
}

bool JournalWriter::apply(const JournalItem &item, RunState &run)
{
    if (const auto *event = std::get_if<RunEvent>(&item)) {
        if (run.id == 0)
            return true;
        SqliteStatement &insert = m_statements->event;
        insert.bind(1, run.id);
        const UtcStamp wall = utcStamp(event->wallMs);
        insert.bind(2, wall);
        insert.bind(3, eventKindWord(event->kind));
        insert.bind(4, eventStoredText(*event));
        insert.bind(5, event->detail);
        if (!insert.run())
            return false;
        run.lastEvent = m_db.lastInsertId();
        // A run that began without a port is the run of the first port opened in it.
        if (event->kind != EventKind::PortOpened || run.hasPort)
            return true;
        SqliteStatement &port = m_statements->runPort;
        port.bind(1, event->text);
        port.bind(2, run.id);
        run.hasPort = true;
        return port.run();
    }
    if (const auto *repeat = std::get_if<EventRepeat>(&item)) {
        // Counted on the event it repeats, which this file holds unless it was started since.
        if (run.id == 0 || run.lastEvent == 0)
            return true;
        SqliteStatement &update = m_statements->eventRepeat;
        update.bind(1, repeat->repeats);
        const UtcStamp wall = utcStamp(repeat->lastWallMs);
        update.bind(2, wall);
        update.bind(3, repeat->text);
        update.bind(4, run.lastEvent);
        return update.run();
    }
    if (const auto *start = std::get_if<RunStart>(&item)) {
        SqliteStatement &insert = m_statements->runStart;
        insert.bind(1, start->lot);
        insert.bind(2, start->operatorName);
        insert.bind(3, start->host);
        insert.bind(4, start->port);
        insert.bind(5, start->version);
        const UtcStamp wall = utcStamp(start->wallMs);
        insert.bind(6, wall);
        insert.bind(7, start->key);
        insert.bind(8, m_options.outbox ? m_options.site.toUtf8() : QByteArray());
        insert.bind(9, m_options.outbox ? m_options.bench.toUtf8() : QByteArray());
        if (!insert.run())
            return false;
        run.id = m_db.lastInsertId();
        run.lastEvent = 0;
        run.start = *start;
        run.key = start->key.toUtf8();
        run.hasPort = !start->port.isEmpty();
        m_runsChanged = true;
        return true;
    }
    if (const auto *rename = std::get_if<RunRename>(&item)) {
        // Kept with the run's start too, should a new file have to begin the run again.
        run.start.lot = rename->lot;
        run.start.operatorName = rename->operatorName;
        if (run.id == 0)
            return true;
        m_runsChanged = true;
        SqliteStatement &update = m_statements->runRename;
        update.bind(1, rename->lot);
        update.bind(2, rename->operatorName);
        update.bind(3, run.id);
        return update.run();
    }
    const RunEnd &end = std::get<RunEnd>(item);
    if (run.id == 0)
        return true;
    m_runsChanged = true;
    const qint64 ended = std::exchange(run.id, 0);
    // A start with nothing after it (the program opened and closed again, a reset twice) is
    // no run worth listing.
    SqliteStatement &empty = m_statements->runEmpty;
    empty.bind(1, ended);
    empty.bind(2, eventKindWord(EventKind::LimitEntered));
    if (!empty.next())
        return false;
    const bool dropped = empty.integer(0) != 0;
    empty.next(); // resets it
    if (dropped) {
        m_statements->runEventsDrop.bind(1, ended);
        m_statements->runDrop.bind(1, ended);
        return m_statements->runEventsDrop.run() && m_statements->runDrop.run();
    }
    SqliteStatement &update = m_statements->runEnd;
    const UtcStamp wall = utcStamp(end.wallMs);
    update.bind(1, wall);
    update.bind(2, end.reason);
    update.bind(3, end.summary.samples);
    update.bind(4, end.summary.passes);
    update.bind(5, end.summary.fails);
    update.bind(6, end.summary.mean);
    update.bind(7, end.summary.sigma);
    update.bind(8, end.summary.minimum);
    update.bind(9, end.summary.maximum);
    update.bind(10, end.summary.limit);
    update.bind(11, end.summary.cpu);
    update.bind(12, ended);
    return update.run();
}

bool JournalWriter::prepare()
{
    m_statements = std::make_unique<Statements>(m_db);
    return m_statements->isValid();
}

bool JournalWriter::keepRun()
{
    if (m_run.id == 0)
        return true;
    // A file started afresh (the old one was damaged) does not hold the run going on.
    SqliteStatement &exists = m_statements->runExists;
    exists.bind(1, m_run.id);
    if (exists.next()) {
        exists.next();
        return true;
    }
    if (!exists.done())
        return false;
    const JournalItem start = m_run.start;
    RunState run;
    if (!apply(start, run))
        return false;
    m_run = run;
    return true;
}

void JournalWriter::closeFile()
{
    // Statements first: a connection closes only once its statements are gone.
    m_statements.reset();
    m_db.close();
}

void JournalWriter::closeFileAsFound()
{
    m_statements.reset();
    m_db.setCheckpointOnClose(false);
    m_db.close();
}

void JournalWriter::fail(const QString &cause)
{
    m_cause = cause;
    QString reason = journaltexts::notWritten.arg(cause, path());
    if (m_droppedSinceWritten > 0)
        reason += journaltexts::droppingOldest.arg(m_options.backlogLimit);
    if (!m_ok && reason == m_reason)
        return;
    tell(false, reason);
}

void JournalWriter::tell(bool ok, const QString &reason)
{
    m_ok = ok;
    m_reason = reason;
    emit stateChanged(ok, reason);
}

} // namespace uac
