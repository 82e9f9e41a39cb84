#pragma once

#include <QMutex>
#include <QObject>
#include <vector>

namespace uac {

// The journal as the plant broker's outbox. The journal's thread tells through it what it has
// stored; the publisher's thread hands back the measurements the broker acknowledged, and the
// journal's thread marks them delivered with its next batch, so every write stays on that
// thread. Measurements are named by their row in the file (rowid).
class JournalOutbox : public QObject
{
    Q_OBJECT
public:
    // Any thread: these rows reached the broker.
    void delivered(const std::vector<qint64> &rows);
    // The journal's thread: swaps the rows handed back since the last take into `rows`.
    void takeDelivered(std::vector<qint64> &rows);

signals:
    // Emitted on the journal's thread once `measurements` were committed.
    void stored(qint64 measurements);
    // Emitted on the journal's thread once a run's row was committed: its id, and its start as
    // the window's thread stamped it (ms since the epoch), by which that thread knows the run.
    void runStored(qint64 id, qint64 startWallMs);
    // Emitted on the journal's thread when pruning finds the file beyond its size cap and
    // cannot prune further without measurements still waiting for the broker (held true), and
    // when that is over (held false).
    void retentionHeld(bool held, qint64 bytesInUse);

private:
    QMutex m_mutex;
    std::vector<qint64> m_delivered;
};

} // namespace uac
