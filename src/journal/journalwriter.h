#pragma once

#include "journal/journalfile.h"
#include "journal/journalitems.h"
#include "journal/journaloptions.h"
#include "journal/journaloutbox.h"
#include "journal/sqlitedb.h"

#include <QElapsedTimer>
#include <QObject>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QTimer;

namespace uac {

class JournalInbox;

// Writes the journal on its own thread. Takes what the window's thread handed over, writes it
// in one transaction per batch (every 100 ms, or sooner when 1,000 measurements wait), and
// holds it in memory while the file cannot be written, trying again every second.
class JournalWriter : public QObject
{
    Q_OBJECT
public:
    static constexpr int retryIntervalMs = 1000;
    static constexpr qint64 pruneIntervalMs = 3600 * 1000;
    // Deliveries are marked in a transaction of their own at most this often: a mark only
    // spares a resend after a restart, so it is not worth a commit per batch.
    static constexpr qint64 deliveriesIntervalMs = 1000;
    // A long backlog is written in several transactions, so each one that works is kept.
    static constexpr qsizetype itemsPerTransaction = 10000;
    // How long a write waits for another program holding the file.
    static constexpr int busyTimeoutMs = 200;

    // `outbox`, when options.outbox is set, hears what is stored and hands back deliveries.
    JournalWriter(const JournalOptions &options, std::shared_ptr<JournalInbox> inbox,
        std::shared_ptr<JournalOutbox> outbox);
    ~JournalWriter() override;

    QString path() const;
    // Why the last writeNow() or finish() could not write everything.
    QString errorString() const { return m_errorString; }

    // Slots run on the journal's thread.
    void begin();
    void drain();
    // Writes what was handed over now; false when it could not be written.
    bool writeNow();
    // Writes what is left and closes the file; false when measurements could not be written,
    // errorString() then saying how many and why.
    bool finish();

signals:
    // ok false: the file cannot be written now, for `reason`. ok true with a reason: it can
    // again, or it was replaced; the reason says what happened.
    void stateChanged(bool ok, const QString &reason);
    // A run began or ended in the file: a list of its runs is out of date.
    void runsChanged();
    // On opening: the detail of the newest baseline the file keeps, for the chart to judge by
    // again. Not told when it keeps none.
    void baselineKept(const QByteArray &detail);

private:
    struct Statements;
    // A measurement as it waits to be written: what the journal keeps of it, in 80 bytes and
    // without an allocation for a reading of up to 15 characters, so a long backlog stays
    // small (a million took 136 MB of resident memory).
    struct PendingMeasurement
    {
        qint64 sample = 0;
        qint64 monotonicNs = 0;
        qint64 wallMs = 0;
        std::optional<double> current; // none: unreadable
        double limit = 0.0;
        bool pass = false;
        std::string reading; // UTF-8
    };
    // Runs and events are few: they wait boxed, so they do not widen every measurement.
    using PendingItem = std::variant<PendingMeasurement, std::unique_ptr<JournalItem>>;
    struct RunState
    {
        qint64 id = 0; // the run's row, 0 between runs
        RunStart start;
        QByteArray key; // start.key, as every measurement of the run carries it
        qint64 lastEvent = 0; // the row of its last event in this file, 0 for none
        bool hasPort = false;
    };

    void takeInbox();
    void dropOldestMeasurement();
    bool write();
    bool writeBatch(qsizetype count, qint64 *written);
    bool writeDeliveries();
    bool apply(const PendingMeasurement &measurement, const RunState &run);
    bool apply(const JournalItem &item, RunState &run);
    bool noteDropped(qint64 run);
    // The device and inode of a file, to tell it from another of the same name.
    using FileIdentity = std::pair<quint64, quint64>;

    bool open();
    // False when the file cannot be opened; m_openError says why and m_openKind whether it is
    // damaged or not this program's, so that it is kept aside and a new one started.
    bool openFile();
    // Keeps the file at the journal's path aside, as `kind` (Damaged or Foreign) for `why`,
    // and starts a new one.
    bool replaceFile(const QString &why, JournalFileKind kind);
    bool prepare();
    bool keepRun();
    // A free name in the journal's folder for a file kept aside as `what` ("corrupt", …).
    QString keptName(const QString &what) const;
    // A log left by a crash with pages SQLite will not take back is copied aside with its
    // file, and the loss told.
    void keepDamagedLog();
    // The name the file now has; none when it could not be moved.
    std::optional<QString> moveAside(bool foreign);
    // The file at the journal's path is given up (kept aside, deleted, replaced): what was
    // known of it goes, and the publisher reads the next one from its start.
    void forgetFile();
    // False once the file opened is no longer at the journal's path: deleted, or replaced.
    bool stillOpenAtPath() const;
    static std::optional<FileIdentity> fileIdentity(const QString &path);
    // What is said of the measurements in `file`, given up, that had not reached the broker:
    // nothing when none did or no broker is served.
    QString waitingNotSent(SqliteDb &file) const;
    void closeFile();
    // Closes without writing anything more into the file, so it is kept as it was met.
    void closeFileAsFound();
    void pruneWhenDue();
    void tellKeptBaseline();
    // The file cannot be written, for `cause`: told once, until the cause changes.
    void fail(const QString &cause);
    void tell(bool ok, const QString &reason);

    const JournalOptions m_options;
    const std::shared_ptr<JournalInbox> m_inbox;
    const std::shared_ptr<JournalOutbox> m_outbox;
    const std::string m_passText; // the verdicts as bound to every row
    const std::string m_failText;
    SqliteDb m_db;
    std::unique_ptr<Statements> m_statements;
    QTimer *m_timer = nullptr;

    std::vector<JournalItem> m_taken; // the inbox's other list, empty between takes
    std::deque<PendingItem> m_pending; // handed over, not yet committed, oldest first
    // The last of m_pending when it is an event's repeat: the next repeat replaces it.
    JournalItem *m_lastRepeat = nullptr;
    std::vector<qint64> m_delivered; // rows the broker acknowledged, not yet marked
    std::vector<qint64> m_deliveredTaken; // the outbox's other list, empty between takes
    std::vector<OutboxMeasurement> m_stored; // for the publisher, once the batch is committed
    bool m_storing = false; // the batch under way makes m_stored: the outbox holds
    bool m_retentionHeld = false;
    QElapsedTimer m_sinceDeliveries;
    qsizetype m_pendingMeasurements = 0;
    qint64 m_dropped = 0; // measurements dropped and not yet told in the journal
    qint64 m_droppedSinceWritten = 0; // for the report when the file can be written again
    RunState m_run; // as committed
    bool m_ok = true;
    QString m_reason;
    QString m_cause; // why the file could not be written last
    bool m_checkOnOpen = true;
    bool m_logChecked = false;
    QString m_openError;
    JournalFileKind m_openKind = JournalFileKind::Unreadable;
    std::optional<FileIdentity> m_opened; // the file open now
    QElapsedTimer m_sinceAttempt;
    QElapsedTimer m_sincePrune;
    QString m_errorString; // of the last writeNow() or finish()
    bool m_runsChanged = false; // by the batch under way
};

} // namespace uac
