// The journal as the broker's outbox, on real SQLite files: which measurements wait for the
// broker, oldest first, across a restart; acknowledged ones marked delivered; pruning that
// never takes what waits; and a journal of the first layout brought up to date.
#include "../support/journalrows.h"
#include "journal/journal.h"
#include "journal/journaloutbox.h"
#include "journal/journaloutboxreader.h"
#include "journal/journalreader.h"
#include "journal/journalschema.h"
#include "journal/sqlitedb.h"
#include "pastrun/pastrun.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace uac;
using uac::test::damageInPlace;
using uac::test::eventsOf;
using uac::test::measurementsOf;
using uac::test::runsOf;

namespace {

constexpr qint64 msPerDay = 86400000;

MeasurementRecord measurement(qint64 sample, qint64 wallMs)
{
    return MeasurementRecord { sample, double(sample), QString::number(sample),
        QStringLiteral("%1").arg(sample, 4, 16, QLatin1Char('0')).toUpper(), 40.0,
        ResponseView::Verdict::Pass, sample * 1000, wallMs };
}

RunStart runAt(qint64 wallMs)
{
    return RunStart { QStringLiteral("L1"), QStringLiteral("ann"), QStringLiteral("bench"),
        QStringLiteral("COM1"), QStringLiteral("1.00.01"), wallMs, {} };
}

void measure(Journal &journal, int count, qint64 wallMs)
{
    for (int i = 1; i <= count; ++i)
        journal.record(measurement(i, wallMs + i));
}

// The samples of the measurements that wait for the broker, oldest first.
QList<qint64> waitingSamples(const QString &path, std::vector<OutboxMeasurement> *rows = nullptr)
{
    JournalOutboxReader reader;
    std::vector<OutboxMeasurement> read;
    if (!reader.open(path) || !reader.waiting(0, 1000000, read))
        return { -1 };
    QList<qint64> samples;
    for (const OutboxMeasurement &row : read)
        samples << row.sample;
    if (rows)
        *rows = std::move(read);
    return samples;
}

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> samples;
    for (qint64 sample = first; sample <= last; ++sample)
        samples << sample;
    return samples;
}

// The tables as the first layout made them, with one ended run of `count` measurements whose
// summary holds 1.23 as "cpu": what the overall σ gave, which is Ppu by its right name.
bool writeFirstLayout(const QString &path, int count)
{
    SqliteDb db;
    if (!db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    bool ok = db.exec(R"(
CREATE TABLE runs (id INTEGER PRIMARY KEY, lot TEXT, operator TEXT, host TEXT, port TEXT,
    version TEXT, start_utc TEXT NOT NULL, end_utc TEXT, end_reason TEXT, samples INTEGER,
    passes INTEGER, fails INTEGER, mean_ua REAL, sigma_ua REAL, min_ua REAL, max_ua REAL,
    limit_ua REAL, cpu REAL);
CREATE TABLE measurements (run INTEGER NOT NULL REFERENCES runs (id), sample INTEGER NOT NULL,
    monotonic_ns INTEGER NOT NULL, wall_utc TEXT NOT NULL, current_ua REAL,
    reading TEXT NOT NULL, limit_ua REAL, verdict TEXT NOT NULL);
CREATE INDEX measurements_of_run ON measurements (run, sample);
CREATE TABLE events (id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs (id),
    wall_utc TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL);
CREATE INDEX events_of_run ON events (run, id);
PRAGMA user_version = 1;
INSERT INTO runs (id, host, start_utc, end_utc, samples, passes, fails, limit_ua, cpu)
    VALUES (1, 'bench', strftime('%Y-%m-%dT%H:%M:%fZ', 'now'),
        strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 40, 40, 0, 40, 1.23);
)");
    SqliteStatement insert(db,
        "INSERT INTO measurements VALUES (1, ?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), ?, "
        "'ABCD', 40, 'PASS')");
    for (int i = 1; ok && i <= count; ++i) {
        insert.bind(1, qint64(i));
        insert.bind(2, qint64(i) * 1000);
        insert.bind(3, double(i));
        ok = insert.run();
    }
    return ok;
}

} // namespace

class TestJournalOutbox : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    JournalOptions options(bool outbox = true) const
    {
        JournalOptions chosen { m_dir->path() };
        chosen.outbox = outbox;
        return chosen;
    }
    QString path() const { return m_dir->filePath(QStringLiteral("journal.sqlite")); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    // With a broker configured every measurement waits, in order, until acknowledged; without
    // one none ever does.
    void measurementsWaitUntilAcknowledged_data()
    {
        QTest::addColumn<bool>("outbox");
        QTest::addColumn<QList<qint64>>("acknowledged");
        QTest::addColumn<QList<qint64>>("waiting");
        QTest::newRow("no broker: nothing waits") << false << QList<qint64>() << QList<qint64>();
        QTest::newRow("none acknowledged: all wait") << true << QList<qint64>() << range(1, 50);
        QTest::newRow("the oldest acknowledged, out of order")
            << true << (range(1, 20) << 30 << 25) << range(21, 24) + range(26, 29) + range(31, 50);
        QTest::newRow("all acknowledged") << true << range(1, 50) << QList<qint64>();
    }
    void measurementsWaitUntilAcknowledged()
    {
        QFETCH(bool, outbox);
        QFETCH(QList<qint64>, acknowledged);
        QFETCH(QList<qint64>, waiting);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            Journal journal(options(outbox));
            QCOMPARE(journal.outbox() != nullptr, outbox);
            std::unique_ptr<QSignalSpy> stored;
            if (outbox)
                stored
                    = std::make_unique<QSignalSpy>(journal.outbox().get(), &JournalOutbox::stored);
            journal.startRun(runAt(now));
            measure(journal, 50, now);
            QTRY_COMPARE(waitingSamples(path()), outbox ? range(1, 50) : QList<qint64>());
            if (outbox) {
                // Told as committed, every one of them.
                const auto toldStored = [&] {
                    qint64 told = 0;
                    for (const QList<QVariant> &signal : *stored)
                        told += signal.at(0).toLongLong();
                    return told;
                };
                QTRY_COMPARE(toldStored(), 50);
                std::vector<OutboxMeasurement> rows;
                waitingSamples(path(), &rows);
                JournalReader reader;
                QVERIFY(reader.open(path()));
                QCOMPARE(rows.front().runKey, runsOf(reader).at(0).key.toUtf8());
                QCOMPARE(rows.front().runKey.size(), 32);
                QCOMPARE(rows.front().wallUtc.size(), 24);
                QCOMPARE(rows.front().current, 1.0);
                QCOMPARE(rows.front().reading, QByteArray("0001"));
                QCOMPARE(rows.front().limit, 40.0);
                QVERIFY(rows.front().pass);
                std::vector<qint64> delivered;
                for (const qint64 sample : acknowledged)
                    delivered.push_back(rows[size_t(sample - 1)].row);
                journal.outbox()->delivered(journal.outbox()->generation(), delivered);
                QTRY_COMPARE(waitingSamples(path()), waiting);
            }
            QVERIFY2(journal.close(), qPrintable(journal.errorString()));
        }
        // What waits is in the file, for the program started again.
        QCOMPARE(waitingSamples(path()), waiting);
        JournalOutboxReader reader;
        QVERIFY(reader.open(path()));
        QCOMPARE(reader.waitingCount(), qint64(waiting.size()));
    }

    // What the journal just stored is held for a publisher that keeps up, exactly as the file
    // has it, so that taking it from memory instead of the file changes nothing it sends. One
    // that falls too far behind, or never looked, finds it let go and reads the file.
    void storedMeasurementsAreHeld_data()
    {
        QTest::addColumn<bool>("looking");
        QTest::addColumn<int>("measured");
        QTest::addColumn<int>("afterSample");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("held"); // { -1 }: let go
        // clang-format off
        QTest::newRow("all, oldest first") << true << 10 << 0 << 100 << range(1, 10);
        QTest::newRow("after the cursor, at most the limit") << true << 10 << 3 << 4 << range(4, 7);
        QTest::newRow("nobody looking: let go") << false << 10 << 0 << 100 << QList<qint64> { -1 };
        QTest::newRow("too many waiting: let go")
            << true << int(JournalOutbox::heldAtMost) + 1 << 0 << 100 << QList<qint64> { -1 };
        // clang-format on
    }
    void storedMeasurementsAreHeld()
    {
        QFETCH(bool, looking);
        QFETCH(int, measured);
        QFETCH(int, afterSample);
        QFETCH(int, limit);
        QFETCH(QList<qint64>, held);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Journal journal(options());
        JournalOutbox &outbox = *journal.outbox();
        if (looking)
            outbox.holdFromNow();
        QSignalSpy stored(&outbox, &JournalOutbox::stored);
        journal.startRun(runAt(now));
        MeasurementRecord unreadable = measurement(1, now);
        unreadable.current.reset();
        journal.record(unreadable);
        for (int i = 2; i <= measured; ++i)
            journal.record(measurement(i, now + i));
        std::vector<OutboxMeasurement> inFile;
        QTRY_COMPARE(waitingSamples(path(), &inFile).size(), measured);
        QTRY_VERIFY(!stored.isEmpty());

        const qint64 after = afterSample == 0 ? 0 : inFile[size_t(afterSample - 1)].row;
        std::vector<OutboxMeasurement> taken;
        if (!outbox.takeHeld(after, limit, taken)) {
            QCOMPARE(held, QList<qint64> { -1 });
            return;
        }
        QList<qint64> samples;
        for (const OutboxMeasurement &row : taken) {
            samples << row.sample;
            const OutboxMeasurement &same = inFile[size_t(row.sample - 1)];
            QCOMPARE(row.row, same.row);
            QCOMPARE(row.runKey, same.runKey);
            QCOMPARE(row.wallUtc, same.wallUtc);
            QCOMPARE(row.current, same.current);
            QCOMPARE(row.reading, same.reading);
            QCOMPARE(row.limit, same.limit);
            QCOMPARE(row.pass, same.pass);
        }
        QCOMPARE(samples, held);
        if (held.first() == 1)
            QVERIFY(!taken.front().current);
        // Taken once: the next look finds only what was left.
        taken.clear();
        QVERIFY(outbox.takeHeld(after, 1000, taken));
        QCOMPARE(qsizetype(taken.size()), measured - afterSample - samples.size());
    }

    // A damaged file kept aside and a new one started mid-run: its rows are numbered afresh,
    // and acknowledgements of the old file's rows, coming late, mark none of them delivered.
    void lateAcknowledgementsOfAReplacedFile()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Journal journal(options());
        JournalOutbox &outbox = *journal.outbox();
        journal.startRun(runAt(now));
        measure(journal, 10, now);
        std::vector<OutboxMeasurement> sent;
        QTRY_COMPARE(waitingSamples(path(), &sent).size(), 10);
        const quint64 sentFrom = outbox.generation();
        QVERIFY(damageInPlace(path()));
        QSignalSpy states(&journal, &Journal::stateChanged);
        for (int i = 11; i <= 20; ++i)
            journal.record(measurement(i, now + i));
        QTRY_COMPARE_WITH_TIMEOUT(waitingSamples(path()), range(11, 20), 10000);
        // Told on the window's thread, maybe a moment after the file was started.
        QTRY_VERIFY(!states.isEmpty()
            && states.last().at(1).toString().contains(QStringLiteral("was damaged")));
        QVERIFY(outbox.generation() != sentFrom);

        std::vector<qint64> acknowledged;
        for (const OutboxMeasurement &row : sent)
            acknowledged.push_back(row.row);
        outbox.delivered(sentFrom, acknowledged);
        QVERIFY2(journal.close(), qPrintable(journal.errorString()));
        QCOMPARE(waitingSamples(path()), range(11, 20));
    }

    // A file given up while measurements in it wait for the broker says how many are not
    // sent, or that they cannot be counted.
    void measurementsLeftInAFileGivenUp_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        // clang-format off
        QTest::newRow("deleted while in use")
            << "deleted" << "; 10 measurements in it had not reached the broker and are not sent";
        QTest::newRow("damaged beyond reading")
            << "damaged" << "; the measurements in it that had not reached the broker cannot be "
                            "counted and are not sent";
        // clang-format on
    }
    void measurementsLeftInAFileGivenUp()
    {
        QFETCH(QString, fault);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Journal journal(options());
        journal.startRun(runAt(now));
        measure(journal, 10, now);
        QTRY_COMPARE(waitingSamples(path()).size(), 10);
        QSignalSpy states(&journal, &Journal::stateChanged);
        QVERIFY(fault == u"deleted" ? QFile::remove(path()) : damageInPlace(path()));
        journal.record(measurement(11, now + 11));
        QTRY_COMPARE(states.size(), 1);
        QFETCH(QString, told);
        QVERIFY2(states.first().at(1).toString().endsWith(told),
            qPrintable(states.first().at(1).toString()));
        QVERIFY2(journal.close(), qPrintable(journal.errorString()));
        QCOMPARE(waitingSamples(path()), QList<qint64> { 11 });
    }

    // Old runs, and a file beyond its size cap: pruning stops at the first run that still holds
    // measurements waiting for the broker, and says so while the file stays beyond the cap.
    void pruningLeavesWhatWaits_data()
    {
        QTest::addColumn<bool>("firstDelivered");
        QTest::addColumn<QList<int>>("keptPerRun"); // newest first
        QTest::newRow("the oldest run waits: nothing pruned")
            << false << QList<int> { 300, 300, 300 };
        QTest::newRow("the oldest run delivered: pruned, the next waits")
            << true << QList<int> { 300, 300, 0 };
    }
    void pruningLeavesWhatWaits()
    {
        QFETCH(bool, firstDelivered);
        QFETCH(QList<int>, keptPerRun);
        constexpr int perRun = 300;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            Journal journal(options());
            for (int age : { 300, 200, 0 }) {
                journal.startRun(runAt(now - age * msPerDay));
                measure(journal, perRun, now - age * msPerDay);
                journal.endRun(RunEnd {
                    QStringLiteral("reset"), now - age * msPerDay + perRun, RunSummary {} });
            }
            QTRY_COMPARE(waitingSamples(path()).size(), 3 * perRun);
            if (firstDelivered) {
                std::vector<OutboxMeasurement> rows;
                waitingSamples(path(), &rows);
                std::vector<qint64> delivered;
                for (int i = 0; i < perRun; ++i)
                    delivered.push_back(rows[size_t(i)].row);
                journal.outbox()->delivered(journal.outbox()->generation(), delivered);
                QTRY_COMPARE(waitingSamples(path()).size(), 2 * perRun);
            }
            QVERIFY2(journal.close(), qPrintable(journal.errorString()));
        }
        JournalOptions pruning = options();
        pruning.keepDays = 100;
        pruning.maxBytes = 4096;
        Journal journal(pruning);
        QSignalSpy holds(journal.outbox().get(), &JournalOutbox::retentionHeld);
        QTRY_COMPARE(holds.size(), 1);
        QCOMPARE(holds.at(0).at(0).toBool(), true);
        QVERIFY(holds.at(0).at(1).toLongLong() > 4096);
        QVERIFY2(journal.close(), qPrintable(journal.errorString()));

        JournalReader reader;
        QVERIFY(reader.open(path()));
        QList<int> kept;
        for (const JournalRun &run : runsOf(reader))
            kept << int(measurementsOf(reader, run.id).size());
        QCOMPARE(kept, keptPerRun);
    }

    // What waits for a broker no longer configured holds back no pruning, and the table of
    // runs tells how much of a run was never sent while it is there.
    void waitingWithoutABrokerIsPrunedAndTold()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            Journal journal(options());
            for (int age : { 200, 0 }) {
                journal.startRun(runAt(now - age * msPerDay));
                measure(journal, 30, now - age * msPerDay);
                journal.endRun(RunEnd { QStringLiteral("reset"), now - age * msPerDay + 30, {} });
            }
            QVERIFY2(journal.close(), qPrintable(journal.errorString()));
        }
        {
            JournalReader reader;
            QVERIFY(reader.open(path()));
            const std::vector<JournalRun> runs = runsOf(reader);
            QCOMPARE(runs.size(), size_t(2));
            QCOMPARE(runRow(runs[1]).last(), QStringLiteral("30"));
        }
        JournalOptions noBroker = options();
        noBroker.outbox = false;
        Journal journal(noBroker);
        QVERIFY2(journal.close(), qPrintable(journal.errorString()));
        JournalReader reader;
        QVERIFY(reader.open(path()));
        const std::vector<JournalRun> runs = runsOf(reader);
        QCOMPARE(measurementsOf(reader, runs[1].id).size(), size_t(0));
        QCOMPARE(runRow(runs[1]).last(), QString());
        QCOMPARE(runRow(runs[0]).last(), QStringLiteral("30"));
    }

    // A journal of the first layout is brought up to date when opened: what it held stays, and
    // counts as not for a broker; what comes after waits.
    void firstLayoutIsUpgraded()
    {
        QVERIFY(writeFirstLayout(path(), 40));
        {
            Journal journal(options());
            journal.startRun(runAt(QDateTime::currentMSecsSinceEpoch()));
            measure(journal, 5, QDateTime::currentMSecsSinceEpoch());
            QTRY_COMPARE(waitingSamples(path()), range(1, 5));
            QVERIFY2(journal.close(), qPrintable(journal.errorString()));
        }
        SqliteDb db;
        QVERIFY(db.open(path(), SQLITE_OPEN_READONLY));
        QCOMPARE(db.integer("PRAGMA user_version"), qint64(journalSchemaVersion));
        QCOMPARE(db.text("PRAGMA integrity_check"), QStringLiteral("ok"));
        db.close();
        JournalReader reader;
        QVERIFY(reader.open(path()));
        const std::vector<JournalRun> runs = runsOf(reader);
        QCOMPARE(runs.size(), size_t(2));
        const std::vector<JournalMeasurement> old = measurementsOf(reader, runs[1].id);
        QCOMPARE(old.size(), size_t(40));
        QCOMPARE(old.back().current, 40.0);
        QCOMPARE(old.back().reading, QStringLiteral("ABCD"));
        // The old run was given a key of its own, by which what it has goes out.
        QCOMPARE(runs[1].key.size(), 32);
        QVERIFY(runs[1].key != runs[0].key);
        QCOMPARE(measurementsOf(reader, runs[0].id).size(), size_t(5));
        // Its capability keeps its value under its right name; Cpu and n it never had.
        QCOMPARE(runs[1].summary->ppu, 1.23);
        QVERIFY(!runs[1].summary->cpu && !runs[1].summary->readable);
        const QStringList row = runRow(runs[1]);
        const QStringList columns = runColumns();
        QCOMPARE(row[columns.indexOf(QStringLiteral("Ppu"))], QStringLiteral("1.23"));
        QCOMPARE(row[columns.indexOf(QStringLiteral("Cpu"))], QStringLiteral("—"));
        QCOMPARE(row[columns.indexOf(QStringLiteral("n"))], QStringLiteral("—"));
    }

    // A reader of an old file, which only the writer upgrades, reads its "cpu" as Ppu too.
    void oldCapabilityReadAsPpu()
    {
        QVERIFY(writeFirstLayout(path(), 3));
        JournalReader reader;
        QVERIFY(reader.open(path()));
        const std::vector<JournalRun> runs = runsOf(reader);
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs[0].summary->ppu, 1.23);
        QVERIFY(!runs[0].summary->cpu);
    }
};

QTEST_GUILESS_MAIN(TestJournalOutbox)
#include "tst_journaloutbox.moc"
