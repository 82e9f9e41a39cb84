// What each item of the hand-over does to the journal's file: the statements prepared once per
// connection, and the rows a measurement, an event or a run's start, renaming and end write.
#include "journal/journalwriter.h"
#include "journal/journalwriterstatements.h"

#include "journal/journalinbox.h"
#include "journal/journaloutbox.h"
#include "journal/journaltexts.h"
#include "journal/utcstamp.h"
#include "stats/eventkinds.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace uac {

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
    update.bind(11, end.summary.ppu);
    update.bind(12, end.summary.cpu);
    update.bind(13, end.summary.readable);
    update.bind(14, ended);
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

} // namespace uac
