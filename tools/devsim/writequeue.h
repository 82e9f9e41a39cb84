#pragma once

#include <QByteArray>
#include <QList>

#include <deque>

namespace uac::devsim {

// Where the queue writes: takes what it can without blocking.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // Returns the number of bytes taken (0 when there is no room now), or -1 on failure.
    virtual qint64 writeBytes(const char *data, qint64 size) = 0;
};

// Everything the device sends, in order: bytes are never dropped, reordered or interleaved, and
// a measurement frame counts as sent once its last byte has been written.
class WriteQueue
{
public:
    enum class Chunking {
        Whole, // one write for the whole chunk, as far as the sink takes it
        Split, // one byte per write, with a pause after each
    };
    enum class Progress {
        Drained, // nothing left to write
        Blocked, // the sink is full; wait until it can take more
        Paced, // a single byte of a split chunk went out; pause before the next
        Failed, // the sink failed
    };

    // A measurement frame inside an enqueued chunk: end is the offset just past its CR.
    struct FrameMark
    {
        qsizetype end = 0;
        QByteArray logLine;
    };

    void enqueue(const QByteArray &bytes, Chunking chunking, const QList<FrameMark> &frames = {});

    // Writes until drained, blocked, paced or failed. The log lines of measurement frames whose
    // last byte went out are appended to completedFrames.
    Progress pump(ByteSink &sink, QList<QByteArray> *completedFrames);

    qint64 pendingBytes() const { return m_enqueued - m_written; }
    bool isEmpty() const { return m_chunks.empty(); }

    // Forgets everything not yet written; its frames never count as sent.
    void clear();

private:
    struct Chunk
    {
        QByteArray bytes;
        qsizetype written = 0;
        Chunking chunking = Chunking::Whole;
    };
    struct PendingFrame
    {
        qint64 end = 0; // offset in the whole stream
        QByteArray logLine;
    };

    void advance(Chunk &chunk, qint64 count, QList<QByteArray> *completedFrames);

    std::deque<Chunk> m_chunks;
    std::deque<PendingFrame> m_frames;
    qint64 m_enqueued = 0;
    qint64 m_written = 0;
};

} // namespace uac::devsim
