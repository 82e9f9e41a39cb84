#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace uac {

// One measurement as the monitor keeps it.
struct RunPoint
{
    qint64 sample = 0; // the main window's sample count after it
    std::optional<double> current; // as judged; none when the current could not be read
    double limit = 0.0; // the limit it was judged against
    qint64 wallMs = 0;
    QString reading; // the raw reading field as received, cut to the length the model keeps
    bool pass = false;
};

// The latest points of the run in a ring of fixed capacity: memory stays the same however
// long the run.
class RunHistory
{
public:
    explicit RunHistory(qsizetype capacity);

    void push(RunPoint point);
    void clear();

    qsizetype capacity() const { return qsizetype(m_ring.size()); }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // index 0 is the oldest point kept, size() - 1 the newest.
    const RunPoint &at(qsizetype index) const;
    const RunPoint &newest() const { return at(m_size - 1); }
    // The newest `count` points (all when fewer), oldest first.
    std::vector<RunPoint> newestPoints(qsizetype count) const;

private:
    std::vector<RunPoint> m_ring;
    qsizetype m_first = 0;
    qsizetype m_size = 0;
};

} // namespace uac
