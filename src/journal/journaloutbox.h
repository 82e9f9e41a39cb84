#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <deque>
#include <optional>
#include <vector>

namespace uac {

// A measurement waiting for the plant's broker, as the journal holds it. Texts in UTF-8.
struct OutboxMeasurement
{
    qint64 row = 0; // its row in the file, by which it is marked delivered
    QByteArray runKey; // the key of its run
    qint64 sample = 0;
    QByteArray wallUtc;
    std::optional<double> current; // none when unreadable
    QByteArray reading;
    std::optional<double> limit;
    bool pass = false;
    // The plant's names its run was taken under; empty when the run does not say.
    QString site = {};
    QString bench = {};
};

// The journal as the plant broker's outbox. The journal's thread tells through it what it has
// stored; the publisher's thread hands back the measurements the broker acknowledged, and the
// journal's thread marks them delivered with its next batch, so every write stays on that
// thread. Measurements are named by their row in the file (rowid).
//
// What was just stored is also held here, a few seconds' worth, so that a publisher keeping up
// takes it from memory instead of reading back every batch it was told of. One that falls
// behind (a broker away, a burst) finds that some were let go, and reads the file again.
class JournalOutbox : public QObject
{
    Q_OBJECT
public:
    // Stored measurements held for the publisher at most; beyond, they are let go.
    static constexpr size_t heldAtMost = 4000;

    // Which file the rows name. It changes when the journal keeps a damaged file aside and
    // starts a new one, whose rows are numbered afresh.
    quint64 generation() const;
    // Any thread: these rows, of the file `generation` named, reached the broker. Rows of an
    // earlier file are ignored: their numbers name other measurements now.
    void delivered(quint64 generation, const std::vector<qint64> &rows);
    // The journal's thread: swaps the rows handed back since the last take into `rows`.
    void takeDelivered(std::vector<qint64> &rows);

    // The journal's thread: the file was kept aside, and the rows written from now on are of a
    // new one.
    void replaced();
    // The journal's thread, before a batch: whether its rows are wanted. While nobody holds,
    // the publisher reads the file, and the batch's rows need not be made.
    bool holding() const;
    // The journal's thread, once a batch's rows are committed, oldest first. `made` false: the
    // batch made none, as nobody held when it began; should a publisher have started holding
    // since, it is told they were let go.
    void hold(std::vector<OutboxMeasurement> &rows, bool made);
    // The publisher's thread: drops what is held, and holds what is stored from now on. Called
    // before reading the file, so that every measurement the read misses is held afterwards.
    void holdFromNow();
    // The publisher's thread: moves the oldest held measurements whose row comes after `after`,
    // at most `limit`, to `rows`. False when some were let go since holdFromNow(): they are
    // only in the file.
    bool takeHeld(qint64 after, qsizetype limit, std::vector<OutboxMeasurement> &rows);

signals:
    // Emitted on the journal's thread once `measurements` were committed.
    void stored(qint64 measurements);
    // Emitted on the journal's thread when pruning finds the file beyond its size cap and
    // cannot prune further without measurements still waiting for the broker (held true), and
    // when that is over (held false).
    void retentionHeld(bool held, qint64 bytesInUse);

private:
    mutable QMutex m_mutex;
    quint64 m_generation = 0;
    std::vector<qint64> m_delivered;
    std::deque<OutboxMeasurement> m_held;
    bool m_letGo = true; // nobody took any yet: the file has them
};

} // namespace uac
