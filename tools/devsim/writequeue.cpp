#include "writequeue.h"

namespace uac::devsim {

void WriteQueue::enqueue(const QByteArray &bytes, Chunking chunking, const QList<FrameMark> &frames)
{
    if (bytes.isEmpty())
        return;
    for (const FrameMark &frame : frames)
        m_frames.push_back({ m_enqueued + frame.end, frame.logLine });
    m_chunks.push_back({ bytes, 0, chunking });
    m_enqueued += bytes.size();
}

WriteQueue::Progress WriteQueue::pump(ByteSink &sink, QList<QByteArray> *completedFrames)
{
    while (!m_chunks.empty()) {
        Chunk &chunk = m_chunks.front();
        const bool split = chunk.chunking == Chunking::Split;
        const qint64 wanted = split ? 1 : chunk.bytes.size() - chunk.written;
        const qint64 taken = sink.writeBytes(chunk.bytes.constData() + chunk.written, wanted);
        if (taken < 0)
            return Progress::Failed;
        if (taken == 0)
            return Progress::Blocked;
        advance(chunk, taken, completedFrames);
        if (chunk.written == chunk.bytes.size())
            m_chunks.pop_front();
        if (split)
            return Progress::Paced;
        if (taken < wanted)
            return Progress::Blocked;
    }
    return Progress::Drained;
}

void WriteQueue::advance(Chunk &chunk, qint64 count, QList<QByteArray> *completedFrames)
{
    chunk.written += count;
    m_written += count;
    while (!m_frames.empty() && m_frames.front().end <= m_written) {
        if (completedFrames)
            completedFrames->append(m_frames.front().logLine);
        m_frames.pop_front();
    }
}

void WriteQueue::clear()
{
    m_chunks.clear();
    m_frames.clear();
    m_enqueued = m_written;
}

} // namespace uac::devsim
