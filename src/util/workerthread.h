#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace uac {

// A worker object on a thread of its own, from the thread's start to its end: the one place
// where such a thread is started, asked to finish within a deadline, and given up on when it
// is held up.
class WorkerThread
{
public:
    // Moves `worker` to a new thread called `name` (as the system lists it) and starts it;
    // `started` runs on that thread before anything else is handled there.
    WorkerThread(
        const QString &name, std::unique_ptr<QObject> worker, const std::function<void()> &started);
    // Stops a thread that stop() did not, with no last call.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Until stop() is called.
    bool isRunning() const { return m_thread != nullptr; }
    // The worker, of the type it was made as; null once given up on. On its own thread until
    // stop() returned true, on the caller's from then on.
    template <class Worker> Worker *worker() const { return static_cast<Worker *>(m_worker.get()); }

    // Runs `finishing` (may be empty) on the worker's thread, hands the worker back to the
    // calling thread and ends the thread, waiting at most `timeoutMs`. True once the thread
    // ended: the worker may be read and deleted from then on. False when it did not end in
    // time: it cannot be stopped safely, so the thread and the worker are left to end with the
    // process.
    bool stop(const std::function<void()> &finishing, int timeoutMs);

private:
    // What a destructor waits for a thread nobody stopped.
    static constexpr int unstoppedTimeoutMs = 5000;

    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_worker;
};

} // namespace uac
