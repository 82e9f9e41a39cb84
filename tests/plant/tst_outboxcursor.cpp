// The outbox cursor on real journal files, with no broker: what goes next, oldest first and in
// pieces; what the broker took marked delivered and never sent again; what it did not take sent
// again once the connection is lost; a journal that moves on to a new file followed; and a file
// that cannot be read told, until it can be again.
#include "../support/journalrows.h"
#include "journal/journal.h"
#include "journal/journaloutbox.h"
#include "journal/sqlitedb.h"
#include "plant/outboxcursor.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace uac;
using uac::test::damageInPlace;
using uac::test::waitingIn;

namespace {

MeasurementRecord measurement(qint64 sample, qint64 wallMs)
{
    return MeasurementRecord { sample, double(sample), QString::number(sample),
        QStringLiteral("%1").arg(sample, 4, 16, QLatin1Char('0')).toUpper(), 40.0,
        ResponseView::Verdict::Pass, sample * 1000, wallMs };
}

QList<qint64> samplesOf(const std::vector<OutboxMeasurement> &rows)
{
    QList<qint64> samples;
    for (const OutboxMeasurement &row : rows)
        samples << row.sample;
    return samples;
}

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> samples;
    for (qint64 sample = first; sample <= last; ++sample)
        samples << sample;
    return samples;
}

// A journal with a broker configured, in `folder`, its run begun.
std::unique_ptr<Journal> journalIn(const QString &folder)
{
    JournalOptions options { folder };
    options.outbox = true;
    auto journal = std::make_unique<Journal>(options);
    journal->startRun(RunStart { QStringLiteral("L1"), QStringLiteral("ann"),
        QStringLiteral("bench"), QStringLiteral("COM1"), QStringLiteral("1.00.01"),
        QDateTime::currentMSecsSinceEpoch(), {} });
    return journal;
}

} // namespace

class TestOutboxCursor : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Journal> m_journal;
    qint64 m_samples = 0;
    int m_lastMid = 0;

    QString path() const { return m_dir->filePath(QStringLiteral("journal.sqlite")); }

    // Stores `count` more measurements and waits until they are in the file.
    [[nodiscard]] bool store(int count)
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < count; ++i, ++m_samples)
            m_journal->record(measurement(m_samples + 1, now + m_samples));
        return m_journal->flush();
    }
    // What the cursor gives at most `limit` at a time, sent as a publisher sends it, until a
    // read gives fewer than asked; the sizes of the reads go to `pieces`.
    QList<qint64> sendWaiting(OutboxCursor &cursor, int limit, QList<int> &pieces)
    {
        QList<qint64> sent;
        std::vector<OutboxMeasurement> rows;
        do {
            if (!cursor.next(limit, rows))
                return { -1 };
            pieces << int(rows.size());
            for (const OutboxMeasurement &row : rows)
                cursor.sent(++m_lastMid, row.row);
            sent << samplesOf(rows);
        } while (int(rows.size()) == limit);
        return sent;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_samples = 0;
        m_lastMid = 0;
    }
    void cleanup()
    {
        m_journal.reset();
        m_dir.reset();
    }

    // Oldest first, at most the limit a read, each once; what the journal stores after the
    // cursor caught up comes next.
    void sendsOldestFirstInPieces_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("storedLater");
        QTest::addColumn<QList<int>>("pieces");
        QTest::newRow("nothing stored") << 0 << 10 << 0 << QList<int> { 0, 0 };
        QTest::newRow("all in one read") << 5 << 10 << 0 << QList<int> { 5, 0 };
        QTest::newRow("in pieces of the limit") << 25 << 10 << 0 << QList<int> { 10, 10, 5, 0 };
        QTest::newRow("stored after it caught up") << 5 << 10 << 7 << QList<int> { 5, 7 };
        QTest::newRow("more stored after it caught up than a read takes")
            << 5 << 10 << 15 << QList<int> { 5, 10, 5 };
    }
    void sendsOldestFirstInPieces()
    {
        QFETCH(int, stored);
        QFETCH(int, limit);
        QFETCH(int, storedLater);
        QFETCH(QList<int>, pieces);
        m_journal = journalIn(m_dir->path());
        QVERIFY(store(stored));
        OutboxCursor cursor(m_journal->outbox(), path());
        QList<int> read;
        QList<qint64> sent = sendWaiting(cursor, limit, read);
        QVERIFY(store(storedLater));
        sent << sendWaiting(cursor, limit, read);
        QCOMPARE(read, pieces);
        QCOMPARE(sent, range(1, stored + storedLater));
        QCOMPARE(cursor.inFlight(), qsizetype(stored + storedLater));
        QCOMPARE(cursor.error(), OutboxCursor::Error::NoError);
    }

    // What the broker took is delivered in the journal and never goes again; once the
    // connection is lost, what it did not take goes again, oldest first.
    void deliveredOnceResentWhenLost_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<int>>("taken"); // the samples the broker acknowledged
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QList<qint64>>("sentAgain");
        QTest::newRow("all taken") << 5 << QList<int> { 1, 2, 3, 4, 5 } << false << QList<qint64>();
        QTest::newRow("all taken, then the connection lost")
            << 5 << QList<int> { 1, 2, 3, 4, 5 } << true << QList<qint64>();
        QTest::newRow("some taken, the connection holds: the rest stays in flight")
            << 5 << QList<int> { 4, 2 } << false << QList<qint64>();
        QTest::newRow("some taken, then the connection lost")
            << 5 << QList<int> { 4, 1 } << true << QList<qint64> { 2, 3, 5 };
        QTest::newRow("none taken, then the connection lost")
            << 3 << QList<int>() << true << QList<qint64> { 1, 2, 3 };
    }
    void deliveredOnceResentWhenLost()
    {
        QFETCH(int, stored);
        QFETCH(QList<int>, taken);
        QFETCH(bool, lost);
        QFETCH(QList<qint64>, sentAgain);
        m_journal = journalIn(m_dir->path());
        QVERIFY(store(stored));
        OutboxCursor cursor(m_journal->outbox(), path());
        QList<int> pieces;
        QCOMPARE(sendWaiting(cursor, 100, pieces), range(1, stored));
        // Sent as messages 1 to `stored`, in order.
        for (const int sample : taken)
            QVERIFY(cursor.acknowledged(sample));
        QVERIFY(!cursor.acknowledged(stored + 1));
        if (!taken.isEmpty())
            QVERIFY(!cursor.acknowledged(taken.front())); // told twice
        QCOMPARE(cursor.inFlight(), qsizetype(stored - taken.size()));
        if (lost)
            cursor.rewind();
        cursor.handBack();
        QTRY_COMPARE(waitingIn(path()), qint64(stored - taken.size()));
        QCOMPARE(cursor.waitingCount(), qint64(stored - taken.size()));
        std::vector<OutboxMeasurement> rows;
        QVERIFY(cursor.next(100, rows));
        QCOMPARE(samplesOf(rows), sentAgain);
    }

    // The journal keeps a damaged file aside and starts a new one, numbered afresh: what was in
    // flight of the old one is forgotten, and the new one goes from its start.
    void followsTheJournalToANewFile()
    {
        m_journal = journalIn(m_dir->path());
        QVERIFY(store(5));
        OutboxCursor cursor(m_journal->outbox(), path());
        QList<int> pieces;
        QCOMPARE(sendWaiting(cursor, 100, pieces), range(1, 5));
        const quint64 generation = m_journal->outbox()->generation();
        QVERIFY(damageInPlace(path()));
        // The journal finds the damage when it next writes.
        (void)store(3);
        QTRY_VERIFY(m_journal->outbox()->generation() != generation);
        QVERIFY(store(3));

        std::vector<OutboxMeasurement> rows;
        QVERIFY(cursor.next(100, rows));
        QVERIFY(rows.size() >= 3);
        QCOMPARE(rows.front().row, qint64(1));
        QCOMPARE(samplesOf(rows).mid(qsizetype(rows.size()) - 3), range(m_samples - 2, m_samples));
        QCOMPARE(cursor.inFlight(), qsizetype(0));
        // The old file's acknowledgements name other measurements now.
        QVERIFY(!cursor.acknowledged(1));
    }

    // A file at the journal's path that cannot be read is told, with the file and why; one the
    // journal has not made yet is not. Once a journal is there, it is read.
    void unreadableJournalIsTold_data()
    {
        QTest::addColumn<QByteArray>("found"); // what lies at the path
        QTest::addColumn<bool>("told");
        QTest::newRow("no database at all") << QByteArray("not a journal\n") << true;
        QTest::newRow("another program's database") << QByteArray("other") << true;
        QTest::newRow("nothing there yet") << QByteArray() << false;
        QTest::newRow("a file the journal is making") << QByteArray("empty") << false;
    }
    void unreadableJournalIsTold()
    {
        QFETCH(QByteArray, found);
        QFETCH(bool, told);
        if (found == "other") {
            SqliteDb db;
            QVERIFY(db.open(path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
            QVERIFY(db.exec("PRAGMA application_id = 1; CREATE TABLE parts (id INTEGER);"));
        } else if (found == "empty") {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (!found.isEmpty()) {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(found) == found.size());
        }
        const auto outbox = std::make_shared<JournalOutbox>();
        OutboxCursor cursor(outbox, path());
        std::vector<OutboxMeasurement> rows;
        QCOMPARE(cursor.next(100, rows), !told);
        QVERIFY(rows.empty());
        QCOMPARE(
            cursor.error(), told ? OutboxCursor::Error::OpenError : OutboxCursor::Error::NoError);
        QCOMPARE(cursor.errorString().contains(path()), told);
        QVERIFY(!cursor.waitingCount());
        QCOMPARE(cursor.errorString().contains(path()), told);

        // A journal with three measurements waiting takes its place.
        const QString other = m_dir->filePath(QStringLiteral("other"));
        m_journal = journalIn(other);
        QVERIFY(store(3));
        QVERIFY(m_journal->close());
        QFile::remove(path());
        QVERIFY(QFile::rename(other + QStringLiteral("/journal.sqlite"), path()));
        QVERIFY(cursor.next(100, rows));
        QCOMPARE(samplesOf(rows), range(1, 3));
        QCOMPARE(cursor.error(), OutboxCursor::Error::NoError);
        QVERIFY(cursor.errorString().isEmpty());
        QCOMPARE(cursor.waitingCount(), qint64(3));
    }
};

QTEST_GUILESS_MAIN(TestOutboxCursor)
#include "tst_outboxcursor.moc"
