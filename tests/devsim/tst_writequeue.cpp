#include "writequeue.h"

#include <QTest>

using uac::devsim::ByteSink;
using uac::devsim::WriteQueue;
using Progress = WriteQueue::Progress;
using Chunking = WriteQueue::Chunking;

namespace {

// Takes at most `room` bytes in all until given more; records every write call.
class FakeSink : public ByteSink
{
public:
    qint64 room = 1 << 30;
    bool broken = false;
    QList<QByteArray> writes;

    qint64 writeBytes(const char *data, qint64 size) override
    {
        if (broken)
            return -1;
        const qint64 taken = qMin(size, room);
        room -= taken;
        if (taken > 0)
            writes.append(QByteArray(data, taken));
        return taken;
    }
    QByteArray all() const { return writes.join(); }
};

} // namespace

class TestWriteQueue : public QObject
{
    Q_OBJECT
private slots:
    void wholeChunksOneWriteEach();
    void fullSinkKeepsOrderAndCountsFramesWhenComplete();
    void splitChunkOneBytePerPump();
    void failedSink();
    void clearForgetsUnsentFrames();
};

void TestWriteQueue::wholeChunksOneWriteEach()
{
    WriteQueue queue;
    FakeSink sink;
    queue.enqueue("!0110,0001,1.000\r", Chunking::Whole, { { 17, "0x0001,1.000" } });
    queue.enqueue("!0150\r", Chunking::Whole);
    queue.enqueue("xx!0110,0002,2.000\r!0110,0003,3.000\r", Chunking::Whole,
        { { 19, "0x0002,2.000" }, { 36, "0x0003,3.000" } });
    QList<QByteArray> sent;
    QCOMPARE(queue.pump(sink, &sent), Progress::Drained);
    QCOMPARE(sink.writes,
        (QList<QByteArray> {
            "!0110,0001,1.000\r", "!0150\r", "xx!0110,0002,2.000\r!0110,0003,3.000\r" }));
    QCOMPARE(sent, (QList<QByteArray> { "0x0001,1.000", "0x0002,2.000", "0x0003,3.000" }));
    QVERIFY(queue.isEmpty());
    QCOMPARE(queue.pendingBytes(), 0);
}

void TestWriteQueue::fullSinkKeepsOrderAndCountsFramesWhenComplete()
{
    WriteQueue queue;
    FakeSink sink;
    sink.room = 10;
    queue.enqueue("!0110,0001,1.000\r", Chunking::Whole, { { 17, "first" } });
    queue.enqueue("!0110,0002,2.000\r", Chunking::Whole, { { 17, "second" } });
    QList<QByteArray> sent;
    QCOMPARE(queue.pump(sink, &sent), Progress::Blocked);
    QVERIFY(sent.isEmpty());
    QCOMPARE(queue.pendingBytes(), 24);

    sink.room = 0;
    QCOMPARE(queue.pump(sink, &sent), Progress::Blocked);

    sink.room = 7; // exactly the rest of the first frame
    QCOMPARE(queue.pump(sink, &sent), Progress::Blocked);
    QCOMPARE(sent, QList<QByteArray> { "first" });

    sink.room = 100;
    QCOMPARE(queue.pump(sink, &sent), Progress::Drained);
    QCOMPARE(sent, (QList<QByteArray> { "first", "second" }));
    QCOMPARE(sink.all(), QByteArray("!0110,0001,1.000\r!0110,0002,2.000\r"));
}

void TestWriteQueue::splitChunkOneBytePerPump()
{
    WriteQueue queue;
    FakeSink sink;
    queue.enqueue("!0100\r", Chunking::Split, { { 6, "frame" } });
    queue.enqueue("!0150\r", Chunking::Whole);
    QList<QByteArray> sent;
    for (int i = 0; i < 6; ++i)
        QCOMPARE(queue.pump(sink, &sent), Progress::Paced);
    QCOMPARE(sent, QList<QByteArray> { "frame" });
    QCOMPARE(queue.pump(sink, &sent), Progress::Drained);
    QCOMPARE(sink.writes, (QList<QByteArray> { "!", "0", "1", "0", "0", "\r", "!0150\r" }));
}

void TestWriteQueue::failedSink()
{
    WriteQueue queue;
    FakeSink sink;
    sink.broken = true;
    queue.enqueue("!0100\r", Chunking::Whole);
    QCOMPARE(queue.pump(sink, nullptr), Progress::Failed);
    QCOMPARE(queue.pendingBytes(), 6);
}

void TestWriteQueue::clearForgetsUnsentFrames()
{
    WriteQueue queue;
    FakeSink sink;
    sink.room = 3;
    queue.enqueue("!0110,0001,1.000\r", Chunking::Whole, { { 17, "lost" } });
    QList<QByteArray> sent;
    QCOMPARE(queue.pump(sink, &sent), Progress::Blocked);
    queue.clear();
    QVERIFY(queue.isEmpty());
    QCOMPARE(queue.pendingBytes(), 0);

    sink.room = 100;
    queue.enqueue("!0110,0002,2.000\r", Chunking::Whole, { { 17, "kept" } });
    QCOMPARE(queue.pump(sink, &sent), Progress::Drained);
    QCOMPARE(sent, QList<QByteArray> { "kept" });
}

QTEST_GUILESS_MAIN(TestWriteQueue)
#include "tst_writequeue.moc"
