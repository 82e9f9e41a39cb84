#pragma once

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace uac::bench {

// Stamps every measurement row of the journal with the time it became visible to a reader
// (committed), from a thread of its own that looks every two milliseconds on a read-only
// connection: what a view of the journal would see, and when.
class JournalWatcher
{
public:
    explicit JournalWatcher(const QString &path);
    ~JournalWatcher();
    JournalWatcher(const JournalWatcher &) = delete;
    JournalWatcher &operator=(const JournalWatcher &) = delete;

    bool start(QString *error);
    // Stops the thread after a last look.
    void stop();
    // monotonicNs() of each row that appeared after start(), in order. Only after stop().
    const std::vector<qint64> &stamps() const { return m_stamps; }

private:
    void run();

    QString m_path;
    std::vector<qint64> m_stamps;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace uac::bench
