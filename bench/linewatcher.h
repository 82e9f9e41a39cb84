#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace uac::bench {

// Stamps every line appended to a set of files with the time it became visible, from a thread
// of its own that waits on inotify: the program's busy event loop cannot delay the stamps.
class LineWatcher
{
public:
    explicit LineWatcher(const QList<QString> &paths);
    ~LineWatcher();
    LineWatcher(const LineWatcher &) = delete;
    LineWatcher &operator=(const LineWatcher &) = delete;

    bool start(QString *error);
    // Stops the thread after a last look at every file.
    void stop();
    // monotonicNs() of each complete line of file `index`, in order. Only after stop().
    const std::vector<qint64> &stamps(int index) const { return m_files.at(size_t(index)).stamps; }

private:
    struct File
    {
        QString path;
        int fd = -1;
        std::vector<qint64> stamps;
    };

    void run();
    void readNew(File &file, qint64 now);

    std::vector<File> m_files;
    int m_inotify = -1;
    int m_wake[2] = { -1, -1 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace uac::bench
