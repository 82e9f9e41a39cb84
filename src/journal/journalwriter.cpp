// The journal's thread: the hand-over taken, batches written, a backlog held while the file
// cannot take it.
#include "journal/journalwriter.h"
#include "journal/journalwriterstatements.h"

#include "journal/journalfile.h"
#include "journal/journalinbox.h"
#include "journal/journaloutbox.h"
#include "journal/journaltexts.h"

#include <QDir>
#include <QTimer>
#include <sqlite3.h>

namespace uac {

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
